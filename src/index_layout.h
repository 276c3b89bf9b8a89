// Internal to the index (index_builder.cc and index_assembler.cc):
// `IndexLayout`, which lays out the flat arrays of a `SearchIndex` term by
// term, its postings in the encoding of posting_codec.h. Other modules read
// an index through the views of index.h.
#ifndef TESK_INDEX_LAYOUT_H_
#define TESK_INDEX_LAYOUT_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "index.h"
#include "posting_codec.h"

namespace tesk {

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
