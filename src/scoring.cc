// BM25 arithmetic and the scoring pass of one clause. A clause's posting
// lists (one per term and field) are each in ascending document id, so its
// documents are found without a hash map: document at a time by a merge
// that visits every document once (a scan of few cursors, blocks sorted by
// counting for many), or, for clauses of many lists and postings, term at a
// time into arrays indexed by document id. Either way
// each document receives its parts in term-then-field order; only the sums
// of alternative foldings are kept in a small table per document.
#include "scoring.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

#include "fault.h"
#include "hash.h"
#include "posting_codec.h"
#include "score_params.h"
#include "stamped_table.h"

namespace tesk {

Bm25Params effective_bm25_params(double k1, double b) {
  Bm25Params p;
  p.k1 = sanitize_k1(k1);
  p.b = sanitize_b(b);
  p.k1_plus_1 = p.k1 + 1.0;
  p.one_minus_b = 1.0 - p.b;
  return p;
}

double inverse_document_frequency(uint64_t df, uint64_t n) {
  const uint64_t d = std::min(df, n);
  const double nf = static_cast<double>(n);
  const double df_f = static_cast<double>(d);
  return std::log(std::fabs(((nf - df_f) + 0.5) / (df_f + 0.5)) + 1.0);
}

namespace {

// A non-negative value as mantissa x 2^exponent, the mantissa in [0.5, 1)
// (or 0): products and quotients of doubles without overflow or underflow.
struct Wide {
  double mantissa;
  int64_t exponent;
};

Wide wide(double x) {
  int e = 0;
  const double m = std::frexp(x, &e);
  return Wide{m, m == 0.0 ? 0 : e};
}

Wide normalized(double m, int64_t e) {
  Wide w = wide(m);
  w.exponent += w.mantissa == 0.0 ? 0 : e;
  return w;
}

Wide times(Wide a, Wide b) { return normalized(a.mantissa * b.mantissa, a.exponent + b.exponent); }

Wide over(Wide a, Wide b) { return normalized(a.mantissa / b.mantissa, a.exponent - b.exponent); }

Wide plus(Wide a, Wide b) {
  if (a.mantissa == 0.0) return b;
  if (b.mantissa == 0.0) return a;
  if (a.exponent < b.exponent) std::swap(a, b);
  // A term more than 64 binary places smaller does not show in the sum.
  const int64_t gap = std::min<int64_t>(a.exponent - b.exponent, 64);
  return normalized(a.mantissa + std::ldexp(b.mantissa, static_cast<int>(-gap)), a.exponent);
}

double value(Wide w) {
  if (w.mantissa == 0.0) return 0.0;
  const int64_t e = std::clamp<int64_t>(w.exponent, -4000, 4000);  // beyond either end anyway
  return std::ldexp(w.mantissa, static_cast<int>(e));
}

}  // namespace

double bm25_raw_unbounded(double t, double dl, double avg, double idf, double field_boost,
                          double doc_boost, const Bm25Params& params) {
  const Wide tf = wide(t);
  const Wide length = plus(wide(params.one_minus_b), times(over(wide(dl), wide(avg)), wide(params.b)));
  const Wide numerator = times(wide(idf), times(wide(params.k1_plus_1), tf));
  const Wide denominator = plus(times(wide(params.k1), length), tf);
  return value(times(wide(doc_boost), times(wide(field_boost), over(numerator, denominator))));
}

namespace {

// Appends a part of `doc` to `scored`, unless the meter cannot spare the
// memory for them any more: then they are dropped.
void add_scored(ScoredParts& scored, DocId doc, double part) {
  if (scored.dropped) return;
  std::vector<ScoredParts::Part>& parts = scored.parts;
  if (parts.size() == parts.capacity()) {
    const size_t grown = std::max<size_t>(16, 2 * parts.capacity());
    if (!scored.held.hold_if_spare(bytes_of<ScoredParts::Part>(grown), true)) {
      scored.dropped = true;
      parts = std::vector<ScoredParts::Part>();
      scored.held.hold(0);
      return;
    }
    parts.reserve(grown);
  }
  parts.push_back(ScoredParts::Part{doc, part});
}

// One posting list of the clause: a term in a field, read from the index or
// from its kept parts. Small, since a clause may read one per term of a long
// run.
struct Cursor {
  const DocId* doc;
  const DocId* end;
  const DocId* first;   // the first document: a posting's place is doc - first
  const uint8_t* data;  // the encoded posting of *doc; null where kept parts are read
  SharedLists::Kept* kept;  // the parts read, or kept while the list is read; or null
  uint32_t list;  // FieldPostings::list_id (below 2^32: see ClauseList)
  uint32_t term;  // index into the clause's terms
  FieldId field;
  bool record;      // false when an earlier clause recorded these postings
  bool reads_kept;  // `kept` holds the parts read

  uint32_t ordinal() const { return static_cast<uint32_t>(doc - first); }

  // To the next posting.
  [[gnu::always_inline]] void advance() {
    ++doc;
    if (data != nullptr) data = posting_code::skip(data);
  }

  // Moves to the first posting whose document is not below `doc`: decoding
  // forward over a few postings, a jump through the index's offsets over
  // many.
  void skip_to(DocId doc, const InvertedIndex& index) {
    constexpr ptrdiff_t kStepMax = 8;
    const DocId* target = gallop_lower_bound(this->doc, end, doc);
    if (data == nullptr || target - this->doc <= kStepMax) {
      while (this->doc != target) advance();
    } else {
      this->doc = target;
      if (target != end) data = index.list(list).at(static_cast<size_t>(target - first)).data();
    }
  }
};

// The term frequency of the encoded posting at `data`.
uint32_t tf_of(const uint8_t* data) { return static_cast<uint32_t>(get_varint(data) >> 2); }

// The cursors of a clause of few lists that are not at their end, scanned
// for the one at the smallest document (the lowest cursor index among
// those at it), so that the cursors at one document come out in
// term-then-field order, the order of the parts.
class CursorQueue {
 public:
  explicit CursorQueue(std::vector<Cursor>& cursors) : cursors_(cursors) {
    // A list's kept parts may be empty: its first clause passed over every
    // posting (prohibited or outside the required documents).
    live_.reserve(cursors.size());
    for (uint32_t i = 0; i < cursors.size(); ++i) {
      if (cursors[i].doc != cursors[i].end) live_.push_back(i);
    }
    find_top();
  }

  bool empty() const { return live_.empty(); }
  Cursor& top() { return cursors_[live_[top_]]; }

  // Puts the top cursor back in its place after it moved forward, or drops
  // it at its end.
  void top_moved() {
    // Erasing keeps `live_` ascending, so the scan's first minimum is the
    // lowest cursor index among those at the smallest document.
    if (top().doc == top().end) live_.erase(live_.begin() + static_cast<ptrdiff_t>(top_));
    find_top();
  }

 private:
  void find_top() {
    top_ = 0;
    if (live_.empty()) return;
    DocId best = *cursors_[live_[0]].doc;
    for (size_t i = 1; i < live_.size(); ++i) {
      const DocId d = *cursors_[live_[i]].doc;
      if (d < best) {
        best = d;
        top_ = i;
      }
    }
  }

  std::vector<Cursor>& cursors_;
  std::vector<uint32_t> live_;  // cursor indices, ascending
  size_t top_ = 0;              // into live_
};

// The cursor at the start of `l`, marking its postings recorded: on its
// kept parts where another clause kept them, and the meter leaves `reserve`
// bytes beside them.
Cursor open_cursor(const InvertedIndex& index, const ClauseList& l, SearchState& state,
                   uint64_t reserve) {
  const FieldPostings postings = index.list(l.list);
  std::span<const DocId> docs = postings.documents();
  Cursor c{docs.data(),     docs.data() + docs.size(), docs.data(), postings.begin().data(),
           nullptr,         l.list,                    l.term,      postings.field(),
           state.recorded.mark(l.list), false};
  if (state.shared != nullptr) {
    // Parts are kept of the documents scored: none outside the required ones.
    const uint64_t most = state.required ? std::min(docs.size(), state.required->size())
                                         : docs.size();
    c.kept = state.shared->open(l.list, docs.size(), most, reserve, c.reads_kept);
    if (c.reads_kept) {
      c.doc = c.first = c.kept->docs.data();
      c.end = c.doc + c.kept->docs.size();
      c.data = nullptr;
    }
  }
  return c;
}

void close_cursor(SearchState& state, const Cursor& c) {
  if (c.kept != nullptr) state.shared->close(*c.kept, c.list, c.reads_kept);
}

bool open_cursors(const InvertedIndex& index, const ClauseLists& lists, SearchState& state,
                  uint64_t reserve, std::vector<Cursor>& cursors, HeldMemory& held) {
  if (!reserve_held(cursors, lists.lists.size(), held)) return false;
  for (const ClauseList& l : lists.lists) {
    cursors.push_back(open_cursor(index, l, state, reserve));
  }
  return true;
}

// The steps of reading postings in a merge: one a posting of the index, a
// fraction of one a kept part, which spares its decoding but not the
// merge's own steps: `kept_per_posting` kept parts a posting.
class ReadSteps {
 public:
  ReadSteps(MeteredSteps& steps, uint64_t kept_per_posting)
      : steps_(steps), kept_per_posting_(kept_per_posting) {}
  [[gnu::always_inline]] bool step(const Cursor& c) {
    if (!c.reads_kept) return steps_.step();
    return ++kept_ % kept_per_posting_ != 0 || steps_.step();
  }

 private:
  MeteredSteps& steps_;
  const uint64_t kept_per_posting_;
  uint64_t kept_ = 0;
};

// Merging a few lists, a kept part read costs half a posting; merging many
// (their blocks gathered and ordered), a whole one.
constexpr uint64_t kFewListsKeptPerPosting = 2;
constexpr uint64_t kManyListsKeptPerPosting = 1;

// Whether `doc` is one of the search's excluded documents.
bool is_excluded(const SearchState& state, DocId doc) {
  return state.excluded != nullptr && (((*state.excluded)[doc / 64] >> (doc % 64)) & 1);
}

// Up to this many posting lists a clause merges its documents by scanning
// its cursors; beyond, a scan costs too much per posting.
constexpr size_t kMergeScanMax = 8;

// Above this many posting lists a clause with many postings is scored term
// at a time through the slots instead of document at a time, which costs
// more per posting (wildcards such as "*" or "a*"). Making the slots costs a
// pass over every document, so a clause needs at least one posting per
// kDocumentsPerPosting documents to use them.
constexpr size_t kMergeMaxLists = 32;
constexpr size_t kDocumentsPerPosting = 16;

// A clause merges its documents into the ascending score list, at the cost
// of a pass over that list, while the list holds at most this many entries
// per posting of the clause; beyond, it finds its documents through
// `slot_of`, so that many small clauses cost their postings and not the
// documents gathered before them.
constexpr size_t kMergeEntriesPerPosting = 8;

// A posting gathered by a block of the many-lists merge: its document, its
// cursor, its place in the cursor's list and its encoded data.
struct Waiting {
  DocId doc;
  uint32_t cursor;
  uint32_t ordinal;
  const uint8_t* data;
};

// A block of the many-lists merge gathers some quarter megabyte of
// postings, and at most twice that, unless they are all of one document.
constexpr uint64_t kBlockPostings = (uint64_t{1} << 18) / sizeof(Waiting);
constexpr uint64_t kBlockPostingsMax = 2 * kBlockPostings;

// What the many-lists merge holds for its cursors: the chain of each block
// of documents and of each cursor, the cursors live in a block, and with
// allowed documents each cursor's place among them.
uint64_t merge_cursors_bytes(uint64_t cursors, uint64_t blocks, bool allowed) {
  return bytes_of<uint32_t>(saturating_add(2 * cursors, blocks)) +
         (allowed ? bytes_of<const DocId*>(cursors) : 0);
}

// And for a block of `postings` over `documents` documents at most: the
// postings gathered, ordered by a counting sort or sorted through a buffer
// (never both), and the counts of the sort.
uint64_t merge_block_bytes(uint64_t postings, uint64_t documents) {
  return 3 * bytes_of<Waiting>(postings) + bytes_of<uint32_t>(documents + 1);
}

// How many postings of a list ahead the scoring asks for document data.
constexpr ptrdiff_t kPrefetchAhead = 8;

// The rounded BM25 part of one posting, the same in every clause: a
// clause's part is (phrase factor x clause boost) x this, the factor and
// boost applied after the rounding.
[[gnu::always_inline]] inline double posting_bm25(const SearchIndex& index,
                                                  const Bm25Params& params,
                                                  const ExpandedTerm& term, FieldId field,
                                                  DocId doc, uint32_t tf) {
  const double dl = static_cast<double>(index.field_length(doc, field));
  return bm25_part(tf, dl, index.average_field_length(field), term.idf, index.field_boost(field),
                   index.document_boost(doc), params);
}

// The rounded BM25 part of the cursor's posting of `doc` at `ordinal`: kept,
// or made (and kept where the cursor keeps them).
[[gnu::always_inline]] inline double cursor_bm25(const SearchIndex& index, const Bm25Params& params,
                                                 const ExpandedTerm& term, SearchState& state,
                                                 const Cursor& c, const uint8_t* data,
                                                 uint32_t ordinal, DocId doc) {
  if (c.reads_kept) return c.kept->parts[ordinal];
  const double bm25 = posting_bm25(index, params, term, c.field, doc, tf_of(data));
  if (c.kept != nullptr) state.shared->keep(*c.kept, doc, bm25);
  return bm25;
}

// The alternatives of one document: per field, group and variant the sum of
// its parts, and per field and group the largest of those sums, added once
// to the document's score. A document's first few sums and groups are found
// by a scan, the rest through tables, so that a document of many
// alternatives costs its parts, not their square, and one of a few costs no
// hashing; the groups are added in the order of their first part, as they
// arrived.
class VariantSums {
 public:
  explicit VariantSums(WorkMeter* meter) : held_(meter) {}

  // Adds a part; false (nothing added) once the meter cannot hold the room
  // for it.
  [[nodiscard]] bool add(FieldId field, const TermVariant& variant, double part) {
    const Key key{variant.group, variant.variant, field};
    if (Entry* e = find_sum(key)) {
      e->sum += part;
      return true;
    }
    if (!room()) return false;
    const Key group{variant.group, 0, field};
    uint32_t g = find_group(group);
    if (g == kNone) {
      g = static_cast<uint32_t>(best_.size());
      best_.push_back(0.0);
      group_keys_.push_back(GroupKey{group, g});
      if (indexed_) groups_.put(group, g);
    }
    entries_.push_back(Entry{key, g, part});
    if (indexed_) {
      sums_.put(key, static_cast<uint32_t>(entries_.size() - 1));
    } else if (entries_.size() >= kScanned) {
      index_all();
    }
    return true;
  }

  // The part of a term that is alone in its group (the only term of the
  // clause there): its group's sum is the part, so it needs no table. Its
  // group still counts in the order of first parts.
  [[nodiscard]] bool add_solo(double part) {
    if (!room()) return false;
    best_.push_back(std::max(0.0, part));
    return true;
  }

  // group_best: each group's largest sum (from 0.0), added to `score` in
  // order (and to `scored`, as parts of `doc`); then empty for the next
  // document.
  [[gnu::always_inline]] void add_best_to(double& score, ScoredParts* scored, DocId doc) {
    if (best_.empty()) return;
    add_best_of_groups(score, scored, doc);
  }

 private:
  void add_best_of_groups(double& score, ScoredParts* scored, DocId doc) {
    for (const Entry& e : entries_) best_[e.group] = std::max(best_[e.group], e.sum);
    for (double b : best_) {
      score += b;
      if (scored) add_scored(*scored, doc, b);
    }
    clear();
  }

 public:
  void clear() {
    sums_.clear();
    groups_.clear();
    entries_.clear();
    group_keys_.clear();
    best_.clear();
    indexed_ = false;
  }

 private:
  // Variant 0 of a group's key stands for the group (their tables differ).
  struct Key {
    uint64_t group;
    uint64_t variant;
    uint64_t field;
    friend bool operator==(const Key&, const Key&) = default;
  };
  class KeyHash {
   public:
    size_t operator()(const Key& k) const {
      return static_cast<size_t>(siphash13(keys_, &k, sizeof k));
    }

   private:
    HashKeys keys_ = next_hash_keys();
  };
  struct Entry {
    Key key;
    uint32_t group;  // into best_
    double sum;
  };
  static constexpr uint32_t kNone = static_cast<uint32_t>(-1);
  // Up to this many sums a scan finds them faster than a keyed hash.
  static constexpr size_t kScanned = 8;

  // Room for one more part of the document at hand, held before any of
  // the vectors or tables grows: what they take, and what those that may
  // grow next make beside their old room. What was held stays for the next
  // documents, as the room does.
  bool room() {
    auto vector_growth = [](const auto& v) -> uint64_t {
      using T = typename std::decay_t<decltype(v)>::value_type;
      return v.size() < v.capacity() ? 0 : std::max<uint64_t>(1, 2 * v.capacity()) * sizeof(T);
    };
    const uint64_t now = entries_.capacity() * sizeof(Entry) +
                         group_keys_.capacity() * sizeof(GroupKey) +
                         best_.capacity() * sizeof(double) + sums_.bytes() + groups_.bytes();
    const uint64_t growth = vector_growth(entries_) + vector_growth(group_keys_) +
                            vector_growth(best_) + sums_.growth_bytes() + groups_.growth_bytes();
    if (now + growth <= held_.held()) return true;
    // A quarter more, so that the meter is not asked at every part.
    return held_.hold(now + growth + (now + growth) / 4);
  }

  Entry* find_sum(const Key& key) {
    if (indexed_) {
      const uint32_t* i = sums_.find(key);
      return i ? &entries_[*i] : nullptr;
    }
    for (Entry& e : entries_) {
      if (e.key == key) return &e;
    }
    return nullptr;
  }

  uint32_t find_group(const Key& group) {
    if (indexed_) {
      const uint32_t* g = groups_.find(group);
      return g ? *g : kNone;
    }
    for (const GroupKey& k : group_keys_) {
      if (k.key == group) return k.best;
    }
    return kNone;
  }

  void index_all() {
    indexed_ = true;
    for (uint32_t i = 0; i < entries_.size(); ++i) sums_.put(entries_[i].key, i);
    for (const GroupKey& k : group_keys_) groups_.put(k.key, k.best);
  }

  StampedTable<Key, uint32_t, KeyHash> sums_;    // into entries_, once indexed
  StampedTable<Key, uint32_t, KeyHash> groups_;  // into best_, once indexed
  // A group that other parts may join, and its place in best_.
  struct GroupKey {
    Key key;
    uint32_t best;
  };
  std::vector<Entry> entries_;         // the sums in order of their first part
  std::vector<GroupKey> group_keys_;  // per group but the solo ones, in that order
  std::vector<double> best_;           // per group, in order of its first part
  bool indexed_ = false;
  HeldMemory held_;

 public:
  // What a part takes at most, where the vectors and tables are at their
  // largest for the parts they hold: its sum, group and best sum (vectors
  // twice as large as what they hold, their old room beside the new while
  // they grow) and a slot in each table (at most half full, doubled the
  // same way).
  static constexpr uint64_t part_bytes() {
    using Table = StampedTable<Key, uint32_t, KeyHash>;
    return 3 * (sizeof(Entry) + sizeof(GroupKey) + sizeof(double)) +
           2 * 3 * 2 * Table::kSlotBytes;
  }
};

// From now on the scores are found through `slot_of` (and stay in order of
// arrival until `order_scores`).
// False once the meter ran out.
bool use_slots(const SearchIndex& index, SearchState& state) {
  if (!state.slot_of.empty()) return true;
  if (state.meter && !state.meter->charge(WorkMeter::kPostings, slots_charge(index))) return false;
  if (!state.held.add(bytes_of<uint32_t>(index.document_rows()))) return false;
  state.slot_of.assign(index.document_rows(), SearchState::kNoSlot);
  for (size_t i = 0; i < state.scores.size(); ++i) {
    state.slot_of[state.scores[i].doc] = static_cast<uint32_t>(i);
  }
  return true;
}

// With the slots in use: the index of `doc`'s entry, made (and appended)
// when it has none.
// REQUIRES: room for the entry was reserved (reserve_entries).
uint32_t entry_slot(SearchState& state, DocId doc) {
  uint32_t& slot = state.slot_of[doc];
  if (slot == SearchState::kNoSlot) {
    slot = static_cast<uint32_t>(state.scores.size());
    state.scores.push_back(DocScore{doc});
  }
  return slot;
}

// With the slots in use: room for `more` entries, held from the meter and
// grown geometrically (at most one entry a document); false once the meter
// ran out.
bool reserve_entries(const SearchIndex& index, SearchState& state, uint64_t more) {
  std::vector<DocScore>& scores = state.scores;
  const uint64_t wanted = std::min<uint64_t>(scores.size() + more, index.document_rows());
  if (scores.capacity() >= wanted) return true;
  const uint64_t grown = std::min<uint64_t>(std::max<uint64_t>(wanted, 2 * scores.capacity()),
                                            index.document_rows());
  return reserve_held(scores, grown, state.scores_held);
}

// With the slots in use: asks for `doc`'s entry, if it has one. Entries come
// in order of arrival, so without this nearly every add misses the cache.
void prefetch_entry(const SearchState& state, DocId doc) {
  const uint32_t slot = state.slot_of[doc];
  if (slot != SearchState::kNoSlot) __builtin_prefetch(&state.scores[slot]);
}

// Records that the posting at `ordinal` of the cursor's list occurred in the
// document of `entry`, unless an earlier clause recorded these postings.
void add_record(SearchState& state, const Cursor& c, uint32_t ordinal, DocScore& entry) {
  if (!c.record || state.records_dropped) return;
  // A record's place is in the list: a cursor on kept parts (whose places
  // are in the kept subset) reads a list an earlier clause recorded.
  if (c.reads_kept) [[unlikely]] internal_fault("a record made from kept parts");
  // A chunk at a time, while the records may still be for nothing.
  if (state.records_spare && (state.matches.size() & (MatchRecords::kChunk - 1)) == 0)
      [[unlikely]] {
    const uint64_t bytes =
        state.matches.allocated_bytes() + MatchRecords::kChunk * sizeof(MatchRecord);
    if (!state.records_held.hold_if_spare(bytes)) {
      state.drop_records();
      return;
    }
  }
  state.matches.push_back(
      MatchRecord{c.list, ordinal, entry.last_match});
  entry.last_match = static_cast<uint32_t>(state.matches.size() - 1);
}

// What one clause's scoring needs besides its lists.
struct ClauseScoring {
  const SearchIndex& index;
  const Bm25Params& params;
  std::span<const ExpandedTerm> terms;
  double boost;
  const std::vector<DocId>* allowed;
  SearchState& state;
  std::vector<DocId>* clause_documents;
  WorkMeter* meter;
  ScoredParts* scored;
};

// The scores of one clause's documents, visited in ascending order: each
// document's entry is taken (from the slots, or merged into a new ascending
// list), receives its parts posting by posting, and is put back.
class DocumentScores {
 public:
  DocumentScores(const ClauseScoring& c, std::span<const PhraseConstraint> constraints,
                 PhraseCache& cache, MeteredSteps& steps)
      : c_(c),
        constraints_(constraints),
        cache_(cache),
        steps_(steps),
        in_place_(!c.state.slot_of.empty()),
        old_(c.state.scores),
        merged_held_(c.meter),
        variant_sums_(c.meter) {}

  // Room for the entries of `postings` more; false once the meter ran out.
  bool reserve(size_t postings) {
    if (in_place_) return reserve_entries(c_.index, c_.state, postings);
    // At most an entry a document.
    return reserve_held(
        merged_, std::min<uint64_t>(old_.size() + postings, c_.index.document_rows()),
        merged_held_);
  }

  bool in_place() const { return in_place_; }

  // The entry of `doc`, which comes after every document before it. (This
  // and the next two run once per document or posting: inlined into both
  // merges.)
  [[gnu::always_inline]] DocScore begin(DocId doc) {
    DocScore entry{doc};
    if (in_place_) {
      slot_ = entry_slot(c_.state, doc);
      return c_.state.scores[slot_];
    }
    while (o_ < old_.size() && old_[o_].doc < doc) merged_.push_back(old_[o_++]);
    if (o_ < old_.size() && old_[o_].doc == doc) entry = old_[o_++];
    return entry;
  }

  // Adds the part of the cursor's posting at `ordinal` (encoded at `data`,
  // unless its parts are kept) to `entry` and records its match; false once
  // the meter ran out.
  [[gnu::always_inline]] bool add(DocScore& entry, const Cursor& cursor, const uint8_t* data,
                                  uint32_t ordinal) {
    const DocId doc = entry.doc;
    const ExpandedTerm& term = c_.terms[cursor.term];
    double factor = 1.0;
    if (!constraints_.empty()) {
      factor = phrase_factor(constraints_, cache_, term.term, cursor.field, doc,
                             c_.index.inverted_index(), c_.meter);
      if (c_.meter && c_.meter->exhausted()) return false;
    }
    const double part = weighted_part(
        factor * c_.boost,
        cursor_bm25(c_.index, c_.params, term, c_.state, cursor, data, ordinal, doc));
    if (term.variant) {
      if (term.solo) {
        if (!variant_sums_.add_solo(part)) return false;
      } else {
        if (!term.alone && !steps_.step(kVariantPartPostings)) return false;
        if (!variant_sums_.add(cursor.field, *term.variant, part)) return false;
      }
    } else {
      entry.score += part;
      if (c_.scored) add_scored(*c_.scored, doc, part);
    }
    add_record(c_.state, cursor, ordinal, entry);
    return true;
  }

  // Puts the entry back, with its alternatives' best sums.
  [[gnu::always_inline]] void end(DocScore entry) {
    variant_sums_.add_best_to(entry.score, c_.scored, entry.doc);
    if (in_place_) {
      c_.state.scores[slot_] = entry;
    } else {
      merged_.push_back(entry);
    }
    if (c_.clause_documents) c_.clause_documents->push_back(entry.doc);
  }

  // After the last document.
  void finish() {
    if (in_place_) return;
    merged_.insert(merged_.end(), old_.begin() + static_cast<ptrdiff_t>(o_), old_.end());
    c_.state.scores = std::move(merged_);
    // The old list is freed: what the merged one holds passes to the scores.
    const uint64_t bytes = merged_held_.held();
    merged_held_.hold(0);
    c_.state.scores_held.hold(bytes);
  }

 private:
  const ClauseScoring& c_;
  std::span<const PhraseConstraint> constraints_;
  PhraseCache& cache_;
  MeteredSteps& steps_;
  const bool in_place_;
  const std::vector<DocScore>& old_;
  std::vector<DocScore> merged_;
  HeldMemory merged_held_;
  size_t o_ = 0;
  uint32_t slot_ = SearchState::kNoSlot;
  VariantSums variant_sums_;
};

// Document at a time over a few lists: the cursors are scanned for the
// smallest document, so each document is visited once with all of its
// postings in term-then-field order. False once the meter ran out.
bool merge_few_lists(const ClauseScoring& c, std::vector<Cursor>& cursors, DocumentScores& scores,
                     MeteredSteps& steps) {
  ReadSteps reads(steps, kFewListsKeptPerPosting);
  const SearchIndex& index = c.index;
  const std::vector<DocId>* allowed = c.allowed;
  CursorQueue queue(cursors);
  // Into *allowed: the clause's documents ascend, so the next allowed one
  // is found by galloping on from the last.
  const DocId* next_allowed = allowed ? allowed->data() : nullptr;
  const DocId* const allowed_end = allowed ? allowed->data() + allowed->size() : nullptr;
  while (!queue.empty()) {
    const DocId doc = *queue.top().doc;
    if (is_excluded(c.state, doc)) {
      // No hit can hold it: its postings are passed over, unscored.
      while (!queue.empty() && *queue.top().doc == doc) {
        if (!steps.step()) return false;
        queue.top().advance();
        queue.top_moved();
      }
      continue;
    }
    if (allowed) {
      next_allowed = gallop_lower_bound(next_allowed, allowed_end, doc);
      if (next_allowed == allowed_end) break;  // nothing left to score
      if (*next_allowed != doc) {
        // Step the cursor past every document before the next allowed one
        // without scoring.
        if (!steps.step()) return false;
        queue.top().skip_to(*next_allowed, index.inverted_index());
        queue.top_moved();
        continue;
      }
    }
    DocScore entry = scores.begin(doc);
    while (!queue.empty() && *queue.top().doc == doc) {
      Cursor& cursor = queue.top();
      if (!reads.step(cursor) || !scores.add(entry, cursor, cursor.data, cursor.ordinal())) {
        return false;
      }
      cursor.advance();
      // The lengths and boosts of later documents are far apart in memory,
      // and so are their entries when found through the slots.
      if (cursor.end - cursor.doc > kPrefetchAhead) {
        const DocId later = cursor.doc[kPrefetchAhead];
        index.prefetch_document(later, cursor.field);
        if (scores.in_place()) prefetch_entry(c.state, later);
      }
      queue.top_moved();
    }
    scores.end(entry);
  }
  return true;
}

// Document at a time over many lists, without a heap (whose cost per
// posting grows with the lists): the documents go in blocks of ids, and a
// block's postings, gathered list by list, are put in document order by a
// counting sort that keeps the lists' order within a document. So each
// document is visited once with its postings in term-then-field order, as
// the few-lists merge visits them. False once the meter ran out.
bool merge_many_lists(const ClauseScoring& c, std::vector<Cursor>& cursors, DocumentScores& scores,
                      MeteredSteps& steps, size_t postings) {
  // Blocks of some kBlockPostings postings, so that a block's postings stay
  // few whatever the clause reads.
  const uint64_t rows = c.index.document_rows();
  const uint64_t block = std::clamp<uint64_t>(
      rows * kBlockPostings / std::max<uint64_t>(postings, 1), 64, uint64_t{1} << 16);
  const std::vector<DocId>* allowed = c.allowed;
  const DocId* const allowed_end = allowed ? allowed->data() + allowed->size() : nullptr;
  // The cursors wait in the block of their next document, in a chain per
  // block, so that a block visits only the cursors with a posting in it;
  // a block's cursors are put back in ascending order, so that the postings
  // of a document are gathered in term-then-field order.
  constexpr uint32_t kNone = static_cast<uint32_t>(-1);
  const uint64_t blocks = rows / block + 1;
  HeldMemory held(c.meter);
  if (!held.hold(merge_cursors_bytes(cursors.size(), blocks, allowed != nullptr))) {
    return false;
  }
  std::vector<uint32_t> chain_head(static_cast<size_t>(blocks), kNone);
  std::vector<uint32_t> chain_next(cursors.size(), kNone);
  auto wait = [&](uint32_t i) {
    const size_t b = static_cast<size_t>(*cursors[i].doc / block);
    chain_next[i] = chain_head[b];
    chain_head[b] = i;
  };
  for (uint32_t i = static_cast<uint32_t>(cursors.size()); i-- > 0;) {
    if (cursors[i].doc != cursors[i].end) wait(i);
  }
  std::vector<uint32_t> live;
  live.reserve(cursors.size());
  // Per cursor, its place in *allowed.
  std::vector<const DocId*> next_allowed(allowed ? cursors.size() : 0,
                                         allowed ? allowed->data() : nullptr);
  std::vector<Waiting> gathered;
  std::vector<Waiting> ordered;
  std::vector<uint32_t> bounds;
  HeldMemory gathered_held(c.meter), ordered_held(c.meter), bounds_held(c.meter);
  ReadSteps reads(steps, kManyListsKeptPerPosting);
  DocId hi = 0;
  for (uint64_t b = 0; b < blocks; ++b) {
    live.clear();
    for (uint32_t i = chain_head[b]; i != kNone; i = chain_next[i]) live.push_back(i);
    if (live.empty()) continue;
    std::sort(live.begin(), live.end());
    const uint64_t block_end = std::min<uint64_t>(rows, (b + 1) * block);
    for (uint64_t lo = b * block; lo < block_end && !live.empty(); lo = hi) {
      // Room for every posting of the block, counted first; a block of few
      // documents and many lists is halved until its postings are few again.
      hi = static_cast<DocId>(block_end);
      uint64_t in_block = 0;
      for (;;) {
        // A gallop a cursor, an eighth of a posting.
        if (!steps.step(live.size() / 8 + 1)) return false;
        in_block = 0;
        for (uint32_t i : live) {
          const Cursor& cursor = cursors[i];
          in_block +=
              static_cast<uint64_t>(gallop_lower_bound(cursor.doc, cursor.end, hi) - cursor.doc);
        }
        if (in_block <= kBlockPostingsMax || hi - lo <= 1) break;
        hi = static_cast<DocId>(lo + (hi - lo) / 2);
      }
      gathered.clear();
      if (!reserve_held(gathered, in_block, gathered_held)) return false;
      size_t kept = 0;
      for (uint32_t i : live) {
        Cursor& cursor = cursors[i];
        while (cursor.doc != cursor.end && *cursor.doc < hi) {
          if (is_excluded(c.state, *cursor.doc)) {
            if (!steps.step()) return false;
            cursor.advance();
            continue;
          }
          if (allowed) {
            const DocId*& a = next_allowed[i];
            a = gallop_lower_bound(a, allowed_end, *cursor.doc);
            if (a == allowed_end) {
              cursor.doc = cursor.end;  // nothing left to score
              break;
            }
            if (*a != *cursor.doc) {
              if (!steps.step()) return false;
              cursor.skip_to(*a, c.index.inverted_index());
              continue;
            }
          }
          if (!reads.step(cursor)) return false;
          gathered.push_back(Waiting{*cursor.doc, i, cursor.ordinal(), cursor.data});
          cursor.advance();
        }
        // On in this block, or waiting in the block of its next document.
        if (cursor.doc == cursor.end) continue;
        if (*cursor.doc < block_end) {
          live[kept++] = i;
        } else {
          wait(i);
        }
      }
      live.resize(kept);
      if (gathered.empty()) continue;
      const DocId first = static_cast<DocId>(lo);
      const std::vector<Waiting>* sorted = &ordered;
      if (hi - first == 1) {
        // One document: its postings were gathered in order.
        sorted = &gathered;
      } else if (gathered.size() * 16 < hi - first) {
        // A sparse block: sorting its few postings costs less than counting
        // over every document of the block. The sort takes a buffer of their
        // size.
        HeldMemory buffer(c.meter);
        if (!buffer.hold(bytes_of<Waiting>(gathered.size()))) return false;
        std::stable_sort(gathered.begin(), gathered.end(),
                         [](const Waiting& x, const Waiting& y) { return x.doc < y.doc; });
        sorted = &gathered;
      } else {
        if (!reserve_held(bounds, static_cast<uint64_t>(hi - first) + 1, bounds_held) ||
            !reserve_held(ordered, gathered.size(), ordered_held)) {
          return false;
        }
        bounds.assign(static_cast<size_t>(hi - first) + 1, 0);
        for (const Waiting& w : gathered) ++bounds[w.doc - first + 1];
        for (size_t d = 1; d < bounds.size(); ++d) bounds[d] += bounds[d - 1];
        ordered.resize(gathered.size());
        for (const Waiting& w : gathered) ordered[bounds[w.doc - first]++] = w;
      }
      for (size_t k = 0; k < sorted->size();) {
        const DocId doc = (*sorted)[k].doc;
        DocScore entry = scores.begin(doc);
        for (; k < sorted->size() && (*sorted)[k].doc == doc; ++k) {
          const Waiting& w = (*sorted)[k];
          if (!scores.add(entry, cursors[w.cursor], w.data, w.ordinal)) {
            return false;
          }
        }
        scores.end(entry);
      }
    }
  }
  return true;
}

// Document at a time: each document once, with all of its postings in
// term-then-field order, merged into the ascending score list as it goes.
// False once the meter ran out.
bool merge_clause(const ClauseScoring& c, std::vector<Cursor>& cursors,
                  std::span<const PhraseConstraint> constraints, PhraseCache& cache,
                  size_t postings) {
  MeteredSteps steps(c.meter, WorkMeter::kPostings);
  if (!steps.step(cursors.size())) return false;
  DocumentScores scores(c, constraints, cache, steps);
  if (!scores.reserve(postings)) return false;
  const bool within = cursors.size() <= kMergeScanMax
                          ? merge_few_lists(c, cursors, scores, steps)
                          : merge_many_lists(c, cursors, scores, steps, postings);
  if (!within) return false;
  scores.finish();
  return steps.flush();
}

// A part of an alternative folding scored term at a time, kept until every
// list is read. Small, since a wildcard under two foldings makes one per
// posting: the document's slot, and the list, which names the term and the
// field.
struct VariantRecord {
  uint32_t slot;
  uint32_t list;  // into the clause's lists
  double part;
};

// What grouping `records` parts of alternative foldings among `entries`
// score entries holds beside them: their grouped copy and a count an entry.
uint64_t variant_grouping_bytes(uint64_t records, uint64_t entries) {
  return saturating_add(bytes_of<VariantRecord>(records), bytes_of<uint32_t>(entries + 1));
}

// Term at a time through the search's slots, for clauses of many lists and
// no phrase constraints (the phrase cache expects each document to be
// finished before the next). Parts still reach each document in
// term-then-field order; alternatives are summed after all lists. The
// per-document tables live as long as the search, so each such clause costs
// its postings. False once the meter ran out.
bool accumulate_clause(const ClauseScoring& c, const ClauseLists& lists, size_t postings,
                       uint64_t reserve) {
  const SearchIndex& index = c.index;
  SearchState& state = c.state;
  if (!use_slots(index, state) || !reserve_entries(index, state, postings)) return false;
  const std::vector<uint64_t>* barred = state.excluded;
  if (c.allowed) {
    if (state.barred.empty()) {
      const size_t words = index.document_rows() / 64 + 1;
      if (!state.held.add(bytes_of<uint64_t>(words))) return false;
      state.barred.assign(words, ~uint64_t{0});
      for (DocId d : *c.allowed) state.barred[d / 64] &= ~(uint64_t{1} << (d % 64));
    }
    barred = &state.barred;
  }
  // Made at their most, every posting of an alternative's list: grown, they
  // would take twice that for a moment.
  uint64_t variant_postings = 0;
  for (const ClauseList& l : lists.lists) {
    if (c.terms[l.term].variant) variant_postings += index.inverted_index().list(l.list).size();
  }
  std::vector<VariantRecord> variant_records;
  HeldMemory records_held(c.meter);
  if (!reserve_held(variant_records, variant_postings, records_held)) return false;
  MeteredSteps steps(c.meter, WorkMeter::kPostings);
  // A list at a time: no cursor is kept beyond its list.
  for (size_t k = 0; k < lists.lists.size(); ++k) {
    Cursor cursor = open_cursor(index.inverted_index(), lists.lists[k], state, reserve);
    struct Close {
      SearchState& state;
      const Cursor& cursor;
      ~Close() { close_cursor(state, cursor); }
    } close{state, cursor};
    // Every posting of the list is read, allowed or not: a kept part for a
    // fraction of a posting where it is only added to its document's entry,
    // else for a posting (its entry, its record and its alternative's or
    // clause's bookkeeping cost what a posting read afresh does, but for
    // the decoding).
    const uint64_t postings = static_cast<uint64_t>(cursor.end - cursor.doc);
    const ExpandedTerm& term = c.terms[cursor.term];
    const bool adds_kept = cursor.reads_kept && !term.variant && !cursor.record &&
                           c.scored == nullptr && c.clause_documents == nullptr;
    if (!steps.step(1 + (adds_kept ? postings / SharedLists::kKeptReadsPerPosting : postings))) {
      return false;
    }
    if (adds_kept) {
      // Kept parts with nothing to record or keep: each is an addition to
      // its document's entry, as the loop below would make it.
      const std::vector<double>& parts = cursor.kept->parts;
      const size_t n = static_cast<size_t>(cursor.end - cursor.first);
      for (size_t i = 0; i < n; ++i) {
        if (i + 2 * kPrefetchAhead < n) {
          __builtin_prefetch(&state.slot_of[cursor.first[i + 2 * kPrefetchAhead]]);
        }
        if (i + kPrefetchAhead < n) prefetch_entry(state, cursor.first[i + kPrefetchAhead]);
        const DocId doc = cursor.first[i];
        if (barred && (((*barred)[doc / 64] >> (doc % 64)) & 1)) continue;
        state.scores[entry_slot(state, doc)].score += weighted_part(c.boost, parts[i]);
      }
      continue;
    }
    for (; cursor.doc != cursor.end; cursor.advance()) {
      const DocId doc = *cursor.doc;
      // Two steps: the slot of a document further ahead, then the entry of
      // a nearer one, whose slot was asked for earlier.
      if (cursor.end - cursor.doc > 2 * kPrefetchAhead) {
        __builtin_prefetch(&state.slot_of[cursor.doc[2 * kPrefetchAhead]]);
      }
      if (cursor.end - cursor.doc > kPrefetchAhead) {
        const DocId later = cursor.doc[kPrefetchAhead];
        prefetch_entry(state, later);
        index.prefetch_document(later, cursor.field);
      }
      if (barred && (((*barred)[doc / 64] >> (doc % 64)) & 1)) continue;
      const uint32_t slot = entry_slot(state, doc);
      DocScore& entry = state.scores[slot];
      const double part = weighted_part(
          c.boost,
          cursor_bm25(index, c.params, term, state, cursor, cursor.data, cursor.ordinal(), doc));
      if (term.variant) {
        if (!term.alone && !steps.step(kVariantPartPostings)) return false;
        variant_records.push_back(VariantRecord{slot, static_cast<uint32_t>(k), part});
      } else {
        entry.score += part;
        if (c.scored) add_scored(*c.scored, doc, part);
      }
      add_record(state, cursor, cursor.ordinal(), entry);
      if (c.clause_documents) c.clause_documents->push_back(doc);
    }
  }
  if (!variant_records.empty()) {
    // Gather each document's alternatives, keeping their order of arrival:
    // a counting sort on the documents' slots, which costs each record a
    // constant, where a comparison sort would cost it a log.
    HeldMemory grouping_held(c.meter);
    if (!grouping_held.hold(variant_grouping_bytes(variant_records.size(), state.scores.size()))) {
      return false;
    }
    std::vector<uint32_t> bounds(state.scores.size() + 1, 0);
    for (const VariantRecord& r : variant_records) ++bounds[r.slot + 1];
    for (size_t i = 1; i < bounds.size(); ++i) bounds[i] += bounds[i - 1];
    std::vector<VariantRecord> grouped(variant_records.size());
    for (const VariantRecord& r : variant_records) {
      grouped[bounds[r.slot]++] = r;
    }
    variant_records = std::vector<VariantRecord>();
    records_held.hold(0);
    VariantSums variant_sums(c.meter);
    for (size_t i = 0; i < grouped.size();) {
      const uint32_t slot = grouped[i].slot;
      for (; i < grouped.size() && grouped[i].slot == slot; ++i) {
        const VariantRecord& r = grouped[i];
        const ClauseList& l = lists.lists[r.list];
        const ExpandedTerm& term = c.terms[l.term];
        const bool added =
            term.solo
                ? variant_sums.add_solo(r.part)
                : variant_sums.add(index.inverted_index().list(l.list).field(), *term.variant,
                                   r.part);
        if (!added) return false;
      }
      DocScore& entry = state.scores[slot];
      variant_sums.add_best_to(entry.score, c.scored, entry.doc);
    }
  }
  if (c.clause_documents) {
    std::vector<DocId>& docs = *c.clause_documents;
    std::sort(docs.begin(), docs.end());
    docs.erase(std::unique(docs.begin(), docs.end()), docs.end());
  }
  return steps.flush();
}

// What term at a time holds for the parts of alternative foldings: each
// one kept until the lists are read, then grouped by a copy and the counts
// of every entry.
uint64_t term_at_a_time_bytes(const SearchIndex& index, const ClauseLists& lists) {
  if (!lists.alternatives) return 0;
  // The records, and beside them their grouping; an entry a document.
  return saturating_add(allocated_bytes(bytes_of<VariantRecord>(lists.postings)),
                        variant_grouping_bytes(lists.postings, index.document_rows())) +
         256;
}

// Where the memory left does not afford term at a time, the clause is
// merged document at a time, which keeps a document's alternatives only.
bool affords_term_at_a_time(const SearchIndex& index, const ClauseLists& lists, WorkMeter* meter) {
  return meter == nullptr || meter->affords(WorkMeter::kMemory, term_at_a_time_bytes(index, lists));
}

}  // namespace

void RecordedPostings::Free::operator()(uint64_t* p) const { std::free(p); }

bool RecordedPostings::enable(size_t list_count, HeldMemory& held) {
  const size_t words = (list_count + 63) / 64 + 1;
  if (!held.add(bytes_of<uint64_t>(words))) return false;
  // calloc: pages of a large bit set stay untouched until a bit in them is.
  bits_.reset(static_cast<uint64_t*>(std::calloc(words, sizeof(uint64_t))));
  if (!bits_) throw std::bad_alloc();
  return true;
}

bool RecordedPostings::mark(uint64_t list_id) {
  if (!bits_) return true;
  const size_t bit = static_cast<size_t>(list_id);
  uint64_t& word = bits_[bit / 64];
  const uint64_t mask = uint64_t{1} << (bit % 64);
  if (word & mask) return false;
  word |= mask;
  return true;
}

bool RecordedPostings::unmark(uint64_t list_id) {
  if (!bits_) return true;
  const size_t bit = static_cast<size_t>(list_id);
  uint64_t& word = bits_[bit / 64];
  const uint64_t mask = uint64_t{1} << (bit % 64);
  if (!(word & mask)) return false;
  word &= ~mask;
  return true;
}

uint32_t* SharedLists::slot_of(uint64_t list, bool make) {
  if (make && 2 * (listed_ + 1) > table_.size()) {
    const size_t capacity = table_.empty() ? 64 : 2 * table_.size();
    // The old slots stay beside the new while they move.
    if (!held_.hold(bytes_of<Entry>(capacity + table_.size()))) return nullptr;
    std::vector<Entry> old(capacity);
    old.swap(table_);
    for (const Entry& entry : old) {
      if (entry.key == 0) continue;
      const size_t mask = table_.size() - 1;
      size_t i = hash_(entry.key) & mask;
      while (table_[i].key != 0) i = (i + 1) & mask;
      table_[i] = entry;
    }
    held_.hold(bytes_of<Entry>(capacity));
  }
  if (table_.empty()) return nullptr;
  const uint64_t key = list + 1;
  const size_t mask = table_.size() - 1;
  for (size_t i = hash_(key) & mask;; i = (i + 1) & mask) {
    Entry& entry = table_[i];
    if (entry.key == key) return &entry.slot;
    if (entry.key == 0) {
      if (!make) return nullptr;
      entry.key = key;
      ++listed_;
      return &entry.slot;
    }
  }
}

bool SharedLists::count(const InvertedIndex& index, const ClauseLists& lists, uint64_t readers,
                        uint64_t& charge) {
  charge = 0;
  if (readers == 0) return true;
  for (const ClauseList& l : lists.lists) {
    const uint64_t size = index.list(l.list).size();
    if (size < kKeptPostingsMin) {  // never kept: read again in full
      charge = saturating_add(charge, saturating_mul(readers, 1 + size));
      continue;
    }
    uint32_t* reads = slot_of(l.list, true);
    if (reads == nullptr) return false;
    // Read before: its parts may be kept by then, and read for a fraction
    // of a posting each. They are the parts the first reader scored, which
    // may be none (its documents passed over): a later read is sure only of
    // opening the list.
    const uint64_t again = 1;
    // The slot's low byte counts its readers; the place of its kept parts
    // sits above it.
    const uint32_t counted = *reads & 0xFF;
    const uint64_t reads_charge = counted != 0
                                      ? saturating_mul(readers, again)
                                      : saturating_add(1 + size, saturating_mul(readers - 1, again));
    charge = saturating_add(charge, reads_charge);
    *reads = (*reads & ~uint32_t{0xFF}) |
             static_cast<uint32_t>(std::min<uint64_t>(0xFF, counted + readers));
  }
  return meter_ == nullptr || meter_->charge(WorkMeter::kPostings, lists.lists.size() / 8 + 1);
}

SharedLists::Kept* SharedLists::open(uint64_t list, uint64_t size, uint64_t most,
                                     uint64_t reserve, bool& reads) {
  reads = false;
  if (size < kKeptPostingsMin) return nullptr;
  uint32_t* found = slot_of(list, false);
  if (found == nullptr) return nullptr;
  uint32_t& slot = *found;
  uint32_t left = slot & 0xFF;
  // This read; a list read more often than counted is kept to the end.
  if (left != 0 && left != 0xFF) --left;
  slot = (slot & ~uint32_t{0xFF}) | left;
  if (const uint32_t place = slot >> 8; place != 0) {
    Kept& k = kept_[place - 1];
    if (!k.complete || k.dropped || k.read ||
        (meter_ != nullptr && !meter_->affords_keeping(k.held.held(), reserve))) {
      return nullptr;
    }
    k.held.keep();
    k.read = true;
    reads = true;
    return &k;
  }
  // Room for every part that can be kept, taken at once: none is copied as
  // they come.
  const uint64_t bytes = allocated_bytes(bytes_of<DocId>(most)) +
                         allocated_bytes(bytes_of<double>(most)) + kDequeEntryBytes<Kept>;
  // Kept only where a later clause could read them as this one would.
  if (left == 0 || most == 0 || kept_.size() >= (uint32_t{1} << 24) - 1 ||
      (meter_ != nullptr && !meter_->affords_keeping(bytes, reserve))) {
    return nullptr;
  }
  Kept& k = kept_.emplace_back(meter_);
  slot |= static_cast<uint32_t>(kept_.size()) << 8;
  if (!k.held.hold_if_spare(bytes)) {
    k.dropped = true;
    return nullptr;
  }
  k.docs.reserve(static_cast<size_t>(most));
  k.parts.reserve(static_cast<size_t>(most));
  return &k;
}

bool SharedLists::all_kept(const ClauseLists& lists) {
  for (const ClauseList& l : lists.lists) {
    const uint32_t* found = slot_of(l.list, false);
    if (found == nullptr || (*found >> 8) == 0) return false;
    const Kept& k = kept_[(*found >> 8) - 1];
    if (!k.complete || k.dropped || k.read) return false;
  }
  return !lists.lists.empty();
}

void SharedLists::keep(Kept& kept, DocId doc, double part) {
  if (kept.dropped) return;
  // Room was made for every part that can come: more means it was too
  // little, and the parts are not all there.
  if (kept.docs.size() == kept.docs.capacity()) [[unlikely]] {
    drop(kept);
    return;
  }
  kept.docs.push_back(doc);
  kept.parts.push_back(part);
}

void SharedLists::close(Kept& kept, uint64_t list, bool reads) {
  const bool more = (*slot_of(list, false) & 0xFF) != 0;
  if (reads) {
    kept.read = false;
    if (!more || !kept.held.spare_again()) drop(kept);
    return;
  }
  if (!kept.dropped) kept.complete = true;
  if (!more) drop(kept);
}

void SharedLists::drop(Kept& kept) {
  kept.dropped = true;
  kept.docs = std::vector<DocId>();
  kept.parts = std::vector<double>();
  kept.held.hold(0);
}

void SharedLists::reclaim() {
  for (Kept& k : kept_) {
    if (!k.read && !k.dropped) drop(k);
  }
}

void SearchState::drop_records() {
  records_dropped = true;
  matches = MatchRecords();
  records_held.hold(0);
}

namespace {

// The first place from `at` on whose entry's document is not below `doc`,
// found by galloping: a walk of ascending documents costs the log of its
// gaps.
size_t gallop_entry(const std::vector<DocScore>& scores, size_t at, DocId doc) {
  const size_t n = scores.size();
  if (at >= n || scores[at].doc >= doc) return at;
  size_t low = at;  // below doc
  size_t step = 1;
  while (low + step < n && scores[low + step].doc < doc) {
    low += step;
    step *= 2;
  }
  const auto first = scores.begin() + static_cast<ptrdiff_t>(low + 1);
  const auto last = scores.begin() + static_cast<ptrdiff_t>(std::min(low + step, n));
  return static_cast<size_t>(
      std::lower_bound(first, last, doc, [](const DocScore& e, DocId d) { return e.doc < d; }) -
      scores.begin());
}

}  // namespace

bool record_clause_matches(const SearchIndex& index, const ClauseLists& lists, SearchState& state,
                           WorkMeter* meter) {
  const InvertedIndex& inverted = index.inverted_index();
  std::vector<DocScore>& scores = state.scores;
  MeteredSteps steps(meter, WorkMeter::kPostings);
  for (const ClauseList& l : lists.lists) {
    if (!state.recorded.unmark(l.list)) continue;  // an earlier clause's
    const std::span<const DocId> docs = inverted.list(l.list).documents();
    const uint32_t list = static_cast<uint32_t>(l.list);
    // A step per document walked: every one of the list through the slots,
    // else those of the shorter side (each found by galloping on).
    const uint64_t walked =
        state.slot_of.empty() ? std::min<uint64_t>(docs.size(), scores.size()) : docs.size();
    if (!steps.step(1 + walked)) return false;
    if (!state.slot_of.empty()) {
      // Each document's entry found through its slot.
      for (size_t i = 0; i < docs.size(); ++i) {
        const uint32_t slot = state.slot_of[docs[i]];
        if (slot == SearchState::kNoSlot) continue;
        DocScore& entry = scores[slot];
        state.matches.push_back(MatchRecord{list, static_cast<uint32_t>(i), entry.last_match});
        entry.last_match = static_cast<uint32_t>(state.matches.size() - 1);
      }
      continue;
    }
    // Both ascend: the shorter is walked, each of its documents found by
    // galloping on in the longer.
    if (docs.size() <= scores.size()) {
      size_t at = 0;
      for (size_t i = 0; i < docs.size(); ++i) {
        at = gallop_entry(scores, at, docs[i]);
        if (at == scores.size()) break;
        if (scores[at].doc != docs[i]) continue;
        DocScore& entry = scores[at];
        state.matches.push_back(MatchRecord{list, static_cast<uint32_t>(i), entry.last_match});
        entry.last_match = static_cast<uint32_t>(state.matches.size() - 1);
      }
    } else {
      const DocId* at = docs.data();
      const DocId* const end = docs.data() + docs.size();
      for (DocScore& entry : scores) {
        at = gallop_lower_bound(at, end, entry.doc);
        if (at == end) break;
        if (*at != entry.doc) continue;
        state.matches.push_back(MatchRecord{list, static_cast<uint32_t>(at - docs.data()),
                                            entry.last_match});
        entry.last_match = static_cast<uint32_t>(state.matches.size() - 1);
      }
    }
  }
  return steps.flush();
}

bool order_scores(SearchState& state) {
  if (state.slot_of.empty()) return true;
  std::vector<DocScore>& scores = state.scores;
  const size_t rows = state.slot_of.size();
  if (scores.size() * kDocumentsPerPosting < rows) {
    std::sort(scores.begin(), scores.end(),
              [](const DocScore& a, const DocScore& b) { return a.doc < b.doc; });
  } else {
    // Most documents are scored: one walk of the slots gives each entry its
    // place, cheaper than a sort, and the entries are moved there in place.
    std::vector<uint32_t> place;
    HeldMemory place_held(state.meter);
    if (!reserve_held(place, scores.size(), place_held)) return false;
    place.resize(scores.size());
    uint32_t next = 0;
    for (size_t d = 0; d < rows; ++d) {
      if (state.slot_of[d] != SearchState::kNoSlot) place[state.slot_of[d]] = next++;
    }
    for (uint32_t i = 0; i < place.size(); ++i) {
      while (place[i] != i) {
        const uint32_t j = place[i];
        std::swap(scores[i], scores[j]);
        std::swap(place[i], place[j]);
      }
    }
  }
  state.slot_of = std::vector<uint32_t>();  // freed: the listing needs no slots
  return true;
}

bool gather_clause_lists(const InvertedIndex& index, std::span<const ExpandedTerm> terms,
                         const ClauseFields& fields, ClauseLists& out, WorkMeter* meter,
                         HeldMemory* held) {
  MeteredSteps steps(meter, WorkMeter::kPostings);
  bool room = true;
  out.alternatives =
      std::any_of(terms.begin(), terms.end(), [](const ExpandedTerm& t) { return t.variant; });
  if (fields.every && held) {
    // Their number, counted first, so that the lists are not grown: a copy
    // beside the old ones would double them for a moment.
    uint64_t count = 0;
    for (const ExpandedTerm& t : terms) count += index.term(t.term).field_count();
    room = reserve_held(out.lists, count, *held);
  }
  for (size_t t = 0; t < terms.size() && room; ++t) {
    const TermPostings term = index.term(terms[t].term);
    auto add = [&](const FieldPostings& list) {
      if (list.empty() || !room) return;
      if (held && !room_held(out.lists, 1, *held)) {
        room = false;
        return;
      }
      if (list.list_id() > UINT32_MAX) internal_fault("posting list number beyond 32 bits");
      out.lists.push_back(
          ClauseList{static_cast<uint32_t>(t), static_cast<uint32_t>(list.list_id())});
      out.postings += list.size();
      out.longest = std::max<uint64_t>(out.longest, list.size());
      if (terms[t].variant && !terms[t].alone) out.variant_postings += list.size();
    };
    if (fields.every) {
      if (!steps.step(1 + term.field_count())) return false;
      for (size_t i = 0; i < term.field_count(); ++i) add(term.field_at(i));
      continue;
    }
    if (!steps.step(fields.ids.size())) return false;
    for (FieldId field : fields.ids) {
      if (std::optional<FieldPostings> list = term.in_field(field)) add(*list);
    }
  }
  return steps.flush() && room;
}

bool score_clause(const SearchIndex& index, const Bm25Params& params,
                  std::span<const ExpandedTerm> terms, const ClauseLists& lists, double boost,
                  std::span<const PhraseConstraint> constraints, PhraseCache& cache,
                  const std::vector<DocId>* allowed, SearchState& state,
                  std::vector<DocId>* clause_documents, WorkMeter* meter,
                  ScoredParts* scored) {
  if (lists.lists.empty()) return meter == nullptr || !meter->exhausted();
  const size_t postings = static_cast<size_t>(lists.postings);
  const ClauseScoring scoring{index, params, terms, boost, allowed, state, clause_documents, meter,
                              scored};
  // What reading kept parts must leave beside them: what the clause may hold.
  const uint64_t reserve =
      state.shared == nullptr
          ? 0
          : clause_memory_bound(index, lists, !constraints.empty(),
                                index.longest_document_tokens()) +
                scores_memory_bound(index);
  // A clause whose every list is read from kept parts costs a fraction of
  // a posting each: term at a time, once the slots are made or worth
  // making, it touches nothing else (a merge would pass over the score
  // list).
  const size_t kept_charge = postings / SharedLists::kKeptReadsPerPosting;
  const bool kept = constraints.empty() && state.shared != nullptr &&
                    state.shared->all_kept(lists) &&
                    (!state.slot_of.empty() ||
                     state.scores.size() > kMergeEntriesPerPosting * kept_charge ||
                     kept_charge * kDocumentsPerPosting >= index.document_rows());
  if ((kept || (lists.lists.size() > kMergeMaxLists && constraints.empty() &&
                postings * kDocumentsPerPosting >= index.document_rows())) &&
      affords_term_at_a_time(index, lists, meter)) {
    if (scored) scored->ascending = false;
    return accumulate_clause(scoring, lists, postings, reserve);
  }
  std::vector<Cursor> cursors;
  HeldMemory cursors_held(meter);
  struct Close {
    SearchState& state;
    const std::vector<Cursor>& cursors;
    ~Close() {
      for (const Cursor& c : cursors) close_cursor(state, c);
    }
  } close{state, cursors};
  if (!open_cursors(index.inverted_index(), lists, state, reserve, cursors, cursors_held)) {
    return false;
  }
  // Merging into the score list passes over all of it, so it is done only
  // where the list is small beside what the clause is charged: a posting
  // read from kept parts is charged a fraction of one.
  uint64_t charged = 0;
  for (const Cursor& c : cursors) {
    const uint64_t size = static_cast<uint64_t>(c.end - c.doc);
    charged += c.reads_kept ? size / SharedLists::kKeptReadsPerPosting : size;
  }
  if (state.scores.size() > kMergeEntriesPerPosting * charged && !use_slots(index, state)) {
    return false;
  }
  if (clause_documents) clause_documents->reserve(postings);
  return merge_clause(scoring, cursors, constraints, cache, postings);
}

uint64_t clause_memory_bound(const SearchIndex& index, const ClauseLists& lists, bool constraints,
                             uint64_t document_tokens) {
  const uint64_t l = lists.lists.size();
  const uint64_t p = lists.postings;
  if (l == 0) return 0;
  const bool alternatives = lists.alternatives;
  const uint64_t cursors = bytes_of<Cursor>(l);
  // The many-lists merge: per cursor its place in the live list and in the
  // allowed documents, and a block's postings gathered, ordered (or sorted
  // through a buffer), never more than a block of a few ids holds or a
  // document's postings in every list; the counts of a block's documents.
  uint64_t merge = 0;
  if (l > kMergeScanMax) {
    const uint64_t block = std::min(p, std::max(kBlockPostingsMax, std::min(l, document_tokens)));
    // A block is 64 documents at least and 2^16 at most.
    merge = merge_cursors_bytes(l, index.document_rows() / 64 + 1, true) +
            merge_block_bytes(block, uint64_t{1} << 16);
  }
  // A document's alternatives: two parts at most a posting (its sum and its
  // group's), a posting at most a token of the document, their room doubled.
  if (alternatives) {
    merge += (4 * std::min(l, document_tokens) + 16) * VariantSums::part_bytes();
  }
  // Term at a time: score_clause's choice, where the memory left decides
  // only for alternatives.
  if (l > kMergeMaxLists && !constraints && p * kDocumentsPerPosting >= index.document_rows()) {
    // No cursor is kept beyond its list.
    if (!alternatives) return 4096;
    merge = std::max(merge, term_at_a_time_bytes(index, lists));
  }
  return cursors + merge + 4096;
}

uint64_t slots_charge(const SearchIndex& index) {
  return index.document_rows() / kDocumentsPerPosting + 1;
}

uint64_t scores_memory_bound(const SearchIndex& index) {
  // The score list and the one merged beside it, the slots, the documents
  // outside the required ones, the places that order the entries, and the
  // listed documents of a search with no scoring clause.
  const uint64_t rows = index.document_rows();
  return (2 * sizeof(DocScore) + 3 * sizeof(uint32_t)) * rows + 8 * (rows / 64 + 2) + 4096;
}

namespace {

bool replay_once(const SearchIndex& index, const ScoredParts& scored, SearchState& state,
                 WorkMeter* meter) {
  const std::vector<ScoredParts::Part>& parts = scored.parts;
  if (parts.empty()) return meter == nullptr || !meter->exhausted();
  // Every document of the parts has its entry: the clause made them.
  const bool walk = state.slot_of.empty() && scored.ascending &&
                    state.scores.size() <= kMergeEntriesPerPosting * parts.size();
  const uint64_t steps = parts.size() + (walk ? state.scores.size() : 0);
  if (meter && !meter->charge(WorkMeter::kPostings, steps / kReplayedPartsPerPosting + 1)) {
    return false;
  }
  if (walk) {
    std::vector<DocScore>& scores = state.scores;
    size_t at = 0;
    for (const ScoredParts::Part& p : parts) {
      while (scores[at].doc < p.doc) ++at;
      scores[at].score += p.part;
    }
    return true;
  }
  // Making the slots may take the parts back (`dropped`): then none is added.
  if (!use_slots(index, state)) return false;
  for (const ScoredParts::Part& p : parts) state.scores[state.slot_of[p.doc]].score += p.part;
  return true;
}

}  // namespace

bool replay_parts(const SearchIndex& index, ScoredParts& scored, SearchState& state,
                  WorkMeter* meter) {
  const bool within = replay_once(index, scored, state, meter);
  if (scored.repeats_left > 0 && --scored.repeats_left == 0) {
    scored.parts = std::vector<ScoredParts::Part>();
    scored.held.hold(0);
  }
  return within;
}

std::vector<DocId> clause_documents(const SearchIndex& index, const ClauseLists& clause,
                                    WorkMeter* meter, HeldMemory* held) {
  if (meter && !meter->charge(WorkMeter::kPostings, reading_charge(clause))) {
    return {};
  }
  const size_t total = static_cast<size_t>(clause.postings);
  const InvertedIndex& inverted = index.inverted_index();
  std::vector<DocId> docs;
  if (clause.lists.size() > kMergeMaxLists && total * kDocumentsPerPosting >= index.document_rows()) {
    // Many lists over many documents: a mark per document, then the marked
    // ones, counted first so that the list is made at its size.
    HeldMemory working(meter);
    if (!working.hold(index.document_rows())) return {};
    std::vector<uint8_t> reached(index.document_rows(), 0);
    for (const ClauseList& l : clause.lists) {
      for (DocId d : inverted.list(l.list).documents()) reached[d] = 1;
    }
    const size_t count = static_cast<size_t>(std::count(reached.begin(), reached.end(), 1));
    if (held && !held->hold(bytes_of<DocId>(count))) return {};
    docs.reserve(count);
    for (size_t d = 0; d < reached.size(); ++d) {
      if (reached[d]) docs.push_back(static_cast<DocId>(d));
    }
    return docs;
  }
  // The list of documents, and the spans and merge buffers that make it.
  HeldMemory working(meter);
  if ((held && !held->hold(bytes_of<DocId>(total))) ||
      !working.hold(bytes_of<std::span<const DocId>>(clause.lists.size()) +
                    bytes_of<DocId>(total) / 2 + 2 * bytes_of<size_t>(clause.lists.size() + 1))) {
    return {};
  }
  std::vector<std::span<const DocId>> lists;
  lists.reserve(clause.lists.size());
  for (const ClauseList& l : clause.lists) lists.push_back(inverted.list(l.list).documents());
  if (lists.size() == 1) {
    // One list is already ascending and distinct.
    docs.assign(lists[0].begin(), lists[0].end());
    return docs;
  }
  // The lists are ascending runs: merging neighbouring runs pairwise costs
  // log(lists) passes, where sorting the concatenation costs log(total).
  docs.reserve(total);
  std::vector<size_t> bounds = {0};
  for (std::span<const DocId> l : lists) {
    docs.insert(docs.end(), l.begin(), l.end());
    bounds.push_back(docs.size());
  }
  while (bounds.size() > 2) {
    std::vector<size_t> merged_bounds = {0};
    for (size_t r = 0; r + 1 < bounds.size(); r += 2) {
      if (r + 2 < bounds.size()) {
        std::inplace_merge(docs.begin() + static_cast<ptrdiff_t>(bounds[r]),
                           docs.begin() + static_cast<ptrdiff_t>(bounds[r + 1]),
                           docs.begin() + static_cast<ptrdiff_t>(bounds[r + 2]));
        merged_bounds.push_back(bounds[r + 2]);
      } else {
        merged_bounds.push_back(bounds[r + 1]);
      }
    }
    bounds = std::move(merged_bounds);
  }
  docs.erase(std::unique(docs.begin(), docs.end()), docs.end());
  return docs;
}

}  // namespace tesk
