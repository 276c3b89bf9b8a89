// Phrase constraints: runs of overlapping segmented-script query tokens
// (bigrams of Han, kana, Hangul, Thai, ...) that must stand at the same
// relative positions in a field of a document, and the score factor they
// give. Scoring itself is in scoring.h.
#ifndef TESK_PHRASE_H_
#define TESK_PHRASE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "index.h"
#include "languages/language.h"
#include "token.h"
#include "work_meter.h"

namespace tesk {

// One buffered query token of a run. start and length are in characters of
// the normalized query.
struct PhraseRunEntry {
  std::string term;
  uint64_t start = 0;
  uint64_t length = 0;
  uint32_t source = 0;  // its place among the tokens the run was cut from
};

// No index term: where a clause's expansion found none for a text.
inline constexpr TermId kNoTerm = static_cast<TermId>(-1);

// A run of two or more query terms and their offsets from the first term's
// start (offsets[0] is 0 and the offsets increase strictly). A term may
// appear more than once.
struct PhraseConstraint {
  std::vector<std::string> terms;
  std::vector<uint64_t> offsets;

  // True when field `field` of document `doc` holds every term at the
  // constraint's relative positions. False when a term, its postings in the
  // field or the document, or its positions are missing (an index read
  // without positions verifies nothing).
  bool verify(const InvertedIndex& index, FieldId field, DocId doc) const;
};

// The working state of one clause's phrase factors: for each term, the
// constraints that hold it; each constraint term's stored starts in the
// document being scored, read once however many constraints hold the term;
// and the verification results of that document, per (constraint, field).
// The scoring visits a clause's documents in ascending order and never comes
// back to one, so the entries of a document are dropped, in constant time,
// when a query for another document arrives. Lookups take constant time.
class PhraseCache {
 public:
  // `term_ids`, when given, holds the index term of every position of every
  // constraint of the clause in order (kNoTerm where the index lacks it), as
  // the clause's expansion found them, so that none is looked up again. It
  // must outlive the cache.
  explicit PhraseCache(std::span<const TermId> term_ids = {});
  ~PhraseCache();
  PhraseCache(const PhraseCache&) = delete;
  PhraseCache& operator=(const PhraseCache&) = delete;

  // The stored result, or nullopt.
  std::optional<bool> find(size_t constraint, FieldId field, DocId doc) const;

 private:
  friend double phrase_factor(std::span<const PhraseConstraint> constraints, PhraseCache& cache,
                              TermId term, FieldId field, DocId doc, const InvertedIndex& index,
                              WorkMeter* meter);
  friend struct PhraseConstraint;
  struct State;
  // Made on first use, holding its memory from `meter`.
  State& state(WorkMeter* meter);
  std::span<const TermId> term_ids_;
  std::unique_ptr<State> state_;
};

// Cuts the kept query tokens of one clause (after the pipeline, in order)
// into runs: a token joins the run when its first character is segmented
// under `language` and it starts strictly inside the previous token of the
// run. Tokens without a position end the run and are left out. Runs of two
// or more tokens become constraints, in query order.
// `sources`, when given, receives the place in `kept` of every position of
// every constraint, in order.
std::vector<PhraseConstraint> build_phrase_constraints(std::span<const Token> kept,
                                                       const Language& language,
                                                       std::vector<uint32_t>* sources = nullptr);

// Appends a constraint for `buffer` when it holds two or more entries (and
// the entries' sources to `sources`, when given), then empties `buffer`.
void flush_phrase(std::vector<PhraseRunEntry>& buffer, std::vector<PhraseConstraint>& constraints,
                  std::vector<uint32_t>* sources = nullptr);

// The factor of index term `term` scored in `field` of `doc`: 2 to the number
// of constraints that contain `term` (byte-exact) and verify there. Each
// (constraint, field, document) is verified at most once through `cache`,
// which belongs to the clause of `constraints` (always the same list). With
// a meter, the starts read, the starts probed and the results looked up are
// charged as phrase checks; once it runs out, the factor is meaningless and
// the caller stops.
double phrase_factor(std::span<const PhraseConstraint> constraints, PhraseCache& cache,
                     std::string_view term, FieldId field, DocId doc, const InvertedIndex& index,
                     WorkMeter* meter = nullptr);

// The same for the index term numbered `term`, as the scoring asks: no text
// is looked at per posting.
double phrase_factor(std::span<const PhraseConstraint> constraints, PhraseCache& cache,
                     TermId term, FieldId field, DocId doc, const InvertedIndex& index,
                     WorkMeter* meter = nullptr);

}  // namespace tesk

#endif  // TESK_PHRASE_H_
