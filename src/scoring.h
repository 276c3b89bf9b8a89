// BM25 scoring of one clause and the per-search accumulator: the effective
// parameters, inverse document frequency, one rounded BM25 part, the
// expanded terms a clause scores, and where each document's matches are
// recorded. Turning clauses into terms is search.h, listing hits ranking.h.
#ifndef TESK_SCORING_H_
#define TESK_SCORING_H_

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "hash.h"
#include "hits.h"
#include "index.h"
#include "phrase.h"
#include "work_meter.h"

namespace tesk {

// The BM25 parameters of one search, with k1 + 1 and 1 - b derived once.
struct Bm25Params {
  double k1 = 1.2;
  double b = 0.75;
  double k1_plus_1 = 2.2;
  double one_minus_b = 0.25;
};

// `sanitize_k1(k1)` and `sanitize_b(b)` (score_params.h) with what follows
// from them: k1 when finite and not negative (-0.0 included), else 1.2; b
// clamped to [0, 1] when finite, else 0.75.
Bm25Params effective_bm25_params(double k1, double b);

// ln(|((N - df') + 0.5) / (df' + 0.5)| + 1) with df' = min(df, N), in exactly
// that order of operations.
double inverse_document_frequency(uint64_t df, uint64_t n);

// std::round, inline: to the nearest integer, halves away from zero, the
// sign of a zero kept; infinities and NaN as they are. Bit for bit the
// library function, which is a call per posting on the scoring path.
inline double round_half_away(double x) {
  // From 2^52 on every double is an integer.
  if (!(std::fabs(x) < 4503599627370496.0)) return x;
  // The largest double below 0.5: a fraction of at least 0.5 carries the sum
  // past the next integer, a smaller one does not, and no branch depends on
  // which (the fractions of scores are as likely above as below).
  const double nudged = x + std::copysign(0.49999999999999994, x);
  return std::copysign(static_cast<double>(static_cast<int64_t>(nudged)), x);
}

// The raw part of `bm25_part` for inputs whose plain evaluation overflows
// on the way (in the numerator, the denominator or the result): the same
// expression with every intermediate value kept as a mantissa and a power
// of two, so that the result is infinite only when the true value lies
// beyond the range of a double.
double bm25_raw_unbounded(double t, double dl, double avg, double idf, double field_boost,
                          double doc_boost, const Bm25Params& params);

// One BM25 part, rounded to three decimals (halves away from zero):
// doc_boost * (field_boost * ((idf * ((k1 + 1) * tf)) /
//                            (k1 * ((1 - b) + (dl / avg) * b) + tf))).
// 0.0 unless tf >= 1, avg > 0, idf and both boosts >= 0, and idf, avg and
// both boosts are finite. dl and avg are in tokens. Never NaN; infinite
// only when the true part is beyond the range of a double (a part so large
// that rounding to thousandths cannot change it is returned unrounded).
// Inline: the scoring calls it once per posting.
[[gnu::always_inline]] inline double bm25_part(uint32_t tf, double dl, double avg, double idf,
                                               double field_boost, double doc_boost,
                                               const Bm25Params& params) {
  if (!(doc_boost >= 0.0 && field_boost >= 0.0 && idf >= 0.0 && avg > 0.0 && tf >= 1 &&
        std::isfinite(idf) && std::isfinite(avg) && std::isfinite(field_boost) &&
        std::isfinite(doc_boost))) {
    return 0.0;
  }
  const double t = static_cast<double>(tf);
  const double numerator = idf * (params.k1_plus_1 * t);
  const double denominator = params.k1 * (params.one_minus_b + (dl / avg) * params.b) + t;
  double raw = doc_boost * (field_boost * (numerator / denominator));
  // Every input is finite here, so a value that is not comes from an
  // overflow on the way, even where the result still looks finite (a
  // numerator over an infinite denominator gives 0).
  if (!std::isfinite(raw) || !std::isfinite(numerator) || !std::isfinite(denominator))
      [[unlikely]] {
    raw = bm25_raw_unbounded(t, dl, avg, idf, field_boost, doc_boost, params);
  }
  const double thousandths = raw * 1000.0;
  if (std::isinf(thousandths)) [[unlikely]] return raw;
  return round_half_away(thousandths) / 1000.0;
}

// A part times (phrase factor x clause boost): 0.0 where one side is 0 and
// the other infinite (a zero boost zeroes any part).
inline double weighted_part(double weight, double part) {
  const double x = weight * part;
  return std::isnan(x) ? 0.0 : x;
}

// Alternative foldings of one query word share `group`; `variant` tells
// them apart.
// (A query has fewer than 2^32 tokens: it is held in memory.)
struct TermVariant {
  uint32_t group = 0;
  uint32_t variant = 0;
  friend bool operator==(const TermVariant&, const TermVariant&) = default;
};

// One index term a clause scores, by its id in the index's inverted index
// (its text and postings are found through it). The clause's boost is not
// part of it: clauses of one term under different boosts share their
// expansion. Small, since a wildcard clause may hold one per index term.
struct ExpandedTerm {
  std::optional<TermVariant> variant;  // present only for alternatives
  TermId term = 0;
  // Its group holds no other variant among the clause's terms (the word's
  // foldings are the same): its parts cost what plain ones do.
  bool alone = false;
  // Its group holds no other term at all: its sum in a field is its part.
  bool solo = false;
  double idf = 0.0;
};

// The fields a clause searches, as field ids: every field of the index when
// `every` is set (a clause without a field restriction), else `ids`, in the
// clause's order.
struct ClauseFields {
  bool every = false;
  std::vector<FieldId> ids;
};

// One posting list a clause reads: a term of its expansion in one field.
// (A list's number counts the (term, field) lists of an index, each of at
// least one posting and a 4-byte document id: below 2^32 in memory.)
struct ClauseList {
  uint32_t term;  // index into the clause's expanded terms
  uint32_t list;  // FieldPostings::list_id, found through InvertedIndex::list
};

// The non-empty posting lists of a clause's terms in its fields, in
// term-then-field order (ascending ids for every field), and their postings.
struct ClauseLists {
  std::vector<ClauseList> lists;
  uint64_t postings = 0;
  // Of terms with a variant that is not alone in its group, among `postings`.
  uint64_t variant_postings = 0;
  // The postings of the longest list: the documents a clause over them
  // scores at least, where none is passed over.
  uint64_t longest = 0;
  // Whether any of the clause's terms is an alternative folding (has a
  // variant), listed or not: found once, where the terms are gathered.
  bool alternatives = false;
};

// What a part of an alternative folding costs beyond its posting, in
// postings: its sum and its group are found in two tables (a few probes
// each) or, scored term at a time, it is also kept, counted and moved once
// to be grouped by document.
inline constexpr uint64_t kVariantPartPostings = 1;

// The postings that reading every posting of `lists` charges: each list
// opened and each posting read.
inline uint64_t reading_charge(const ClauseLists& lists) {
  return lists.lists.size() + lists.postings;
}

// The postings that scoring every posting of `lists` charges: reading them,
// and each alternative part.
inline uint64_t scoring_charge(const ClauseLists& lists) {
  // Each part is below 2^64 (a list's postings are in memory); only the sum
  // of many clauses' charges saturates.
  return reading_charge(lists) + kVariantPartPostings * lists.variant_postings;
}

// The lists of `terms` in `fields`. A clause of every field walks only the
// fields that hold each term; a clause of named fields looks each one up.
// With a meter, each term walked and each field looked up is charged as a
// posting, and the lists' memory is held in `held` when given; false (and
// part of the lists) once it runs out.
bool gather_clause_lists(const InvertedIndex& index, std::span<const ExpandedTerm> terms,
                         const ClauseFields& fields, ClauseLists& out,
                         WorkMeter* meter = nullptr, HeldMemory* held = nullptr);

// A document reached by a scoring clause: its score so far and its latest
// match record.
struct DocScore {
  DocId doc = 0;
  uint32_t last_match = kNoRecord;
  double score = 0.0;
};

// Which (term, field) posting lists a search has recorded matches for, so
// that clauses reaching the same postings record them once: one bit per
// list (`FieldPostings::list_id`), taken from zeroed memory that the system
// hands out untouched. Disabled (every list new) until `enable`.
class RecordedPostings {
 public:
  // From now on each of `list_count` lists is new only once; its bits are
  // held in `held`. False, disabled, once the meter ran out.
  bool enable(size_t list_count, HeldMemory& held);
  // True when the list was not marked before (always when disabled); marks it.
  bool mark(uint64_t list_id);
  // True when the list was marked (always when disabled); unmarks it.
  bool unmark(uint64_t list_id);

 private:
  struct Free {
    void operator()(uint64_t* p) const;
  };
  std::unique_ptr<uint64_t[], Free> bits_;
};

// The posting lists that several scoring clauses of a search read, and the
// parts kept of them: the first clause to read such a list (of at least
// kKeptPostingsMin postings) keeps each posting's rounded BM25 part with its
// document, the same for every clause, so that the later ones add theirs
// from it (their own phrase factor and boost applied, in their own order)
// instead of decoding the list and its documents' lengths again. A clause
// reads a list's kept parts for a fraction of a posting each. The kept
// parts are spare memory of the meter: once it cannot spare them, or needs
// them back, they are dropped and the later clauses read the list again.
// While a clause reads them they are its own memory, and the meter does not
// take them back; they are spare again after it, and freed once no clause
// is left to read them.
class SharedLists {
 public:
  static constexpr uint64_t kKeptPostingsMin = 8;
  static constexpr uint64_t kKeptReadsPerPosting = 4;

  struct Kept {
    explicit Kept(WorkMeter* meter) : held(meter) {}
    std::vector<DocId> docs;
    std::vector<double> parts;
    HeldMemory held;
    bool complete = false;  // every part its first clause scored is kept
    bool dropped = false;
    bool read = false;  // a clause reads it now
  };

  explicit SharedLists(WorkMeter* meter) : meter_(meter), held_(meter) {}
  SharedLists(const SharedLists&) = delete;
  SharedLists& operator=(const SharedLists&) = delete;

  // Counts `readers` scoring clauses' reads of `lists`, in the order the
  // clauses are scored (the sets of lists by their first reader); `charge`
  // is the postings those reads are charged at least, whether or not the
  // parts are kept (a later read of kept parts, at least its opening).
  // False once the meter ran out.
  bool count(const InvertedIndex& index, const ClauseLists& lists, uint64_t readers,
             uint64_t& charge);

  // A clause opens list `list` of `size` postings, of which it can score at
  // most `most`: the parts to read it from, where they are kept and the
  // meter leaves `reserve` bytes beside them; or else where its parts are
  // to be kept while it is read (null: neither). Sets `reads` to which.
  Kept* open(uint64_t list, uint64_t size, uint64_t most, uint64_t reserve, bool& reads);
  // Whether every list of `lists` has kept parts that a clause could read
  // now (as `open` would give them, where the meter leaves room beside).
  bool all_kept(const ClauseLists& lists);
  // Keeps the part of a posting of `doc`, unless the meter cannot spare
  // the room: then the list's parts are dropped.
  void keep(Kept& kept, DocId doc, double part);
  // After the clause that opened `kept` for `list`.
  void close(Kept& kept, uint64_t list, bool reads);
  // Frees every kept list no clause reads now.
  void reclaim();

 private:
  void drop(Kept& kept);
  // The slot of `list` (null when it has none; made when `make`), or null
  // once the meter cannot hold the table's room.
  uint32_t* slot_of(uint64_t list, bool make);

  WorkMeter* meter_;
  HeldMemory held_;
  // Per list that can be kept (of kKeptPostingsMin postings or more), the
  // reads still to come (up to 255) and its kept parts' place in kept_ plus
  // one (0: none) above them: an open-addressed table of (list, slot), at
  // most half full, so that it grows with the lists the clauses read and
  // not with the index.
  struct Entry {
    uint64_t key = 0;  // the list plus one; 0 for an empty slot
    uint32_t slot = 0;
  };
  std::vector<Entry> table_;
  size_t listed_ = 0;
  IntHash hash_;
  std::deque<Kept> kept_;
};

// The accumulator of one search. Documents are index ids, never copied
// references. `scores` holds every document that a scoring clause reached
// (even with parts of 0.0), in ascending id unless `slot_of` is in use (then
// in order of arrival, with slot_of[doc] its index or kNoSlot); `order_scores`
// puts it back in id order. Each such document has at least one record in
// `matches` (unless `records_dropped`), and each (document, term, field)
// posting is recorded once however many clauses reach it. `prohibited` and
// `required` are ascending and hold no repeats; `required` is absent until
// the first required clause. A document of `excluded` (a bit each), when
// set, is never scored: no clause reaches it. The memory of everything but
// the matches (which the hits keep) is held from the meter given, if any.
struct SearchState {
  static constexpr uint32_t kNoSlot = static_cast<uint32_t>(-1);

  SearchState() = default;
  explicit SearchState(WorkMeter* meter)
      : meter(meter), held(meter), scores_held(meter), required_held(meter), records_held(meter) {}

  WorkMeter* meter = nullptr;
  HeldMemory held;         // slot_of, barred, recorded, prohibited and the like
  HeldMemory scores_held;  // scores
  HeldMemory required_held;
  std::vector<DocScore> scores;
  std::vector<uint32_t> slot_of;
  std::vector<uint64_t> barred;  // a bit per document outside `required`, once needed
  MatchRecords matches;
  RecordedPostings recorded;
  std::vector<DocId> prohibited;
  std::optional<std::vector<DocId>> required;
  const std::vector<uint64_t>* excluded = nullptr;
  SharedLists* shared = nullptr;  // lists several clauses read, when given
  // The match records are the search's results once it is known to finish.
  // Until then, where it may still be refused (`records_spare`), they are
  // spare memory of the meter: once it cannot spare them, or needs them
  // back, they are dropped and no more are kept (`records_dropped`), and
  // `record_matches` makes them once the scores are final.
  bool records_spare = false;
  bool records_dropped = false;
  HeldMemory records_held;

  // Frees the records and keeps no more.
  void drop_records();
};
// What a clause added to the scores, addition by addition: each document's
// parts in the order they were added (documents ascending when the clause
// was merged document at a time), so that the clause given again in the
// query adds them again in that order, bit for bit, without reading its
// lists. Spare memory of the meter: once it cannot spare them, or needs
// them back, the parts are dropped and the clause given again is read again.
struct ScoredParts {
  struct Part {
    DocId doc;
    double part;
  };
  explicit ScoredParts(WorkMeter* meter) : held(meter) {}
  std::vector<Part> parts;
  HeldMemory held;
  bool ascending = true;  // documents in ascending order
  bool dropped = false;
  uint32_t repeats_left = 0;  // once none, the parts are freed
};

// Replaying a part costs this fraction of a posting read: an addition, and
// a step of the walk that finds its document's entry.
inline constexpr uint64_t kReplayedPartsPerPosting = 4;

// Adds the parts of `scored` to the scores again, in their order, and frees
// them after the last repeat; charged to the meter; false once it runs out.
// Where the meter takes them back before the first is added (`dropped`),
// none is added.
bool replay_parts(const SearchIndex& index, ScoredParts& scored, SearchState& state,
                  WorkMeter* meter);

// Puts `state.scores` in ascending document id and stops using `slot_of`;
// false once the meter ran out.
bool order_scores(SearchState& state);

// Records the matches of `lists` (a scoring clause's, given in the order
// the clauses were scored) for the documents of `state.scores`, as scoring
// them would have: each list the first time a clause of the search reached
// it (the marks of `state.recorded`, which this clears). For a search whose
// records were dropped, once its scores are final and in ascending id; the
// entries are found through `state.slot_of` when it is set (their places),
// else by a walk. Charged to the meter as the documents walked; false
// once it runs out.
bool record_clause_matches(const SearchIndex& index, const ClauseLists& lists, SearchState& state,
                           WorkMeter* meter = nullptr);

// The most memory that scoring a clause of `lists` (with or
// without phrase constraints) may hold beyond the score list and the slots,
// whichever way score_clause takes, where no document holds more than
// `document_tokens` tokens: for a search that must know before it starts
// whether it can run out.
uint64_t clause_memory_bound(const SearchIndex& index, const ClauseLists& lists, bool constraints,
                             uint64_t document_tokens);

// What making the slots of a search of `index` charges, in postings: a pass
// over every document, a posting a few of them. A search makes them once.
uint64_t slots_charge(const SearchIndex& index);

// The most memory the score list, the slots and the sets beside them may
// hold in a search of `index`.
uint64_t scores_memory_bound(const SearchIndex& index);

// Scores one optional or required clause: every posting of `lists` (of the
// clause's `terms`) adds its part, (phrase factor x `boost`) x `bm25_part`,
// to its document, and records its match. Terms with a variant add, per
// document, field and group, only the best variant's sum. When `allowed` is
// not null (ascending ids), documents outside it are passed over: they get
// no entry, part or record and are not reported. When `clause_documents` is
// not null it receives the documents the clause reached, ascending; when
// `scored` is not null it receives the parts added (ScoredParts). `cache`
// is the clause's own (see PhraseCache). With a meter, every posting read or
// skipped and every list opened is charged as a posting, the phrase work as
// phrase checks; false once the meter runs out (the state is then unusable).
// REQUIRES: `lists` are those of `terms` in the index `index`.
bool score_clause(const SearchIndex& index, const Bm25Params& params,
                  std::span<const ExpandedTerm> terms, const ClauseLists& lists, double boost,
                  std::span<const PhraseConstraint> constraints, PhraseCache& cache,
                  const std::vector<DocId>* allowed, SearchState& state,
                  std::vector<DocId>* clause_documents, WorkMeter* meter = nullptr,
                  ScoredParts* scored = nullptr);

// The documents of `lists`, ascending, without repeats; charged to the meter
// as their postings, their memory held in `held` when given. Empty once the
// meter has run out.
std::vector<DocId> clause_documents(const SearchIndex& index, const ClauseLists& lists,
                                    WorkMeter* meter = nullptr, HeldMemory* held = nullptr);

}  // namespace tesk

#endif  // TESK_SCORING_H_
