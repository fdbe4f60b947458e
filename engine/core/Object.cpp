#include "engine/core/Object.h"

#include <vector>

namespace reef {

namespace {
std::vector<Object*>& pool() {
  static std::vector<Object*> objects;
  return objects;
}
}  // namespace

void Object::release() {
  if (--refs_ == 0) delete this;
}

Object* Object::autorelease() {
  FramePool::add(this);
  return this;
}

void FramePool::add(Object* object) { pool().push_back(object); }

void FramePool::drain() {
  // Releasing may destroy objects whose destructors autorelease others; those wait for the
  // next drain rather than being released in a pool that is being walked.
  std::vector<Object*> batch;
  batch.swap(pool());
  for (Object* object : batch) object->release();
  // The pool keeps its room for the next frame, which fills it about as much.
  batch.clear();
  batch.insert(batch.end(), pool().begin(), pool().end());
  pool().swap(batch);
}

std::size_t FramePool::size() { return pool().size(); }

}  // namespace reef
