/*
 * Builds box bodies without gravity; a net's is the common one with its collision and contact-test
 * masks cleared afterwards.
 */
#include "game/ContactBody.h"

reef::Body* createContactBody(const reef::Size& box, uint32_t group) {
  reef::Body* const body = reef::Body::createBox(box);
  body->setDynamic(true);
  body->setGravityEnabled(false);
  body->setCategoryBitmask(1);
  body->setCollisionBitmask(1);
  body->setContactTestBitmask(1);
  body->setGroup(group);
  return body;
}

reef::Body* createNetBody(const reef::Size& box) {
  reef::Body* const body = createContactBody(box);
  // The category stays 1 and the group 0.
  body->setCollisionBitmask(0);
  body->setContactTestBitmask(0);
  return body;
}
