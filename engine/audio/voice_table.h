#pragma once
// Slots for voices, addressed by ids that carry a generation, so a stale id reads as nothing
// instead of reaching a voice created later in the same slot.
#include <cstdint>
#include <vector>

namespace engine {

template <typename T>
class VoiceTable {
 public:
  static constexpr int kMaxVoices = 1 << 16;

  // -1 when the table is full.
  int add(T value) {
    int index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      if (static_cast<int>(slots_.size()) >= kMaxVoices) return -1;
      index = static_cast<int>(slots_.size());
      slots_.push_back({});
    }
    Slot& s = slots_[static_cast<std::size_t>(index)];
    s.value = std::move(value);
    s.used = true;
    return (s.generation << 16) | index;
  }

  T* find(int id) {
    if (id < 0) return nullptr;
    std::size_t index = static_cast<std::size_t>(id & 0xFFFF);
    if (index >= slots_.size()) return nullptr;
    Slot& s = slots_[index];
    return s.used && s.generation == (id >> 16) ? &s.value : nullptr;
  }
  const T* find(int id) const { return const_cast<VoiceTable*>(this)->find(id); }

  // The removed value, so the owner can release what it holds.
  bool remove(int id, T& removed) {
    T* v = find(id);
    if (!v) return false;
    Slot& s = slots_[static_cast<std::size_t>(id & 0xFFFF)];
    removed = std::move(s.value);
    s.value = T{};
    s.used = false;
    s.generation = s.generation >= 0x7FFF ? 1 : s.generation + 1;
    free_.push_back(id & 0xFFFF);
    return true;
  }

  template <typename F>
  void forEach(F&& f) {
    for (Slot& s : slots_) {
      if (s.used) f(s.value);
    }
  }

 private:
  struct Slot {
    T value{};
    int generation = 1;  // never 0, so no valid id is 0..65535 of an unused table
    bool used = false;
  };
  std::vector<Slot> slots_;
  std::vector<int> free_;
};

}  // namespace engine
