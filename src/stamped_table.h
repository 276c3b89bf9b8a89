// A small open-addressed hash table for the scratch state of one document
// at a time (phrase results and starts, the sums of alternative foldings):
// `clear` empties it in constant time, so moving from one document to the
// next costs nothing per entry held.
#ifndef TESK_STAMPED_TABLE_H_
#define TESK_STAMPED_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tesk {

// Keys compare with ==; `Hash` maps a key to a size_t (keyed per table where
// keys derive from outside input). Each slot carries the generation it was
// written in; slots of older generations read as empty. Growth doubles the
// table at half load, so a lookup probes a few slots on average.
template <typename Key, typename Value, typename Hash>
class StampedTable {
 public:
  // No memory is taken before the first `put`.
  StampedTable() = default;

  // The value of `key`, or null.
  const Value* find(const Key& key) const {
    if (size_ == 0) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash_(key) & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.generation != generation_) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  Value* find(const Key& key) {
    return const_cast<Value*>(static_cast<const StampedTable*>(this)->find(key));
  }

  // Sets the value of `key`, inserted when absent; the stored value.
  Value& put(const Key& key, Value value) {
    if (2 * (size_ + 1) > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash_(key) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.generation != generation_) {
        s.key = key;
        s.generation = generation_;
        s.value = std::move(value);
        ++size_;
        return s.value;
      }
      if (s.key == key) {
        s.value = std::move(value);
        return s.value;
      }
    }
  }

  size_t size() const { return size_; }

  // The bytes of its slots, and those the next `put` of a new key makes
  // beside them when it grows the table (0 when it does not).
  size_t bytes() const { return slots_.capacity() * sizeof(Slot); }
  size_t growth_bytes() const {
    if (2 * (size_ + 1) <= slots_.size()) return 0;
    return (slots_.empty() ? 16 : 2 * slots_.size()) * sizeof(Slot);
  }

  // Empties the table; the memory stays for the next document.
  void clear() {
    ++generation_;
    size_ = 0;
  }

 private:
  struct Slot {
    Key key{};
    uint64_t generation = 0;
    Value value{};
  };

 public:
  static constexpr size_t kSlotBytes = sizeof(Slot);

 private:

  void grow() {
    std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2);
    old.swap(slots_);
    const uint64_t live = generation_;
    ++generation_;  // the new slots all read as empty
    size_ = 0;
    for (Slot& s : old) {
      if (s.generation == live) put(s.key, std::move(s.value));
    }
  }

  std::vector<Slot> slots_;
  uint64_t generation_ = 1;
  size_t size_ = 0;
  Hash hash_;
};

}  // namespace tesk

#endif  // TESK_STAMPED_TABLE_H_
