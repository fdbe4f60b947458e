#pragma once
// The parts of a chain or group. Up to N live inside the action itself (a net's chain has
// six), so building one costs no second allocation and stepping it reads no second block;
// beyond N they move to the heap.
#include <cstddef>
#include <utility>
#include <vector>

namespace reef {

template <class Part, std::size_t N>
class ActionParts {
 public:
  ActionParts() = default;
  // Parts are let go first to last, as a list would: an array on its own goes last to first.
  ~ActionParts() {
    for (std::size_t i = 0; i < size_ && !spilled_; ++i) inline_[i] = Part();
  }
  // It points into itself, so it stays where it was made.
  ActionParts(const ActionParts&) = delete;
  ActionParts& operator=(const ActionParts&) = delete;

  void reserve(std::size_t count) {
    if (count > N) spill(count);
  }
  void push_back(Part part) {
    if (!spilled_ && size_ < N) {
      inline_[size_++] = std::move(part);
      return;
    }
    if (!spilled_) spill(2 * N);
    heap_.push_back(std::move(part));
    data_ = heap_.data();
    ++size_;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Part* begin() { return data_; }
  Part* end() { return begin() + size_; }
  const Part* begin() const { return data_; }
  const Part* end() const { return begin() + size_; }
  Part& operator[](std::size_t i) { return begin()[i]; }
  const Part& operator[](std::size_t i) const { return begin()[i]; }
  Part& back() { return begin()[size_ - 1]; }

 private:
  // Moves what is inline to the heap, with room for `count`.
  void spill(std::size_t count) {
    if (spilled_) {
      heap_.reserve(count);
      data_ = heap_.data();
      return;
    }
    heap_.reserve(count > size_ ? count : size_);
    for (std::size_t i = 0; i < size_; ++i) heap_.push_back(std::move(inline_[i]));
    for (std::size_t i = 0; i < size_; ++i) inline_[i] = Part();
    data_ = heap_.data();
    spilled_ = true;
  }

  Part inline_[N] = {};
  std::vector<Part> heap_;
  Part* data_ = inline_;  // inline_ or the heap's
  std::size_t size_ = 0;
  bool spilled_ = false;
};

}  // namespace reef
