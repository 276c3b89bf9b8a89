// Filling the core builder: field declarations and their checks, upserts,
// removals, and the build that merges a restored index with the documents
// added on top of it. The read side is index.cc, the array layout
// index_layout.cc.
#include "index_builder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

#include "byte_encoding.h"
#include "fault.h"
#include "index_layout.h"
#include "posting_codec.h"
#include "score_params.h"
#include "text_forms.h"
#include "text_id_table.h"
#include "unicode.h"
#include "utf8.h"

namespace tesk {
namespace {

constexpr uint32_t kNoId = 0xFFFFFFFF;

// Flags of a document version (a base document or an added one).
constexpr uint8_t kDocGone = 1;       // replaced or removed: not a document any more
constexpr uint8_t kPostingsGone = 2;  // its postings are left out

// Sorts `ids` by text(id), bytewise. The first eight bytes, packed big-end
// first, decide most comparisons without touching the texts again.
template <typename TextOf>
void sort_by_text(std::vector<uint32_t>& ids, const TextOf& text_of) {
  std::vector<std::pair<uint64_t, uint32_t>> keyed;
  keyed.reserve(ids.size());
  for (uint32_t id : ids) {
    std::string_view t = text_of(id);
    uint64_t key = 0;
    for (size_t i = 0; i < 8; ++i) {
      key = (key << 8) | (i < t.size() ? static_cast<unsigned char>(t[i]) : 0);
    }
    keyed.emplace_back(key, id);
  }
  std::sort(keyed.begin(), keyed.end(), [&text_of](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return text_of(a.second) < text_of(b.second);
  });
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = keyed[i].second;
}

// Append-only byte streams, one per term, kept in chained slices of fixed
// blocks: a stream grows without moving the bytes written so far, and no
// block is ever reallocated, so the accumulated postings take little more
// than their encoded size at any moment. Each slice ends with the 8-byte
// address of the next one; slices grow from 16 to 1024 bytes along a chain,
// so a rare term wastes little and a common one few links.
class SlicePool {
 public:
  // 24 bytes with the two values the builder keeps per term, which the pool
  // never reads: there is one per term.
  struct Stream {
    uint64_t head = kNone;       // address of the first slice
    uint64_t at = 0;             // where the next byte goes
    uint32_t last_version = 0;   // the last document version that appended
    uint16_t left = 0;           // bytes left in the current slice's payload
    uint8_t level = 0;           // of the current slice
    uint8_t fields_below_8 = 0;  // bit f: it holds a posting in field f < 8
  };

  SlicePool() = default;
  SlicePool(const SlicePool& other) : used_(other.used_) {
    blocks_.reserve(other.blocks_.size());
    for (const auto& b : other.blocks_) {
      blocks_.push_back(std::make_unique<uint8_t[]>(kBlockSize));
      std::memcpy(blocks_.back().get(), b.get(), kBlockSize);
    }
  }
  SlicePool& operator=(const SlicePool&) = delete;

  // Byte by byte: the pieces are a few bytes long, where a call to memcpy
  // costs more than the copy. Most fit the current slice, which is then
  // addressed once.
  void append(Stream& s, const uint8_t* bytes, size_t n) {
    if (n <= s.left) {
      uint8_t* w = address(s.at);
      for (size_t i = 0; i < n; ++i) w[i] = bytes[i];
      s.at += n;
      s.left = static_cast<uint16_t>(s.left - n);
      return;
    }
    for (size_t i = 0; i < n; ++i) {
      if (s.left == 0) next_slice(s);
      *address(s.at++) = bytes[i];
      --s.left;
    }
  }

  // Hints the cache that the start of `s` is read soon.
  void prefetch(const Stream& s) const {
    if (s.head != kNone) __builtin_prefetch(address(s.head));
  }

  // Reads a stream from its start. REQUIRES: the stream is not appended to
  // meanwhile.
  class Reader {
   public:
    Reader(const SlicePool& pool, const Stream& s)
        : pool_(pool), at_(s.head), end_(s.head == kNone ? 0 : s.head + payload(0)), stop_(s.at) {}
    bool done() const { return at_ == stop_ || at_ == kNone; }
    uint8_t next_byte() {
      if (at_ == end_) hop();
      return *pool_.address(at_++);
    }
    // Appends the next posting (posting_codec.h) to `out`.
    void copy_posting(std::vector<uint8_t>& out) {
      const posting_code::Header h =
          posting_code::read_header_from([&] { return copy_varint(out); });
      for (uint64_t i = 0; i < 2 * h.count; ++i) copy_varint(out);
    }
    uint64_t varint() {
      return get_varint_from([this] { return next_byte(); });
    }

   private:
    uint64_t copy_varint(std::vector<uint8_t>& out) {
      return get_varint_from([&] {
        const uint8_t b = next_byte();
        out.push_back(b);
        return b;
      });
    }

    void hop() {
      uint64_t next;
      std::memcpy(&next, pool_.address(end_), sizeof next);
      level_ = std::min<int>(level_ + 1, kTopLevel);
      at_ = next;
      end_ = next + payload(level_);
    }
    const SlicePool& pool_;
    uint64_t at_, end_, stop_;
    int level_ = 0;
  };

  size_t memory_bytes() const { return blocks_.size() * kBlockSize; }

 private:
  static constexpr uint64_t kNone = ~uint64_t{0};
  static constexpr size_t kBlockSize = size_t{1} << 20;
  static constexpr int kTopLevel = 6;  // slices of 16 << 6 = 1024 bytes
  static constexpr uint64_t slice_size(int level) { return uint64_t{16} << level; }
  static constexpr uint64_t payload(int level) { return slice_size(level) - 8; }

  uint8_t* address(uint64_t a) { return blocks_[a / kBlockSize].get() + a % kBlockSize; }
  const uint8_t* address(uint64_t a) const {
    return blocks_[a / kBlockSize].get() + a % kBlockSize;
  }

  void next_slice(Stream& s) {
    int level = s.head == kNone ? 0 : std::min<int>(s.level + 1, kTopLevel);
    uint64_t size = slice_size(level);
    // Slices never straddle blocks: a full block, or one without room for
    // the slice, is left for a new one.
    const uint64_t capacity = uint64_t{blocks_.size()} * kBlockSize;
    if (used_ == capacity || used_ % kBlockSize + size > kBlockSize) {
      used_ = capacity;
      blocks_.push_back(std::make_unique<uint8_t[]>(kBlockSize));
    }
    uint64_t slice = used_;
    used_ += size;
    if (s.head == kNone) {
      s.head = slice;
    } else {
      std::memcpy(address(s.at), &slice, sizeof slice);  // link from the full slice
    }
    s.at = slice;
    s.left = static_cast<uint16_t>(payload(level));
    s.level = static_cast<uint8_t>(level);
  }

  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  uint64_t used_ = 0;  // address of the first free byte
};

// One posting of a term being merged: its field, its new document id and
// its encoded tf and positions [data, end).
struct MergedPosting {
  FieldId field;
  DocId doc;
  const uint8_t* data;
  const uint8_t* end;
};

// Lays out one term with `postings`, which are in (field, document) order.
void lay_out_term(std::string_view text, std::span<const MergedPosting> postings,
                  IndexLayout& layout) {
  layout.begin_term(text);
  FieldId current = kNoId;
  for (const MergedPosting& p : postings) {
    if (p.field != current) {
      layout.begin_group(p.field);
      current = p.field;
    }
    layout.add_posting(p.doc, std::span<const uint8_t>(p.data, p.end));
  }
  layout.end_term();
}

}  // namespace

struct SearchIndexBuilder::State {
  // The restored index, shared and never changed, and what became of each
  // of its documents.
  std::shared_ptr<const SearchIndex> base;
  std::vector<uint8_t> base_flags;
  // Set by every removal of postings. The build then also drops base terms
  // left without postings, which a restored index from crafted bytes may
  // hold from the start, as removing postings from every term would.
  bool postings_removed = false;

  // Documents added to this builder, one version per add.
  struct Version {
    uint64_t ref_begin, ref_end;  // in version_chars
    uint64_t lengths_begin;       // in version_lengths
    uint32_t lengths_count;       // fields declared when added
    uint8_t flags;
    double boost;
    uint64_t postings = 0;        // its postings and their encoded bytes
    uint64_t posting_bytes = 0;
  };
  std::vector<Version> versions;
  std::vector<char> version_chars;
  std::vector<uint64_t> version_lengths;
  TextIdTable refs;  // reference -> its latest version

  // Terms of the added documents and, per term, its postings in add order
  // as one stream of: varint(version - the term's previous version),
  // varint(field), varint(byte size), the encoded tf and positions.
  std::vector<char> term_chars;
  std::vector<uint64_t> term_offsets{0};
  TextIdTable terms;
  // Per term.
  std::vector<SlicePool::Stream> streams;
  // Field groups of the added terms, an upper bound (exact with fewer than
  // 8 fields and no removals), so that the index's groups are sized once.
  uint64_t groups = 0;
  SlicePool pool;

  // Scratch of add_document, kept to reuse its memory.
  std::vector<uint64_t> occurrences;
  std::vector<TokenPosition> positions;       // per token of the field
  std::vector<TokenPosition> term_positions;  // per occurrence of one term
  std::vector<uint8_t> encoded;               // one posting

  std::string_view version_ref(uint32_t v) const {
    const Version& x = versions[v];
    return std::string_view(version_chars.data() + x.ref_begin, x.ref_end - x.ref_begin);
  }
  std::string_view term_text(uint32_t t) const {
    return std::string_view(term_chars.data() + term_offsets[t],
                            term_offsets[t + 1] - term_offsets[t]);
  }

  // The live version of `reference`: an added one, a base document, or none.
  struct Live {
    enum Kind { kNone, kBase, kAdded } kind = kNone;
    uint32_t id = 0;
  };
  Live find_live(std::string_view reference) const {
    uint32_t v = refs.find(reference, [this](uint32_t i) { return version_ref(i); });
    if (v != kNoId) {
      // A known reference whose latest version is gone has no live base
      // document either: adding over a base document marks it gone.
      if (versions[v].flags & kDocGone) return {};
      return {Live::kAdded, v};
    }
    if (base) {
      if (auto d = base->find_document(reference); d && !(base_flags[*d] & kDocGone)) {
        return {Live::kBase, *d};
      }
    }
    return {};
  }

  void set_flags(Live live, uint8_t flags) {
    if (live.kind == Live::kAdded) versions[live.id].flags |= flags;
    if (live.kind == Live::kBase) base_flags[live.id] |= flags;
  }

  // The steps of `build`, in order: the documents are renumbered in
  // reference order, then the terms are merged in text order; both are laid
  // out as they come.
  struct Renumbering {
    std::vector<DocId> base_doc;     // per base row: its new id, or kNoId
    std::vector<DocId> version_doc;  // per version: its new id, or kNoId
  };
  Renumbering renumber_documents(std::span<const FieldDecl> fields, IndexLayout& layout) const;
  void merge_terms(const Renumbering& ids, IndexLayout& layout) const;

  // What merge_terms reuses from term to term.
  struct MergeScratch {
    std::vector<MergedPosting> entries;
    // The added postings of one term, read out of its stream.
    struct Added {
      FieldId field;
      DocId doc;
      uint64_t begin, end;  // in term_bytes
    };
    std::vector<Added> added_postings;
    std::vector<uint8_t> term_bytes;
  };
  // Appends the live postings of base term `t` to scratch.entries.
  void collect_base_postings(TermId t, const Renumbering& ids, MergeScratch& scratch) const;
  // Appends the live postings of added term `t` to scratch.entries and
  // sorts the entries by (field, document) if they are not in that order.
  void collect_added_postings(uint32_t t, std::span<const DocId> posting_doc,
                              MergeScratch& scratch) const;
};

SearchIndexBuilder::SearchIndexBuilder(LanguageHandle language)
    : language_(std::move(language)), state_(std::make_unique<State>()) {}

SearchIndexBuilder::SearchIndexBuilder(SearchIndexBuilder&&) noexcept = default;
SearchIndexBuilder& SearchIndexBuilder::operator=(SearchIndexBuilder&&) noexcept = default;
SearchIndexBuilder::~SearchIndexBuilder() = default;

SearchIndexBuilder SearchIndexBuilder::restore(std::shared_ptr<const SearchIndex> index) {
  SearchIndexBuilder b(index->language());
  for (FieldId f = 0; f < index->field_count(); ++f) {
    b.fields_.push_back(FieldDecl{std::string(index->field_name(f)), index->field_boost(f)});
  }
  b.document_count_ = index->document_count();
  b.k1_ = index->k1();
  b.b_ = index->b();
  b.state_->base_flags.assign(index->document_rows(), 0);
  b.state_->base = std::move(index);
  return b;
}

SearchIndexBuilder SearchIndexBuilder::copy() const {
  SearchIndexBuilder c;
  c.ref_field_ = ref_field_;
  c.fields_ = fields_;
  c.language_ = language_;
  c.document_count_ = document_count_;
  c.k1_ = k1_;
  c.b_ = b_;
  c.state_ = std::make_unique<State>(*state_);
  return c;
}

SearchIndexBuilder& SearchIndexBuilder::field(std::string name, double boost) {
  std::string_view t = trim_white_space(name);
  if (t.empty()) internal_fault("field name must not be empty");
  std::string_view separators = language_->separators();
  for (size_t i = 0; i < t.size();) {
    char32_t c = utf8_next(t, i);
    bool separator = unicode::is_white_space(c);
    for (size_t j = 0; !separator && j < separators.size();) {
      separator = utf8_next(separators, j) == c;
    }
    if (separator) {
      internal_fault("field name " + quoted(t) + " contains a separator and is unqueryable");
    }
  }
  const std::string operator_message =
      "field name " + quoted(t) + " contains a query operator and is unqueryable via field:term syntax";
  if (t.find_first_of("\\^~:") != std::string_view::npos) internal_fault(operator_message);
  if (t.front() == '+' || t.front() == '-') internal_fault(operator_message);
  if (t.find('/') != std::string_view::npos) {
    internal_fault("field name " + quoted(t) + " must not contain '/' (breaks FieldRef round-trip)");
  }
  for (const FieldDecl& f : fields_) {
    if (f.name == t) return *this;
  }
  fields_.push_back(FieldDecl{std::string(t), sanitize_boost(boost)});
  return *this;
}

SearchIndexBuilder& SearchIndexBuilder::set_ref_field(std::string name) {
  ref_field_ = std::string(trim_white_space(name));
  return *this;
}

bool SearchIndexBuilder::contains(std::string_view reference) const {
  return state_->find_live(reference).kind != State::Live::kNone;
}

void SearchIndexBuilder::remove_document_postings(std::string_view reference) {
  State& s = *state_;
  s.postings_removed = true;
  s.set_flags(s.find_live(reference), kPostingsGone);
}

bool SearchIndexBuilder::remove_document(std::string_view reference) {
  State& s = *state_;
  State::Live live = s.find_live(reference);
  if (live.kind == State::Live::kNone) return false;
  s.postings_removed = true;
  s.set_flags(live, kDocGone | kPostingsGone);
  if (document_count_ > 0) --document_count_;
  return true;
}

void SearchIndexBuilder::add_document(std::string_view reference,
                                      std::span<const std::string_view> texts, double boost_in) {
  if (reference.empty()) {
    internal_fault("empty document references are rejected at the binding boundary");
  }
  State& s = *state_;
  const double boost = sanitize_boost(boost_in);
  State::Live old = s.find_live(reference);
  if (old.kind != State::Live::kNone) {
    s.postings_removed = true;
    s.set_flags(old, kDocGone | kPostingsGone);
  } else {
    ++document_count_;
  }

  if (s.versions.size() >= kNoId) internal_fault("a builder holds at most 4294967294 additions");
  const uint32_t version = static_cast<uint32_t>(s.versions.size());
  State::Version v;
  v.ref_begin = s.version_chars.size();
  s.version_chars.insert(s.version_chars.end(), reference.begin(), reference.end());
  v.ref_end = s.version_chars.size();
  v.lengths_begin = s.version_lengths.size();
  v.lengths_count = static_cast<uint32_t>(fields_.size());
  v.flags = 0;
  v.boost = boost;
  s.versions.push_back(v);
  auto ref_of = [&s](uint32_t i) { return s.version_ref(i); };
  if (s.refs.find_or_insert(reference, version, ref_of) != version) {
    s.refs.update(reference, version, ref_of);
  }
  s.version_lengths.resize(s.version_lengths.size() + fields_.size(), 0);

  // Per field, term << 32 | token ordinal: one sort groups the occurrences
  // of each term in token order.
  struct FieldSink final : TermSink {
    explicit FieldSink(State& state) : s(state) {}
    void add_term(std::string_view term, TokenPosition position) override {
      if (s.positions.size() >= 0xFFFFFFFFu) internal_fault("a field holds at most 4294967295 tokens");
      const uint32_t fresh = static_cast<uint32_t>(s.term_offsets.size() - 1);
      const uint32_t id =
          s.terms.find_or_insert(term, fresh, [this](uint32_t i) { return s.term_text(i); });
      if (id == fresh) {
        if (fresh == kNoId) internal_fault("a builder holds at most 4294967294 terms");
        s.term_chars.insert(s.term_chars.end(), term.begin(), term.end());
        s.term_offsets.push_back(s.term_chars.size());
        s.streams.emplace_back();
      }
      s.occurrences.push_back((uint64_t{id} << 32) | s.positions.size());
      s.positions.push_back(position);
    }
    State& s;
  };
  std::vector<uint64_t>& occurrences = s.occurrences;
  std::vector<TokenPosition>& positions = s.positions;
  std::vector<TokenPosition>& term_positions = s.term_positions;
  for (FieldId f = 0; f < fields_.size(); ++f) {
    std::string_view text = f < texts.size() ? texts[f] : std::string_view();
    occurrences.clear();
    positions.clear();
    FieldSink sink(s);
    language_->analyze(text, sink);
    s.version_lengths[v.lengths_begin + f] = positions.size();
    if (positions.empty()) continue;

    std::sort(occurrences.begin(), occurrences.end());
    for (size_t i = 0; i < occurrences.size();) {
      size_t j = i;
      term_positions.clear();
      const uint32_t term = static_cast<uint32_t>(occurrences[i] >> 32);
      for (; j < occurrences.size() && (occurrences[j] >> 32) == term; ++j) {
        term_positions.push_back(positions[static_cast<uint32_t>(occurrences[j])]);
      }
      std::vector<uint8_t>& encoded = s.encoded;
      encoded.clear();
      posting_code::encode(encoded, static_cast<uint32_t>(j - i), term_positions);
      SlicePool::Stream& ts = s.streams[term];
      uint8_t head[30];
      // The posting itself tells where it ends (posting_code::skip), so
      // its size is not stored.
      uint8_t* end = put_varint(head, version - ts.last_version);
      end = put_varint(end, f);
      s.pool.append(ts, head, static_cast<size_t>(end - head));
      s.pool.append(ts, encoded.data(), encoded.size());
      ts.last_version = version;
      if (f >= 8) {
        ++s.groups;
      } else if (!(ts.fields_below_8 & (1u << f))) {
        ts.fields_below_8 = static_cast<uint8_t>(ts.fields_below_8 | 1u << f);
        ++s.groups;
      }
      State::Version& added = s.versions[version];
      ++added.postings;
      added.posting_bytes += encoded.size();
      i = j;
    }
  }
}

SearchIndexBuilder::State::Renumbering SearchIndexBuilder::State::renumber_documents(
    std::span<const FieldDecl> fields, IndexLayout& layout) const {
  // The live base documents and the live added versions, merged in
  // reference order.
  const SearchIndex* b = base.get();
  std::vector<uint32_t> added;
  for (uint32_t v = 0; v < versions.size(); ++v) {
    if (!(versions[v].flags & kDocGone)) added.push_back(v);
  }
  sort_by_text(added, [this](uint32_t v) { return version_ref(v); });
  const size_t base_rows = b ? b->document_rows() : 0;
  Renumbering ids;
  ids.base_doc.assign(base_rows, kNoId);
  ids.version_doc.assign(versions.size(), kNoId);
  // The document tables are made at their size: grown by doubling, they
  // would keep up to as much room again for as long as the index lives.
  size_t rows = added.size();
  size_t ref_bytes = 0;
  for (size_t d = 0; d < base_rows; ++d) {
    if (base_flags[d] & kDocGone) continue;
    ++rows;
    ref_bytes += b->document_ref(static_cast<DocId>(d)).size();
  }
  for (uint32_t v : added) ref_bytes += versions[v].ref_end - versions[v].ref_begin;
  layout.reserve_documents(rows, ref_bytes);
  std::vector<uint64_t> lengths(fields.size(), 0);
  DocId next = 0;
  size_t a = 0;
  size_t d = 0;
  auto skip_gone_base = [&] {
    while (d < base_rows && (base_flags[d] & kDocGone)) ++d;
  };
  skip_gone_base();
  while (d < base_rows || a < added.size()) {
    bool take_base = d < base_rows && (a == added.size() || b->document_ref(static_cast<DocId>(d)) <
                                                                version_ref(added[a]));
    std::fill(lengths.begin(), lengths.end(), 0);
    if (take_base) {
      std::span<const uint64_t> l = b->field_lengths(static_cast<DocId>(d));
      std::copy(l.begin(), l.end(), lengths.begin());
      layout.add_document(b->document_ref(static_cast<DocId>(d)),
                          b->document_boost(static_cast<DocId>(d)), lengths);
      ids.base_doc[d++] = next++;
      skip_gone_base();
    } else {
      const Version& v = versions[added[a]];
      std::copy_n(version_lengths.begin() + static_cast<ptrdiff_t>(v.lengths_begin),
                  v.lengths_count, lengths.begin());
      layout.add_document(version_ref(added[a]), v.boost, lengths);
      ids.version_doc[added[a++]] = next++;
    }
  }
  return ids;
}

void SearchIndexBuilder::State::collect_base_postings(TermId t, const Renumbering& ids,
                                                      MergeScratch& scratch) const {
  IndexLayout::for_each_encoded_posting(
      base->inverted_index(), t,
      [&](FieldId field, DocId old, const uint8_t* begin, const uint8_t* end) {
        if (base_flags[old] & kPostingsGone) return;
        scratch.entries.push_back({field, ids.base_doc[old], begin, end});
      });
}

void SearchIndexBuilder::State::collect_added_postings(uint32_t t,
                                                       std::span<const DocId> posting_doc,
                                                       MergeScratch& scratch) const {
  std::vector<MergedPosting>& entries = scratch.entries;
  std::vector<uint8_t>& term_bytes = scratch.term_bytes;
  size_t from = entries.size();
  scratch.added_postings.clear();
  term_bytes.clear();
  SlicePool::Reader in(pool, streams[t]);
  uint64_t version = 0;
  while (!in.done()) {
    version += in.varint();
    const auto field = static_cast<FieldId>(in.varint());
    const uint64_t begin = term_bytes.size();
    in.copy_posting(term_bytes);
    const uint64_t size = term_bytes.size() - begin;
    if (posting_doc[version] != kNoId) {
      scratch.added_postings.push_back({field, posting_doc[version], begin, begin + size});
    }
  }
  for (const MergeScratch::Added& a : scratch.added_postings) {
    entries.push_back({a.field, a.doc, term_bytes.data() + a.begin, term_bytes.data() + a.end});
  }
  // Base postings come in (field, document) order already, since the
  // renumbering keeps reference order; added ones come in add order, which
  // is often reference order too.
  auto before = [](const MergedPosting& x, const MergedPosting& y) {
    return x.field != y.field ? x.field < y.field : x.doc < y.doc;
  };
  if (entries.size() - from > 0 && !std::is_sorted(entries.begin(), entries.end(), before)) {
    std::sort(entries.begin(), entries.end(), before);
  }
}

void SearchIndexBuilder::State::merge_terms(const Renumbering& ids, IndexLayout& layout) const {
  // Postings of versions whose postings are gone map to no document.
  std::vector<DocId> posting_doc(versions.size(), kNoId);
  uint64_t live_postings = 0;
  uint64_t live_bytes = 0;
  for (size_t v = 0; v < versions.size(); ++v) {
    if (versions[v].flags & kPostingsGone) continue;
    posting_doc[v] = ids.version_doc[v];
    live_postings += versions[v].postings;
    live_bytes += versions[v].posting_bytes;
  }
  const size_t term_count = term_offsets.size() - 1;
  std::vector<uint32_t> terms(term_count);
  std::iota(terms.begin(), terms.end(), 0);
  sort_by_text(terms, [this](uint32_t t) { return term_text(t); });

  const InvertedIndex* base_terms = base ? &base->inverted_index() : nullptr;
  const size_t base_term_count = base_terms ? base_terms->term_count() : 0;
  layout.reserve_postings(live_postings + (base_terms ? base_terms->posting_count() : 0),
                          live_bytes + (base_terms ? base_terms->data_bytes() : 0));
  // Exact for a fresh build, where every added term has a posting.
  layout.reserve_terms(term_count + base_term_count,
                       term_chars.size() + (base_terms ? base_terms->term_chars_bytes() : 0),
                       groups + (base_terms ? base_terms->group_count() : 0));
  MergeScratch scratch;
  size_t bt = 0;  // next base term
  size_t nt = 0;  // next added term (in text order)
  while (bt < base_term_count || nt < term_count) {
    std::string_view text;
    bool from_base = false;
    bool from_added = false;
    if (nt == term_count) {
      from_base = true;
    } else if (bt == base_term_count) {
      from_added = true;
    } else {
      std::string_view x = base_terms->term_text(static_cast<TermId>(bt));
      std::string_view y = term_text(terms[nt]);
      from_base = x <= y;
      from_added = y <= x;
    }
    scratch.entries.clear();
    if (from_base) {
      const TermId t = static_cast<TermId>(bt++);
      text = base_terms->term_text(t);
      collect_base_postings(t, ids, scratch);
    }
    if (from_added) {
      // Terms come in text order, their streams in add order: fetch the
      // streams of the terms a little ahead while this one is read.
      if (nt + 16 < term_count) __builtin_prefetch(&streams[terms[nt + 16]]);
      if (nt + 8 < term_count) pool.prefetch(streams[terms[nt + 8]]);
      const uint32_t t = terms[nt++];
      text = term_text(t);
      collect_added_postings(t, posting_doc, scratch);
    }
    // A term left without postings disappears; a base term that had none to
    // begin with stays until some removal of postings, which drops them all.
    if (scratch.entries.empty() && (from_added || postings_removed)) continue;
    lay_out_term(text, scratch.entries, layout);
  }
}

std::shared_ptr<const SearchIndex> SearchIndexBuilder::build() && {
  IndexLayout layout;
  {
    std::vector<std::string> names;
    std::vector<double> boosts;
    for (const FieldDecl& f : fields_) {
      names.push_back(f.name);
      boosts.push_back(f.boost);
    }
    layout.set_fields(names, names, std::move(boosts));
  }
  // The builder is spent: each working table goes as soon as its step is
  // done, so that the index grows into the room they leave.
  State& s = *state_;
  s.terms = TextIdTable();
  s.refs = TextIdTable();
  std::vector<uint64_t>().swap(s.occurrences);
  std::vector<TokenPosition>().swap(s.positions);
  std::vector<TokenPosition>().swap(s.term_positions);
  std::vector<uint8_t>().swap(s.encoded);
  const State::Renumbering ids = s.renumber_documents(fields_, layout);
  std::vector<char>().swap(s.version_chars);
  std::vector<uint64_t>().swap(s.version_lengths);
  // What stays for the merge is trimmed now, before the index arrays are
  // reserved beside it.
  s.streams.shrink_to_fit();
  s.term_chars.shrink_to_fit();
  s.term_offsets.shrink_to_fit();
  s.versions.shrink_to_fit();
  s.merge_terms(ids, layout);
  state_.reset();
  return layout.finish(document_count_, k1_, b_, language_);
}

namespace {

// An empty builder with the declarations of a fresh build.
SearchIndexBuilder fresh_builder(std::string ref_field, std::vector<FieldDecl> fields,
                                 LanguageHandle language, double k1, double b) {
  SearchIndexBuilder builder(std::move(language));
  builder.set_ref_field(std::move(ref_field));
  builder.set_k1(sanitize_k1(k1));
  builder.set_b(sanitize_b(b));
  for (FieldDecl& f : fields) builder.field(std::move(f.name), f.boost);
  return builder;
}

}  // namespace

StagedDocuments stage_documents(std::span<const FieldDecl> fields,
                                std::span<const StagedDocument> docs) {
  StagedDocuments store;
  std::vector<std::string_view> texts(fields.size());
  for (const StagedDocument& doc : docs) {
    for (size_t f = 0; f < fields.size(); ++f) {
      auto it = doc.field_texts.find(std::string_view(fields[f].name));
      texts[f] = it == doc.field_texts.end() ? std::string_view() : std::string_view(it->second);
    }
    store.stage(doc.reference, texts, doc.boost);
  }
  return store;
}

std::shared_ptr<const SearchIndex> build_fresh_index(std::string ref_field,
                                                     std::vector<FieldDecl> fields,
                                                     LanguageHandle language,
                                                     const StagedDocuments& staged, double k1,
                                                     double b) {
  SearchIndexBuilder builder =
      fresh_builder(std::move(ref_field), std::move(fields), std::move(language), k1, b);
  staged.for_each([&builder](std::string_view reference, std::span<const std::string_view> texts,
                             double boost) { builder.add_document(reference, texts, boost); });
  return std::move(builder).build();
}

std::shared_ptr<const SearchIndex> build_incremental_index(const SearchIndexBuilder& restored,
                                                           const StagedDocuments& staged) {
  SearchIndexBuilder copy = restored.copy();
  staged.for_each([&copy](std::string_view reference, std::span<const std::string_view> texts,
                          double boost) { copy.add_document(reference, texts, boost); });
  return std::move(copy).build();
}

}  // namespace tesk
