// Internal to the index (index.cc, index_builder.cc, index_assembler.cc and
// the loader): the encoding of one posting's term frequency and positions,
// and `IndexLayout`, which lays out the flat arrays of a `SearchIndex` term
// by term. Other modules read an index through the views of index.h.
#ifndef TESK_INDEX_LAYOUT_H_
#define TESK_INDEX_LAYOUT_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "byte_encoding.h"
#include "index.h"

namespace tesk {

// One encoded posting is varint(tf << 2 | zigzag << 1 | explicit_count),
// then varint(count) when explicit_count is set (the position count differs
// from tf), then per position varint(start delta) varint(length). Start
// deltas are plain differences from the previous start (the first from 0)
// or, when some start is smaller than the one before, zigzag-coded wrapping
// differences. Exact for every 64-bit value. The varints are written with
// `put_varint` (byte_encoding.h).
namespace posting_code {

inline constexpr uint64_t kExplicitCount = 1;
inline constexpr uint64_t kZigzag = 2;

// The zigzag code of a wrapping start difference, and back.
inline uint64_t zigzag(uint64_t delta) {
  return (delta << 1) ^ static_cast<uint64_t>(static_cast<int64_t>(delta) >> 63);
}
inline uint64_t unzigzag(uint64_t v) { return (v >> 1) ^ (~(v & 1) + 1); }

// REQUIRES: p points at a varint this module wrote.
inline uint64_t get_varint(const uint8_t*& p) {
  uint64_t v = *p & 0x7F;
  if (*p++ < 0x80) return v;
  int shift = 7;
  for (;;) {
    uint64_t b = *p++;
    v |= (b & 0x7F) << shift;
    if (b < 0x80) return v;
    shift += 7;
  }
}

inline void skip_varint(const uint8_t*& p) {
  while (*p++ >= 0x80) {
  }
}

// Appends the encoding of (tf, positions) to `out`.
void encode(std::vector<uint8_t>& out, uint32_t tf, std::span<const TokenPosition> positions);

// Decoded header of the posting at `p`; `p` moves to its first position.
struct Header {
  uint32_t tf;
  uint64_t count;
  bool zigzag;
};
inline Header read_header(const uint8_t*& p) {
  uint64_t h = get_varint(p);
  Header header{static_cast<uint32_t>(h >> 2), h >> 2, (h & kZigzag) != 0};
  if (h & kExplicitCount) header.count = get_varint(p);
  return header;
}

// The byte past the posting that starts at `p`.
inline const uint8_t* skip(const uint8_t* p) {
  Header h = read_header(p);
  for (uint64_t i = 0; i < h.count; ++i) {
    skip_varint(p);
    skip_varint(p);
  }
  return p;
}

}  // namespace posting_code

// Fills a new `SearchIndex` in order: fields, documents, then terms in
// ascending byte order, each with its field groups in ascending field id,
// each with its postings in ascending document id.
class IndexLayout {
 public:
  IndexLayout();

  SearchIndex& index() { return *index_; }

  void set_fields(std::vector<std::string> field_names, std::vector<std::string> distinct,
                  std::vector<double> boosts);
  // Documents in ascending reference order; `lengths` has one entry per
  // distinct field.
  void add_document(std::string_view reference, double boost, std::span<const uint64_t> lengths);
  // Reserves the document tables (optional).
  void reserve_documents(size_t count, size_t ref_bytes);

  // Reserves room for `postings` postings of `bytes` encoded bytes (optional).
  void reserve_postings(size_t postings, size_t bytes);
  // Reserves room for `terms` terms of `chars` bytes of text in `groups`
  // field groups (optional).
  void reserve_terms(size_t terms, size_t chars, size_t groups);

  void begin_term(std::string_view text);
  void begin_group(FieldId field);
  void add_posting(DocId doc, std::span<const uint8_t> encoded);
  // add_posting for docs[k] with bytes [ends[k - 1], ends[k]) of `bytes`
  // each (the first from `first`); `bytes` starts at offset `first`.
  void add_postings(std::span<const DocId> docs, std::span<const uint8_t> bytes,
                    std::span<const size_t> ends, size_t first);
  void end_term();

  // Calls fn(field, doc, begin, end) for every posting of term `t` of `v`,
  // in order, with the bounds of its encoded tf and positions.
  template <typename Fn>
  static void for_each_encoded_posting(const InvertedIndex& v, TermId t, Fn&& fn) {
    for (uint64_t g = v.term_groups_[t]; g < v.term_groups_[t + 1]; ++g) {
      const InvertedIndex::Group& group = v.groups_[g];
      const uint8_t* p = v.data_.data() + group.data;
      for (uint64_t k = group.first; k < v.groups_[g + 1].first; ++k) {
        const uint8_t* e = posting_code::skip(p);
        fn(group.field, v.docs_[k], p, e);
        p = e;
      }
    }
  }

  // Completes the arrays, the averages and the trie.
  std::shared_ptr<const SearchIndex> finish(uint64_t document_count, double k1, double b,
                                            LanguageHandle language);

 private:
  std::shared_ptr<SearchIndex> index_;
  uint64_t term_first_posting_ = 0;
  std::vector<uint32_t> df_stamp_;  // per document: 1 + last term counted
};

}  // namespace tesk

#endif  // TESK_INDEX_LAYOUT_H_
