#include "engine/Object.h"

#include <cstdlib>
#include <vector>

namespace reef {

namespace {
std::vector<Object*>& pool() {
  static std::vector<Object*> objects;
  return objects;
}

// Blocks come in steps of 16 bytes up to kLargest; bigger objects go to the heap. Freed
// blocks wait on their size's list for the next object of that size. The memory is carved
// from chunks that are never handed back: objects still die during static destruction at
// exit, so their blocks must outlive every other static. Under the address sanitizer the
// heap is used directly, so that it still sees a use after free.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 512;
constexpr std::size_t kChunk = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

// Per thread, so the lists need no lock; a block freed on another thread than the one that
// took it simply joins that thread's list. Trivially destructible: nothing runs at exit.
struct SizeLists {
  FreeBlock* free[kLargest / kGrain] = {};
  unsigned char* carve = nullptr;
  std::size_t carveLeft = 0;
};
thread_local SizeLists lists;

std::size_t sizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

void* carveBlock(std::size_t bytes) {
  if (lists.carveLeft < bytes) {
    // The tail of the old chunk is left unused: less than one block of this size.
    void* const chunk = std::malloc(kChunk);
    if (chunk == nullptr) return ::operator new(bytes);  // throws bad_alloc as new would
    lists.carve = static_cast<unsigned char*>(chunk);
    lists.carveLeft = kChunk;
  }
  void* const block = lists.carve;
  lists.carve += bytes;
  lists.carveLeft -= bytes;
  return block;
}
}  // namespace

void* Object::operator new(std::size_t size) {
  if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
  const std::size_t k = sizeClass(size);
  if (FreeBlock* const block = lists.free[k]) {
    lists.free[k] = block->next;
    return block;
  }
  return carveBlock((k + 1) * kGrain);
}

void Object::operator delete(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (!kPooled || size == 0 || size > kLargest) {
    ::operator delete(block);  // unsized: clang has the sized one only with -fsized-deallocation
    return;
  }
  FreeBlock* const freed = static_cast<FreeBlock*>(block);
  const std::size_t k = sizeClass(size);
  freed->next = lists.free[k];
  lists.free[k] = freed;
}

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
