// `StagedDocuments`: the documents waiting for a build, held compactly (one
// copy of their text in fixed blocks and a few bytes a document), with
// upserts and removals by reference. What a build makes of them is
// index_builder.h.
#ifndef TESK_STAGED_DOCUMENTS_H_
#define TESK_STAGED_DOCUMENTS_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "text_id_table.h"

namespace tesk {

// Documents in order of first staging, each a reference (unique among the
// live documents), the texts of the fields declared when it was staged (by
// declaration index; an absent field is an empty text) and a boost. Texts
// are copied in; nothing refers to the caller's memory. Not thread-safe;
// const methods may run on any number of threads at once.
class StagedDocuments {
 public:
  StagedDocuments();
  StagedDocuments(StagedDocuments&&) noexcept;
  StagedDocuments& operator=(StagedDocuments&&) noexcept;
  StagedDocuments(const StagedDocuments&) = delete;
  StagedDocuments& operator=(const StagedDocuments&) = delete;
  ~StagedDocuments();

  // Upsert: a live document with this reference is replaced in its place,
  // otherwise the document goes last. When an allocation fails, nothing
  // changes. REQUIRES: reference is not empty.
  void stage(std::string_view reference, std::span<const std::string_view> texts, double boost);

  // The same in two steps, for a caller that has other work between them:
  // `prepare` hashes the reference and asks for the memory its lookup will
  // read; `stage` then takes the key it returned. REQUIRES: no other call
  // changes the documents in between, and `key` is of `reference`.
  struct Key {
    uint32_t hash;
  };
  Key prepare(std::string_view reference) const;
  void stage(Key key, std::string_view reference, std::span<const std::string_view> texts,
             double boost);

  // Drops the live document with this reference; false when there is none.
  bool remove(std::string_view reference);

  // Drops every document and gives the memory back.
  void clear();

  // Live documents.
  size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }

  // Calls fn(reference, texts, boost) for every live document in order;
  // the views are valid during the call.
  template <typename Fn>
  void for_each(Fn&& fn) const {
    std::vector<std::string_view> texts;
    for (const Slot& s : slots_) {
      if (s.offset & kDeadBit) continue;
      std::string_view reference = decode(s, texts);
      fn(reference, std::span<const std::string_view>(texts), s.boost);
    }
  }

  // Bytes held (capacity, not size).
  size_t memory_bytes() const;

 private:
  struct Slot {
    uint32_t block;
    uint32_t offset;  // in the block; kDeadBit marks a removed document
    double boost;
  };
  static constexpr uint32_t kDeadBit = uint32_t{1} << 31;

  const uint8_t* record(const Slot& s) const {
    return blocks_[s.block].get() + (s.offset & ~kDeadBit);
  }
  std::string_view reference_of(uint32_t id) const;
  // The reference; `texts` gets the field texts.
  std::string_view decode(const Slot& s, std::vector<std::string_view>& texts) const;
  size_t record_size(const Slot& s) const;
  // Room for `size` bytes: the block and offset where they go. Commits
  // nothing; `commit` does.
  Slot reserve(size_t size);
  void commit(const Slot& at, size_t size);
  void compact();

  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  std::vector<size_t> block_sizes_;
  static constexpr uint32_t kNoBlock = 0xFFFFFFFF;
  uint32_t open_ = kNoBlock;  // the shared block being filled
  size_t block_used_ = 0;     // bytes used in it
  std::vector<Slot> slots_;
  TextIdTable table_;  // reference -> slot (the latest one of a reference)
  size_t live_ = 0;
  size_t bytes_ = 0;    // record bytes held, garbage included
  size_t garbage_ = 0;  // record bytes of replaced and removed documents
};

}  // namespace tesk

#endif  // TESK_STAGED_DOCUMENTS_H_
