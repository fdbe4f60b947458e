#include "game/ContactBody.h"

reef::Body* createContactBody(const reef::Size& box) {
  reef::Body* const body = reef::Body::createBox(box);
  body->setDynamic(true);
  body->setGravityEnabled(false);
  body->setCategoryBitmask(1);
  body->setCollisionBitmask(1);
  body->setContactTestBitmask(1);
  return body;
}
