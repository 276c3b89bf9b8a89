// The read side of the core index: the immutable `SearchIndex`, its compact
// inverted index and the views that walk it. Filling an index is
// index_builder.h (from documents) and index_assembler.h (from decoded
// bytes); query evaluation is search.cc, the term trie token_set.h.
#ifndef TESK_INDEX_H_
#define TESK_INDEX_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "field_names.h"
#include "hash.h"
#include "languages/language.h"
#include "token.h"
#include "token_set.h"

namespace tesk {

// Dense ids of a built index. Document ids follow the references in
// ascending byte order (so id r is row r of the serialized "docs" section);
// field ids follow declaration order; term ids follow the terms in
// ascending byte order.
using DocId = uint32_t;
using FieldId = uint32_t;
using TermId = uint32_t;

// The first id in the ascending range [first, last) that is not below
// `value`, found by doubling steps from `first` and then a binary search:
// O(log d) for an answer d places on, so walks that move forward a little at
// a time stay cheap.
inline const DocId* gallop_lower_bound(const DocId* first, const DocId* last, DocId value) {
  size_t step = 1;
  const DocId* low = first;
  while (step <= static_cast<size_t>(last - low) && low[step - 1] < value) {
    low += step;
    step *= 2;
  }
  const DocId* high = low + std::min(step - 1, static_cast<size_t>(last - low));
  while (low < high) {
    const DocId* mid = low + (high - low) / 2;
    if (*mid < value) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

// ---------------------------------------------------------------------------
// Read views of a built index. All views borrow from their `SearchIndex`
// and stay valid as long as it lives. Iteration is const and thread-safe.

// The positions of one posting: (start, length) pairs in characters of the
// normalized field text, in the order the index holds them (token order for
// a built index, ascending for a loaded one); empty in an index read without
// positions. Held encoded; iteration decodes on the fly.
class PositionList {
 public:
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = TokenPosition;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TokenPosition;

    Iterator() = default;
    TokenPosition operator*() const { return current_; }
    Iterator& operator++();
    Iterator operator++(int) {
      Iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) {
      return a.remaining_ == b.remaining_;
    }

   private:
    friend class PositionList;
    void decode();

    const uint8_t* next_ = nullptr;
    uint64_t remaining_ = 0;  // positions not yet passed, current included
    bool zigzag_ = false;
    TokenPosition current_;
  };

  PositionList() = default;

  // Number of positions (not the term frequency: the two differ in an index
  // read without positions).
  size_t size() const { return static_cast<size_t>(count_); }
  bool empty() const { return count_ == 0; }
  Iterator begin() const;
  Iterator end() const { return Iterator(); }

  // Appends every position, in order, to `out`.
  void append_to(std::vector<TokenPosition>& out) const;
  std::vector<TokenPosition> to_vector() const;

 private:
  friend class FieldPostings;
  const uint8_t* data_ = nullptr;
  uint64_t count_ = 0;
  bool zigzag_ = false;
};

// One posting: the occurrences of one term in one field of one document.
struct Posting {
  DocId doc = 0;
  uint32_t tf = 0;  // the BM25 term frequency, at least 1 in a built index
  PositionList positions;
};

// The postings of one term in one field, in ascending document id.
class FieldPostings {
 public:
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Posting;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Posting;

    Iterator() = default;
    Posting operator*() const;
    Iterator& operator++();
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.doc_ == b.doc_; }

    // The encoded posting this iterator is at: with its document, all that
    // `posting_of` needs to give the posting back.
    const uint8_t* data() const { return data_; }
    static Posting posting_of(DocId doc, const uint8_t* data);

   private:
    friend class FieldPostings;
    const DocId* doc_ = nullptr;
    const uint8_t* data_ = nullptr;  // encoded tf and positions of *doc_
  };

  FieldPostings() = default;

  FieldId field() const { return field_; }
  // This list's number among all the (term, field) lists of the index,
  // below InvertedIndex::group_count().
  uint64_t list_id() const { return group_; }
  size_t size() const { return docs_.size(); }
  bool empty() const { return docs_.empty(); }
  Iterator begin() const;
  Iterator end() const;
  // The iterator at the posting of documents()[i]. REQUIRES: i < size().
  Iterator at(size_t i) const;

  // The document ids, ascending, without repeats.
  std::span<const DocId> documents() const { return docs_; }

  // The posting of `doc`, found by binary search (O(log n) plus a short
  // scan of the encoded data), or nullopt.
  std::optional<Posting> find(DocId doc) const;

 private:
  friend class InvertedIndex;
  friend class TermPostings;
  FieldId field_ = 0;
  uint64_t group_ = 0;
  std::span<const DocId> docs_;
  const uint8_t* data_ = nullptr;         // encoded data of docs_[0]
  const class InvertedIndex* index_ = nullptr;
  uint64_t first_ = 0;                    // global posting number of docs_[0]
};

// The postings of one term: one `FieldPostings` per field that holds the
// term, in ascending field id. A term read from crafted bytes may have no
// field at all; a built one always has at least one posting.
class TermPostings {
 public:
  TermPostings() = default;

  TermId id() const { return id_; }
  std::string_view text() const { return text_; }
  // Number of distinct documents holding the term in any field (df).
  uint32_t document_frequency() const { return df_; }

  size_t field_count() const { return static_cast<size_t>(group_end_ - group_begin_); }
  FieldPostings field_at(size_t i) const;
  // The postings in `field`, or nullopt when the term does not occur there.
  // A binary search over the term's fields.
  std::optional<FieldPostings> in_field(FieldId field) const;

 private:
  friend class InvertedIndex;
  const class InvertedIndex* index_ = nullptr;
  TermId id_ = 0;
  std::string_view text_;
  uint32_t df_ = 0;
  uint64_t group_begin_ = 0;
  uint64_t group_end_ = 0;
};

// The ordered map term -> field -> document -> posting, laid out flat:
// term texts in ascending byte order in one buffer, per term its field
// groups, per group its document ids in one array and the encoded tf and
// positions of every posting in one byte stream, in posting order.
class InvertedIndex {
 public:
  InvertedIndex();
  InvertedIndex(InvertedIndex&&) noexcept;
  InvertedIndex& operator=(InvertedIndex&&) noexcept;
  InvertedIndex(const InvertedIndex&) = delete;
  InvertedIndex& operator=(const InvertedIndex&) = delete;
  ~InvertedIndex();

  // The term count: number of distinct terms.
  size_t term_count() const { return term_offsets_.size() - 1; }
  bool empty() const { return term_count() == 0; }

  // Term `id`'s text. REQUIRES: id < term_count().
  std::string_view term_text(TermId id) const {
    return std::string_view(term_chars_.data() + term_offsets_[id],
                            term_offsets_[id + 1] - term_offsets_[id]);
  }
  // REQUIRES: id < term_count().
  TermPostings term(TermId id) const;
  // The (term, field) posting list numbered `list_id` (see
  // FieldPostings::list_id). REQUIRES: list_id < group_count().
  FieldPostings list(uint64_t list_id) const;
  // The term whose list is numbered `list_id`: a binary search over the
  // terms' lists. REQUIRES: list_id < group_count().
  TermId list_term(uint64_t list_id) const;

  // The id of the term equal to `text` byte for byte (a seeded hash lookup).
  std::optional<TermId> find(std::string_view text) const;
  std::optional<TermPostings> lookup(std::string_view text) const {
    auto id = find(text);
    if (!id) return std::nullopt;
    return term(*id);
  }

  // Total number of postings, and the bytes of their encoded tf and
  // positions.
  size_t posting_count() const { return docs_.size(); }
  size_t data_bytes() const { return data_.size(); }
  // Bytes of all term texts, and the field groups of all terms.
  size_t term_chars_bytes() const { return term_chars_.size(); }
  size_t group_count() const { return groups_.size() - 1; }

  // Bytes held by the arrays of this index (capacity, not size).
  size_t memory_bytes() const;

 private:
  friend class FieldPostings;
  friend class TermPostings;
  friend class IndexLayout;  // index_layout.cc: fills the arrays

  struct Group {
    FieldId field;
    uint64_t first;   // global posting number of the group's first posting
    uint64_t data;    // byte offset of its first posting in data_
  };

  // A posting's data start is kept in skip_ for one posting in kSkipStride,
  // so finding any posting scans at most kSkipStride - 1 others.
  static constexpr uint64_t kSkipShift = 5;
  static constexpr uint64_t kSkipStride = uint64_t{1} << kSkipShift;

  // Byte offset in data_ of global posting `n` (skip table plus a scan).
  uint64_t data_offset(uint64_t n) const;
  void build_lookup();

  std::vector<char> term_chars_;
  std::vector<uint64_t> term_offsets_;   // term_count() + 1 entries
  std::vector<uint64_t> term_groups_;    // term_count() + 1 entries into groups_
  std::vector<uint32_t> term_df_;
  std::vector<Group> groups_;            // plus one sentinel entry
  std::vector<DocId> docs_;              // every posting's document
  std::vector<uint8_t> data_;            // every posting's tf and positions
  std::vector<uint64_t> skip_;           // data_ offset of every 32nd posting
  std::vector<uint32_t> lookup_;         // open-addressed term ids (+1; 0 empty)
  HashKeys lookup_keys_;
};

// The per-field average length over the documents whose length of that
// field is not 0 (a document lacking the field does not pull the average
// down); 0.0 for a field no document holds. `lengths` is document-major:
// the length of field f in document d at d * field_count + f.
// REQUIRES: lengths.size() is a multiple of field_count (any when
// field_count is 0; the result is then empty).
std::vector<double> average_field_lengths(std::span<const uint64_t> lengths,
                                          size_t field_count);

// ---------------------------------------------------------------------------
// The built index. Immutable; shared as std::shared_ptr<const SearchIndex>
// and read by any number of threads at once. Made only by
// `SearchIndexBuilder::build` and `SearchIndexAssembler::finish`; the hits of
// a search share its ownership (search_ranked).
class SearchIndex : public std::enable_shared_from_this<SearchIndex> {
 public:
  SearchIndex(const SearchIndex&) = delete;
  SearchIndex& operator=(const SearchIndex&) = delete;
  ~SearchIndex();

  // Fields. `field_names` is the declared list in declaration order, as the
  // index reports and serializes it; a field's place in it is its field
  // index in the serialized form. The field ids number the distinct names
  // (equal to the places unless crafted bytes repeated a name).
  std::span<const std::string> field_names() const { return field_names_; }
  size_t field_count() const { return fields_.size(); }
  std::string_view field_name(FieldId field) const { return fields_[field].name; }
  double field_boost(FieldId field) const { return fields_[field].boost; }
  double average_field_length(FieldId field) const { return fields_[field].average_length; }
  // The distinct names by field id, found by name in constant time.
  const FieldNames& field_table() const { return field_table_; }
  std::optional<FieldId> find_field(std::string_view name) const {
    return field_table_.find(name);
  }

  // Documents: every reference the index knows (each has a boost), ids in
  // ascending byte order of the references.
  size_t document_rows() const { return doc_offsets_.size() - 1; }
  std::string_view document_ref(DocId doc) const {
    return std::string_view(doc_chars_.data() + doc_offsets_[doc],
                            doc_offsets_[doc + 1] - doc_offsets_[doc]);
  }
  // Hints the cache that the bytes of document_ref(doc) are read soon.
  void prefetch_ref(DocId doc) const { __builtin_prefetch(doc_chars_.data() + doc_offsets_[doc]); }
  double document_boost(DocId doc) const { return doc_boosts_[doc]; }
  // The document's token count in `field` (0 when absent or emptied by the
  // pipeline). REQUIRES: doc < document_rows(), field < field_count().
  uint64_t field_length(DocId doc, FieldId field) const {
    return field_lengths_[static_cast<size_t>(doc) * fields_.size() + field];
  }
  // Hints the cache that the boost and `field` length of `doc` are read
  // soon. REQUIRES: as field_length.
  void prefetch_document(DocId doc, FieldId field) const {
    __builtin_prefetch(&field_lengths_[static_cast<size_t>(doc) * fields_.size() + field]);
    __builtin_prefetch(&doc_boosts_[doc]);
  }
  // The document's lengths, one per field id.
  std::span<const uint64_t> field_lengths(DocId doc) const {
    return std::span<const uint64_t>(field_lengths_)
        .subspan(static_cast<size_t>(doc) * fields_.size(), fields_.size());
  }
  // Binary search over the sorted references.
  std::optional<DocId> find_document(std::string_view reference) const;

  // The BM25 N: raised per new document, lowered per removal, never
  // recomputed (so it may differ from document_rows()).
  uint64_t document_count() const { return document_count_; }
  // The most tokens one document holds, its fields together.
  uint64_t longest_document_tokens() const { return longest_document_tokens_; }
  double k1() const { return k1_; }
  double b() const { return b_; }
  const LanguageHandle& language() const { return language_; }

  const InvertedIndex& inverted_index() const { return inverted_; }
  size_t term_count() const { return inverted_.term_count(); }
  const TokenSet& term_trie() const { return trie_; }


  // Bytes held by the arrays of this index, the trie excluded.
  size_t memory_bytes() const;

 private:
  friend class IndexLayout;
  friend class SearchIndexAssembler;

  struct Field {
    std::string name;
    double boost = 1.0;
    double average_length = 0.0;
  };

  SearchIndex() = default;
  void finish_derived();  // averages, longest document, trie and field table

  std::vector<std::string> field_names_;
  std::vector<Field> fields_;
  FieldNames field_table_;  // the names of fields_, by id
  std::vector<char> doc_chars_;
  std::vector<uint64_t> doc_offsets_{0};  // document_rows() + 1 entries
  std::vector<double> doc_boosts_;
  std::vector<uint64_t> field_lengths_;   // document-major, field_count() wide
  uint64_t document_count_ = 0;
  uint64_t longest_document_tokens_ = 0;
  double k1_ = 1.2;
  double b_ = 0.75;
  LanguageHandle language_;
  InvertedIndex inverted_;
  TokenSet trie_;
};

}  // namespace tesk

#endif  // TESK_INDEX_H_
