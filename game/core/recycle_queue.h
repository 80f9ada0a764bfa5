#pragma once
// A first-in first-out queue for the idle members of a pool (sounds, effects). Unlike a deque,
// which takes and frees a block every few dozen items as a queue walks through it, it keeps its
// room: once it has held N items, holding N again allocates nothing.
#include <cstddef>
#include <utility>
#include <vector>

namespace game {

template <typename T>
class RecycleQueue {
 public:
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  T& front() { return items_[head_]; }
  const T& front() const { return items_[head_]; }

  void push_back(T item) {
    if (count_ == items_.size()) grow(count_ * 2 > 8 ? count_ * 2 : 8);
    items_[(head_ + count_) % items_.size()] = std::move(item);
    ++count_;
  }
  void pop_front() {
    items_[head_] = T{};
    head_ = (head_ + 1) % items_.size();
    --count_;
  }
  // Room for `n` items in all without allocating.
  void reserve(std::size_t n) {
    if (n > items_.size()) grow(n);
  }

  class const_iterator {
   public:
    const_iterator(const RecycleQueue* q, std::size_t i) : q_(q), i_(i) {}
    const T& operator*() const { return q_->items_[(q_->head_ + i_) % q_->items_.size()]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_; }

   private:
    const RecycleQueue* q_;
    std::size_t i_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, count_}; }

 private:
  void grow(std::size_t room) {
    std::vector<T> more(room);
    for (std::size_t i = 0; i < count_; ++i) more[i] = std::move(items_[(head_ + i) % items_.size()]);
    items_ = std::move(more);
    head_ = 0;
  }

  std::vector<T> items_;
  std::size_t head_ = 0, count_ = 0;
};

}  // namespace game
