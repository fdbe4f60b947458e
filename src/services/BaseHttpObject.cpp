#include "services/BaseHttpObject.h"

BaseHttpObject::BaseHttpObject(int event, int result) : eventId(event), resultCode(result) {}

BaseHttpObject::~BaseHttpObject() = default;
