// `IndexLayout` of index_layout.h: the one place that writes the flat
// arrays of a `SearchIndex`, which index.cc reads.
#include "index_layout.h"

#include <cstring>

#include "fault.h"

namespace tesk {

// ---------------------------------------------------------------------------
// IndexLayout

IndexLayout::IndexLayout() : index_(new SearchIndex()) {}

// Each `distinct[i]` pairs with `boosts[i]`, so `boosts` needs at least as many entries as
// `distinct`; the third member of every field starts at 0.0. `field_names` is stored apart from
// the distinct list, as given.
void IndexLayout::set_fields(std::vector<std::string> field_names,
                             std::vector<std::string> distinct, std::vector<double> boosts) {
  index_->field_names_ = std::move(field_names);
  index_->fields_.clear();
  for (size_t i = 0; i < distinct.size(); ++i) {
    index_->fields_.push_back({std::move(distinct[i]), boosts[i], 0.0});
  }
}

// Sizes the flat document arrays ahead of `add_document`: offsets get count + 1 slots and the
// lengths one slot per document per field, row after row.
void IndexLayout::reserve_documents(size_t count, size_t ref_bytes) {
  SearchIndex& x = *index_;
  x.doc_chars_.reserve(ref_bytes);
  x.doc_offsets_.reserve(count + 1);
  x.doc_boosts_.reserve(count);
  x.field_lengths_.reserve(count * x.fields_.size());
}

void IndexLayout::add_document(std::string_view reference, double boost,
                               std::span<const uint64_t> lengths) {
  SearchIndex& x = *index_;
  // The check runs before appending, so the document count stops at 4294967295.
  if (x.doc_boosts_.size() >= uint64_t{0xFFFFFFFF}) {
    internal_fault("an index holds at most 4294967295 documents");
  }
  // References are packed end to end in one char array; each push records the end offset, so a
  // reference runs from the previous offset to its own.
  x.doc_chars_.insert(x.doc_chars_.end(), reference.begin(), reference.end());
  x.doc_offsets_.push_back(x.doc_chars_.size());
  x.doc_boosts_.push_back(boost);
  // `lengths` should hold one value per field in field order, or later rows of the flat lengths
  // array shift.
  x.field_lengths_.insert(x.field_lengths_.end(), lengths.begin(), lengths.end());
}

void IndexLayout::reserve_postings(size_t postings, size_t bytes) {
  InvertedIndex& v = index_->inverted_;
  v.docs_.reserve(postings);
  v.data_.reserve(bytes);
  // Only one skip entry is kept per stride of postings, plus one for a partial stride at the end.
  v.skip_.reserve(postings / InvertedIndex::kSkipStride + 1);
}

void IndexLayout::reserve_terms(size_t terms, size_t chars, size_t groups) {
  InvertedIndex& v = index_->inverted_;
  v.term_chars_.reserve(chars);
  v.term_offsets_.reserve(terms + 1);
  v.term_groups_.reserve(terms + 1);
  v.term_df_.reserve(terms);
  v.groups_.reserve(groups + 1);  // and the sentinel
}

void IndexLayout::begin_term(std::string_view text) {
  InvertedIndex& v = index_->inverted_;
  if (v.term_count() >= uint64_t{0xFFFFFFFF}) {
    internal_fault("an index holds at most 4294967295 terms");
  }
  v.term_chars_.insert(v.term_chars_.end(), text.begin(), text.end());
  v.term_offsets_.push_back(v.term_chars_.size());
  // Marks where this term's postings start, so `end_term` can count them and its distinct
  // documents.
  term_first_posting_ = v.docs_.size();
}

// Call after `begin_term` and before this group's postings. Because every posting call moves the
// sentinel's `first` and `data` to the current ends, a group always ends where the next group or
// the sentinel begins.
void IndexLayout::begin_group(FieldId field) {
  InvertedIndex& v = index_->inverted_;
  // The sentinel at the back becomes this group; a new sentinel follows.
  InvertedIndex::Group& g = v.groups_.back();
  g.field = field;
  g.first = v.docs_.size();
  g.data = v.data_.size();
  v.groups_.push_back(InvertedIndex::Group{0, v.docs_.size(), v.data_.size()});
}

void IndexLayout::add_posting(DocId doc, std::span<const uint8_t> encoded) {
  InvertedIndex& v = index_->inverted_;
  // The mask test finds posting numbers that are multiples of the stride, which works only when
  // the stride is a power of two.
  if ((v.docs_.size() & (InvertedIndex::kSkipStride - 1)) == 0) v.skip_.push_back(v.data_.size());
  v.docs_.push_back(doc);
  size_t at = v.data_.size();
  v.data_.resize(at + encoded.size());
  std::memcpy(v.data_.data() + at, encoded.data(), encoded.size());
  InvertedIndex::Group& sentinel = v.groups_.back();
  sentinel.first = v.docs_.size();
  sentinel.data = v.data_.size();
}

void IndexLayout::add_postings(std::span<const DocId> docs, std::span<const uint8_t> bytes,
                               std::span<const size_t> ends, size_t first) {
  InvertedIndex& v = index_->inverted_;
  const uint64_t data_at = v.data_.size();
  const uint64_t mask = InvertedIndex::kSkipStride - 1;
  // Postings k with (posting number) % stride == 0 get a skip entry.
  for (size_t k = (InvertedIndex::kSkipStride - (v.docs_.size() & mask)) & mask; k < docs.size();
       k += InvertedIndex::kSkipStride) {
    // `bytes` starts at offset `first`, and `ends[k - 1]` is where posting k - 1 ends, so posting
    // k starts at `ends[k - 1] - first` in the appended data. For example, with first 100 and ends
    // {103, 107}, posting 1 starts at 3.
    v.skip_.push_back(data_at + (k == 0 ? 0 : ends[k - 1] - first));
  }
  v.docs_.insert(v.docs_.end(), docs.begin(), docs.end());
  v.data_.insert(v.data_.end(), bytes.begin(), bytes.end());
  InvertedIndex::Group& sentinel = v.groups_.back();
  sentinel.first = v.docs_.size();
  sentinel.data = v.data_.size();
}

void IndexLayout::end_term() {
  InvertedIndex& v = index_->inverted_;
  size_t groups = v.groups_.size() - 1;
  // `term_groups_` holds running group totals without the sentinel, so this subtraction is the
  // number of groups this term opened.
  size_t term_groups = groups - v.term_groups_.back();
  uint64_t postings = v.docs_.size() - term_first_posting_;
  uint32_t df = 0;
  // With at most one group, the postings are counted as the document frequency directly.
  if (term_groups <= 1) {
    df = static_cast<uint32_t>(postings);
  } else {
    // Distinct documents over the groups: a stamp per document instead of a
    // set per term.
    size_t rows = index_->doc_boosts_.size();
    if (df_stamp_.size() < rows) df_stamp_.resize(rows, 0);
    // The stamp is the term's number plus one, so it differs for every term and never equals the 0
    // that new slots get; no clearing is needed between terms. It requires each DocId to be below
    // the number of documents added so far.
    uint32_t stamp = static_cast<uint32_t>(v.term_df_.size() + 1);
    for (uint64_t k = term_first_posting_; k < v.docs_.size(); ++k) {
      DocId d = v.docs_[k];
      if (df_stamp_[d] != stamp) {
        df_stamp_[d] = stamp;
        ++df;
      }
    }
  }
  v.term_df_.push_back(df);
  v.term_groups_.push_back(groups);
}

std::shared_ptr<const SearchIndex> IndexLayout::finish(uint64_t document_count, double k1,
                                                       double b, LanguageHandle language) {
  SearchIndex& x = *index_;
  x.document_count_ = document_count;
  x.k1_ = k1;
  x.b_ = b;
  x.language_ = std::move(language);
  InvertedIndex& v = x.inverted_;
  v.term_chars_.shrink_to_fit();
  v.term_offsets_.shrink_to_fit();
  v.term_groups_.shrink_to_fit();
  v.term_df_.shrink_to_fit();
  v.groups_.shrink_to_fit();
  v.docs_.shrink_to_fit();
  v.data_.shrink_to_fit();
  v.skip_.shrink_to_fit();
  // The lookup is built after the arrays reach their final size.
  v.build_lookup();
  x.doc_chars_.shrink_to_fit();
  x.finish_derived();
  // Releases the stamp buffer. After the move the layout no longer holds an index, so `finish`
  // must be its last call.
  df_stamp_ = {};
  return std::move(index_);
}

}  // namespace tesk
