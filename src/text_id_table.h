// `TextIdTable`: open-addressed ids keyed by texts that live with the
// caller, the table of the builder's terms and references and of the staged
// documents. Owns only the slots; the texts and the ids' meaning are the
// caller's.
#ifndef TESK_TEXT_ID_TABLE_H_
#define TESK_TEXT_ID_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "hash.h"

namespace tesk {

// What `TextIdTable::find` returns for an absent text.
inline constexpr uint32_t kNoTextId = 0xFFFFFFFF;

// Open-addressed ids keyed by text; the texts live with the caller, who
// passes `text_of(id)`, and must not change while the table names them.
// Entries are never removed. Ids are below kNoTextId. A slot holds 32 bits of
// the text's hash beside the id, so probing past other texts and growing
// never touch the texts.
class TextIdTable {
 public:
  TextIdTable() : keys_(next_hash_keys()), slots_(16, 0) {}

  // The hash the lookups below take, computed once per text.
  uint32_t hash(std::string_view text) const {
    return static_cast<uint32_t>(siphash13(keys_, text));
  }

  // Asks for the memory where a text of hash `h` is probed first, so that a
  // lookup made a little later does not wait for it.
  void prefetch(uint32_t h) const { __builtin_prefetch(&slots_[h & (slots_.size() - 1)]); }

  template <typename TextOf>
  uint32_t find(std::string_view text, const TextOf& text_of) const {
    return find(text, hash(text), text_of);
  }
  // REQUIRES (this and the other overloads taking `h`): h == hash(text).
  template <typename TextOf>
  uint32_t find(std::string_view text, uint32_t h, const TextOf& text_of) const {
    size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      uint64_t v = slots_[i];
      if (v == 0) return kNoTextId;
      if (static_cast<uint32_t>(v >> 32) == h && text_of(id_of(v)) == text) return id_of(v);
    }
  }

  // The id of `text`, or `fresh` (recorded under it) when absent.
  template <typename TextOf>
  uint32_t find_or_insert(std::string_view text, uint32_t fresh, const TextOf& text_of) {
    return find_or_insert(text, hash(text), fresh, text_of);
  }
  template <typename TextOf>
  uint32_t find_or_insert(std::string_view text, uint32_t h, uint32_t fresh,
                          const TextOf& text_of) {
    size_t mask = slots_.size() - 1;
    size_t i = h & mask;
    for (;; i = (i + 1) & mask) {
      uint64_t v = slots_[i];
      if (v == 0) break;
      if (static_cast<uint32_t>(v >> 32) == h && text_of(id_of(v)) == text) return id_of(v);
    }
    if ((size_ + 1) * 4 >= slots_.size() * 3) {
      grow();
      mask = slots_.size() - 1;
      for (i = h & mask; slots_[i] != 0;) i = (i + 1) & mask;
    }
    slots_[i] = slot(h, fresh);
    ++size_;
    return fresh;
  }

  // Points `text`'s entry (which must exist) at `id`.
  template <typename TextOf>
  void update(std::string_view text, uint32_t id, const TextOf& text_of) {
    update(text, hash(text), id, text_of);
  }
  template <typename TextOf>
  void update(std::string_view text, uint32_t h, uint32_t id, const TextOf& text_of) {
    size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      uint64_t v = slots_[i];
      if (static_cast<uint32_t>(v >> 32) == h && text_of(id_of(v)) == text) {
        slots_[i] = slot(h, id);
        return;
      }
    }
  }

  size_t size() const { return size_; }
  size_t memory_bytes() const { return slots_.capacity() * sizeof(uint64_t); }

 private:
  static uint64_t slot(uint32_t h, uint32_t id) { return (uint64_t{h} << 32) | (uint64_t{id} + 1); }
  static uint32_t id_of(uint64_t v) { return static_cast<uint32_t>(v) - 1; }

  void grow() {
    // The new slots first, so that a failed allocation leaves the table as
    // it was.
    std::vector<uint64_t> grown(slots_.size() * 2, 0);
    size_t mask = grown.size() - 1;
    for (uint64_t v : slots_) {
      if (v == 0) continue;
      size_t i = static_cast<uint32_t>(v >> 32) & mask;
      while (grown[i] != 0) i = (i + 1) & mask;
      grown[i] = v;
    }
    slots_ = std::move(grown);
  }

  HashKeys keys_;
  std::vector<uint64_t> slots_;
  size_t size_ = 0;
};

}  // namespace tesk

#endif  // TESK_TEXT_ID_TABLE_H_
