// The read side of the index (position and posting views, term lookup, the
// built `SearchIndex`) and the averages. The posting encoding is
// posting_codec.h, the layout that fills the arrays index_layout.cc; filling
// an index from documents is index_builder.cc; the loader's assembly is
// index_assembler.cc; evaluating queries is search.cc.
#include "index.h"

#include <algorithm>
#include <bit>

#include "posting_codec.h"

namespace tesk {

using posting_code::read_header;
using posting_code::unzigzag;

namespace {

template <typename T>
size_t capacity_bytes(const std::vector<T>& v) {
  return v.capacity() * sizeof(T);
}

}  // namespace

// ---------------------------------------------------------------------------
// PositionList

void PositionList::Iterator::decode() {
  // Each position is two varints: a start delta, unzigzagged when the posting's header says so (a
  // signed delta lets starts step back, as positions kept in token order may), and the length,
  // stored whole rather than as a delta.
  uint64_t d = get_varint(next_);
  uint64_t length = get_varint(next_);
  current_.start += zigzag_ ? unzigzag(d) : d;
  current_.length = length;
}

PositionList::Iterator& PositionList::Iterator::operator++() {
  // `remaining_` counts the current position, so after the last one it drops to 0 without reading
  // further bytes and then equals `end()`, whose `remaining_` is 0 because equality compares
  // nothing else.
  if (--remaining_ > 0) decode();
  return *this;
}

PositionList::Iterator PositionList::begin() const {
  Iterator it;
  // An empty list gives the default iterator, which already equals `end()`.
  if (count_ == 0) return it;
  it.next_ = data_;
  it.remaining_ = count_;
  it.zigzag_ = zigzag_;
  it.decode();
  return it;
}

void PositionList::append_to(std::vector<TokenPosition>& out) const {
  // An exact reserve would make repeated appends to one list quadratic.
  if (out.capacity() - out.size() < count_) {
    // Growing to at least twice the capacity keeps repeated appends amortized linear, e.g. size
    // 10, capacity 10, count 3 reserves max(13, 20) = 20.
    out.reserve(std::max(out.size() + count_, 2 * out.capacity()));
  }
  for (TokenPosition p : *this) out.push_back(p);
}

std::vector<TokenPosition> PositionList::to_vector() const {
  std::vector<TokenPosition> out;
  append_to(out);
  return out;
}

// ---------------------------------------------------------------------------
// FieldPostings

Posting FieldPostings::Iterator::operator*() const { return posting_of(*doc_, data_); }

// `read_header` moves `p` past the tf, count and zigzag flag, so the position view starts at the
// first encoded position and decodes nothing until iterated.
Posting FieldPostings::Iterator::posting_of(DocId doc, const uint8_t* data) {
  const uint8_t* p = data;
  posting_code::Header h = read_header(p);
  Posting posting;
  posting.doc = doc;
  posting.tf = h.tf;
  posting.positions.data_ = p;
  posting.positions.count_ = h.count;
  posting.positions.zigzag_ = h.zigzag;
  return posting;
}

FieldPostings::Iterator& FieldPostings::Iterator::operator++() {
  // The document pointer and the data pointer move in step; equality looks only at `doc_`, which
  // is why `end()` can leave `data_` null.
  data_ = posting_code::skip(data_);
  ++doc_;
  return *this;
}

FieldPostings::Iterator FieldPostings::begin() const {
  Iterator it;
  it.doc_ = docs_.data();
  it.data_ = data_;
  return it;
}

FieldPostings::Iterator FieldPostings::end() const {
  Iterator it;
  it.doc_ = docs_.data() + docs_.size();
  return it;
}

FieldPostings::Iterator FieldPostings::at(size_t i) const {
  Iterator it;
  it.doc_ = docs_.data() + i;
  // From the index's nearest skip entry, or from the list's start where
  // that passes fewer postings (most lists are short).
  if (i < ((first_ + i) & (InvertedIndex::kSkipStride - 1))) {
    const uint8_t* p = data_;
    for (size_t k = 0; k < i; ++k) p = posting_code::skip(p);
    it.data_ = p;
  } else {
    it.data_ = index_->data_.data() + index_->data_offset(first_ + i);
  }
  return it;
}

std::optional<Posting> FieldPostings::find(DocId doc) const {
  // The document id is found by binary search, then `at` reaches its encoded data, which cannot be
  // indexed directly.
  auto it = std::lower_bound(docs_.begin(), docs_.end(), doc);
  if (it == docs_.end() || *it != doc) return std::nullopt;
  return *at(static_cast<size_t>(it - docs_.begin()));
}

// ---------------------------------------------------------------------------
// TermPostings

FieldPostings TermPostings::field_at(size_t i) const { return index_->list(group_begin_ + i); }

FieldPostings InvertedIndex::list(uint64_t list_id) const {
  const Group& g = groups_[list_id];
  // The sentinel group after the last real one makes `list_id + 1` valid for every list; the
  // difference of `first` is the list's posting count.
  const Group& next = groups_[list_id + 1];
  FieldPostings f;
  f.field_ = g.field;
  f.group_ = list_id;
  f.docs_ = std::span<const DocId>(docs_.data() + g.first, next.first - g.first);
  f.data_ = data_.data() + g.data;
  f.index_ = this;
  f.first_ = g.first;
  return f;
}

TermId InvertedIndex::list_term(uint64_t list_id) const {
  // term_groups_ ascends: the term is the last whose first list is not past
  // list_id.
  const auto it = std::upper_bound(term_groups_.begin(), term_groups_.end(), list_id);
  // `term_groups_[0]` is 0, so the result is at least 0. With term_groups_ = {0, 2, 5}, list 3
  // gives upper_bound at 5, so term 1. Where a term with no field shares its start with the next,
  // upper_bound lands past both and picks the later term, the one that holds the list.
  return static_cast<TermId>(it - term_groups_.begin() - 1);
}

std::optional<FieldPostings> TermPostings::in_field(FieldId field) const {
  // The groups of a term are in ascending field id.
  size_t lo = 0;
  size_t hi = field_count();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    // A lower-bound search: `lo` ends at the first group whose field is not below `field`.
    if (index_->groups_[group_begin_ + mid].field < field) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo < field_count() && index_->groups_[group_begin_ + lo].field == field) return field_at(lo);
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// InvertedIndex

InvertedIndex::InvertedIndex()
    : term_offsets_{0}, term_groups_{0}, groups_{Group{0, 0, 0}}, lookup_keys_(next_hash_keys()) {}
InvertedIndex::InvertedIndex(InvertedIndex&&) noexcept = default;
InvertedIndex& InvertedIndex::operator=(InvertedIndex&&) noexcept = default;
InvertedIndex::~InvertedIndex() = default;

TermPostings InvertedIndex::term(TermId id) const {
  TermPostings t;
  t.index_ = this;
  t.id_ = id;
  t.text_ = term_text(id);
  t.df_ = term_df_[id];
  t.group_begin_ = term_groups_[id];
  t.group_end_ = term_groups_[id + 1];
  return t;
}

uint64_t InvertedIndex::data_offset(uint64_t n) const {
  // `skip_[n >> kSkipShift]` locates posting `(n >> kSkipShift) << kSkipShift`; the rest is
  // scanned, e.g. n = 70 starts at posting 64 and skips 6.
  uint64_t at = n >> kSkipShift;
  const uint8_t* p = data_.data() + skip_[at];
  for (uint64_t k = at << kSkipShift; k < n; ++k) p = posting_code::skip(p);
  return static_cast<uint64_t>(p - data_.data());
}

void InvertedIndex::build_lookup() {
  size_t terms = term_count();
  // A power of two so `& mask` replaces a modulo, at least 1.5 times the terms plus one, so a slot
  // stays free and probes stop, e.g. 10 terms give 16 slots, 11 give bit_ceil(17) = 32.
  size_t capacity = std::bit_ceil(std::max<size_t>(8, terms + terms / 2 + 1));
  lookup_.assign(capacity, 0);
  size_t mask = capacity - 1;
  for (size_t id = 0; id < terms; ++id) {
    size_t slot = siphash13(lookup_keys_, term_text(static_cast<TermId>(id))) & mask;
    while (lookup_[slot] != 0) slot = (slot + 1) & mask;
    // Ids are stored plus one because 0 marks an empty slot.
    lookup_[slot] = static_cast<uint32_t>(id + 1);
  }
}

std::optional<TermId> InvertedIndex::find(std::string_view text) const {
  // Before `build_lookup` has run the table is empty and no term is found.
  if (lookup_.empty()) return std::nullopt;
  size_t mask = lookup_.size() - 1;
  size_t slot = siphash13(lookup_keys_, text) & mask;
  // Linear probing stops at the first empty slot; texts are compared because different terms can
  // share a slot.
  while (uint32_t v = lookup_[slot]) {
    if (term_text(v - 1) == text) return v - 1;
    slot = (slot + 1) & mask;
  }
  return std::nullopt;
}

size_t InvertedIndex::memory_bytes() const {
  return capacity_bytes(term_chars_) + capacity_bytes(term_offsets_) +
         capacity_bytes(term_groups_) + capacity_bytes(term_df_) + capacity_bytes(groups_) +
         capacity_bytes(docs_) + capacity_bytes(data_) + capacity_bytes(skip_) +
         capacity_bytes(lookup_);
}

// ---------------------------------------------------------------------------
// Averages and SearchIndex

std::vector<double> average_field_lengths(std::span<const uint64_t> lengths,
                                          size_t field_count) {
  std::vector<double> averages(field_count, 0.0);
  if (field_count == 0) return averages;
  std::vector<uint64_t> sums(field_count, 0);
  std::vector<uint64_t> counts(field_count, 0);
  for (size_t i = 0; i < lengths.size(); ++i) {
    uint64_t n = lengths[i];
    // A zero length counts neither in the sum nor in the count.
    if (n == 0) continue;
    // Lengths are document-major, so the remainder of the flat index is the field id.
    size_t f = i % field_count;
    sums[f] += n;
    counts[f] += 1;
  }
  for (size_t f = 0; f < field_count; ++f) {
    if (counts[f] > 0) averages[f] = static_cast<double>(sums[f]) / static_cast<double>(counts[f]);
  }
  return averages;
}

SearchIndex::~SearchIndex() = default;

std::optional<DocId> SearchIndex::find_document(std::string_view reference) const {
  size_t lo = 0;
  size_t hi = document_rows();
  // Correct only because document ids follow the references in ascending byte order.
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    if (document_ref(static_cast<DocId>(mid)) < reference) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo < document_rows() && document_ref(static_cast<DocId>(lo)) == reference) {
    return static_cast<DocId>(lo);
  }
  return std::nullopt;
}

void SearchIndex::finish_derived() {
  std::vector<double> averages = average_field_lengths(field_lengths_, fields_.size());
  for (size_t f = 0; f < fields_.size(); ++f) fields_[f].average_length = averages[f];
  longest_document_tokens_ = 0;
  for (size_t d = 0; d < document_rows(); ++d) {
    uint64_t tokens = 0;
    for (uint64_t length : field_lengths(static_cast<DocId>(d))) {
      // Saturating addition: a sum that would pass UINT64_MAX stays at UINT64_MAX.
      tokens = length > UINT64_MAX - tokens ? UINT64_MAX : tokens + length;
    }
    longest_document_tokens_ = std::max(longest_document_tokens_, tokens);
  }
  std::vector<std::string> names;
  names.reserve(fields_.size());
  for (const Field& f : fields_) names.push_back(f.name);
  // The table is built from `fields_`, the distinct names by field id, not from the declared
  // `field_names_`.
  field_table_ = FieldNames(names);
  std::vector<std::string_view> terms;
  terms.reserve(inverted_.term_count());
  // Term ids follow ascending byte order, so these texts arrive already sorted as
  // `from_sorted_terms` expects.
  for (size_t t = 0; t < inverted_.term_count(); ++t) {
    terms.push_back(inverted_.term_text(static_cast<TermId>(t)));
  }
  trie_ = TokenSet::from_sorted_terms(terms);
}

size_t SearchIndex::memory_bytes() const {
  size_t n = sizeof(SearchIndex) + capacity_bytes(doc_chars_) + capacity_bytes(doc_offsets_) +
             capacity_bytes(doc_boosts_) + capacity_bytes(field_lengths_) +
             capacity_bytes(fields_) + capacity_bytes(field_names_) + inverted_.memory_bytes();
  // The names' own character buffers are counted beside the vectors that hold the strings.
  for (const auto& f : fields_) n += f.name.capacity();
  for (const auto& f : field_names_) n += f.capacity();
  return n;
}

}  // namespace tesk
