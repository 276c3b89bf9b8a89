// The check that the ratio test and the step fuzz target share: what a
// search, an index build, a round trip of an index through bytes, the
// updates of a restored builder and their refresh or the decoding of a
// search's matches costs, counted with no blind spot (src/step_count.h:
// every basic block, the bytes that libc and the standard library touch,
// the live heap), against what it may cost: a search its units of each kind
// charged to its work meter, its hits and its query's length; the others
// the bytes of their text or their index, what they stage and remove, or
// the records and positions they decode. A loop that does work nothing pays
// for shows as steps far above the allowance, or as a peak far above the
// bytes charged, at a few hundred repetitions of the work, where a clock
// shows it only at hundreds of thousands. What a built index keeps is held
// to what it stores, and a refusal's figure to the work its search counts
// with the limits lifted.
//
// Every price is the largest cost its unit was seen to have, raised by a
// third or more: over the ratio table's shapes (tests/step_ratio_test.cc)
// in the release test build and in the fuzz build (clang, the sanitizers'
// checks), and over the inputs of half an hour's step fuzzing. With
// TESK_STEP_REPORT=1 the ratio test and the fuzz target (-runs=0 over a
// corpus) print the figures, and at exit the largest price each term
// needed beside the price it has.
#ifndef TESK_TESTS_STEP_RATIO_H_
#define TESK_TESTS_STEP_RATIO_H_

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "binary/loader.h"
#include "binary/writer.h"
#include "hits.h"
#include "index.h"
#include "index_builder.h"
#include "query_parser.h"
#include "search.h"
#include "step_count.h"

namespace tesk {

// The steps (or heap bytes) allowed for a count of a few things, each at
// its price, plus a constant.
struct Allowance {
  struct Term {
    const char* name;  // "postings", "bytes of index", ...
    uint64_t count;
    uint64_t price;  // steps (bytes) each may cost
  };
  std::vector<Term> terms;
  uint64_t floor = 0;

  // All the steps allowed, or those beside term `skip`.
  uint64_t allowed(size_t skip = SIZE_MAX) const {
    uint64_t out = floor;
    for (size_t t = 0; t < terms.size(); ++t) {
      if (t != skip) out += terms[t].price * terms[t].count;
    }
    return out;
  }

  std::string basis() const {
    std::string out;
    for (const Term& t : terms) {
      if (t.count != 0) out += (out.empty() ? "" : ", ") + std::to_string(t.count) + " " + t.name;
    }
    return out.empty() ? "nothing" : out;
  }

  // The price that term `t` needs for `used` with every other term at its
  // own (0 when those cover it all).
  double needs(size_t t, uint64_t used) const {
    const uint64_t beside = allowed(t);
    return used > beside && terms[t].count != 0
               ? static_cast<double>(used - beside) / static_cast<double>(terms[t].count)
               : 0.0;
  }

  // The figures a price is set from: the share of the allowance that
  // `used` takes, and for each term, what a unit cost had the work been its
  // alone ("at") and the price it needs beside the price it has.
  std::string figures(uint64_t used, const char* unit = "steps") const {
    char line[640];
    int n = std::snprintf(line, sizeof line, "%5.1f%% of %12llu; %12llu %s;",
                          100.0 * static_cast<double>(used) / static_cast<double>(allowed()),
                          static_cast<unsigned long long>(allowed()),
                          static_cast<unsigned long long>(used), unit);
    for (size_t t = 0; t < terms.size() && n < static_cast<int>(sizeof line); ++t) {
      if (terms[t].count == 0) continue;
      n += std::snprintf(line + n, sizeof line - n, " %s %llu at %.1f (needs %.1f of %llu);",
                         terms[t].name, static_cast<unsigned long long>(terms[t].count),
                         static_cast<double>(used) / static_cast<double>(terms[t].count),
                         needs(t, used), static_cast<unsigned long long>(terms[t].price));
    }
    return line;
  }
};

// The figures of TESK_STEP_REPORT=1: a line per count (`Allowance::figures`)
// and, at exit, for each term of each kind of count, the largest price it
// needed over all counts and where: what the prices are set from, a fifth
// or more above it.
inline bool reporting_steps() {
  static const bool on = std::getenv("TESK_STEP_REPORT") != nullptr;
  return on;
}

class StepReport {
 public:
  // `least`: `allowance` is a least that `used` must reach (its prices
  // the least each unit may cost), and what is kept is the smallest price
  // each term could have had, the others at theirs.
  static void note(const std::string& where, const std::string& what, const Allowance& allowance,
                   uint64_t used, const char* unit = "steps", bool least = false) {
    if (!reporting_steps()) return;
    std::fprintf(stderr, "%-13s %-48s %s\n", what.c_str(), where.c_str(),
                 allowance.figures(used, unit).c_str());
    std::vector<Largest>& all = largest();
    for (size_t t = 0; t < allowance.terms.size(); ++t) {
      if (allowance.terms[t].count == 0) continue;
      const std::string key = what + ": " + allowance.terms[t].name;
      double needs = allowance.needs(t, used);
      if (least) {
        // The most the term's price may be: what the count leaves it.
        const uint64_t beside = allowance.allowed(t);
        needs = used > beside ? static_cast<double>(used - beside) /
                                    static_cast<double>(allowance.terms[t].count)
                              : 0.0;
      }
      auto it = std::find_if(all.begin(), all.end(), [&](const Largest& l) { return l.key == key; });
      if (it == all.end()) {
        all.push_back({key, where, needs, allowance.terms[t].price, least});
      } else if (least ? needs < it->needs : needs > it->needs) {
        *it = {key, where, needs, allowance.terms[t].price, least};
      }
    }
  }

 private:
  struct Largest {
    std::string key;
    std::string where;
    double needs;
    uint64_t price;
    bool least;  // the smallest price the term could have had, not the largest it needed
  };
  // Never freed: it is read at exit.
  static std::vector<Largest>& largest() {
    static std::vector<Largest>* const all = [] {
      auto* made = new std::vector<Largest>;
      std::atexit(print);
      return made;
    }();
    return *all;
  }
  static void print() {
    std::fprintf(stderr,
                 "the largest price each term needed, or for a least the most it could be (of "
                 "its price, the margin, where):\n");
    for (const Largest& l : largest()) {
      char margin[16] = "-";
      if (l.least && l.price > 0) {
        std::snprintf(margin, sizeof margin, "x%.2f", l.needs / l.price);
      } else if (l.needs > 0) {
        std::snprintf(margin, sizeof margin, "x%.2f", l.price / l.needs);
      }
      std::fprintf(stderr, "  %-44s %9.1f of %5llu  %-7s %s\n", l.key.c_str(), l.needs,
                   static_cast<unsigned long long>(l.price), margin, l.where.c_str());
    }
  }
};

// A count that runs far past its allowance is stopped there (see
// step_count::stop_past) with `stopping_message` said: at twice the steps
// allowed so far, and a batch of units beside (a loop counts units before
// it charges them), so that only work far past its price stops early; the
// count that ends is held to the allowance itself. TESK_STEP_STOP=0 lets
// such a count run to its end, to see how far past it goes.
inline constexpr uint64_t kStopMultiple = 2;
inline thread_local std::string stopping_message;

[[noreturn]] inline void stop_unpaid() {
  std::fprintf(stderr, "%s: stopped at %llu steps, twice what it was allowed so far\n",
               stopping_message.c_str(), static_cast<unsigned long long>(step_count::total()));
  std::fflush(stderr);
  __builtin_trap();
}

// Resets the count, to be stopped past kStopMultiple times `base` plus
// `per_unit[k]` a unit of kind k charged.
inline void reset_counting(std::string message, uint64_t base,
                           const uint64_t (&per_unit)[step_count::kUnitKinds] = {0, 0, 0}) {
  step_count::reset();
  static const bool stops = [] {
    const char* value = std::getenv("TESK_STEP_STOP");
    return value == nullptr || std::string_view(value) != "0";
  }();
  if (!stops) return;
  stopping_message = std::move(message);
  uint64_t multiplied[step_count::kUnitKinds];
  for (int k = 0; k < step_count::kUnitKinds; ++k) multiplied[k] = kStopMultiple * per_unit[k];
  step_count::stop_past(kStopMultiple * base, multiplied, stop_unpaid);
}

// ---- A search.
//
// Steps a unit of each kind of work may cost (WorkMeter::Kind: a posting
// read, scored and recorded; a phrase start read or probed; a trie cell
// or an edit-distance row's cell), a hit (ranking sorts the hits and lists
// each: work its results pay for), a byte of the query in each pipeline of
// the index's language (its parsing, its pipeline and its terms' lookups:
// a list of codes runs the text through each) and a constant for the
// search's set-up. Priced each near its own cost, so that a loop that does
// one kind's work ten times over per unit fails wherever that kind
// dominates the search. Seen at most: a posting 78 to 108 steps (scored and
// recorded under four hundred clauses, or passed over beside a prohibited
// set), a phrase check 20, a trie cell 13 to 19 (an infix star's walk
// under two foldings; an edit-distance walk's cell 2 to 7), a query byte
// 200 to 315 (clauses of a few bytes, each parsed, stemmed and looked up
// in every field), a hit what its posting leaves (ranking a hundred
// thousand of them costs some 115 steps a posting and hit).
inline constexpr uint64_t kStepsPerPosting = 160;
inline constexpr uint64_t kStepsPerPhraseCheck = 32;
inline constexpr uint64_t kStepsPerTrieCell = 24;
inline constexpr uint64_t kStepsPerHit = 128;
inline constexpr uint64_t kStepsPerQueryByte = 448;
inline constexpr uint64_t kStepsFloor = 1 << 16;

// The other side: the least steps a unit of each kind may cost, so that a
// unit charged many times over (a meter that refuses real queries) fails
// too, and so does a build whose counting is lost. A search runs at least
// these for the units it was charged, whatever else it does. A unit's cost
// ranges widely with the work it stands for: a posting of a prohibited set
// gathered costs some 2.4 steps, one scored and recorded a hundred; a trie
// cell of a required star's listing under 3 steps, of an infix walk 13; a
// phrase check of finding a term in a document, priced at its cache miss,
// a few steps.
// So these are set below the cheapest seen (over the generator's shapes
// and the campaign's inputs) and catch only a gross over-charge; the ratio
// table holds each of its listed shapes to a band of what its charges
// allow as well, which catches a unit charged a few times over on any kind
// a shape is mostly made of.
inline constexpr uint64_t kLeastStepsPerPosting = 1;
inline constexpr uint64_t kLeastStepsPerPhraseCheck = 1;
inline constexpr uint64_t kLeastStepsPerTrieCell = 1;

// Heap bytes that a byte of memory the meter holds may stand for (a vector
// grows by doubling, a table keeps empty slots; the searches that hold their
// memory peak at 1.0 to 1.7 times it), heap bytes a query byte may hold (the
// working memory of its terms' pipeline) and a constant, all beyond what the
// search returns and the parsed query (whose memory the search holds, but
// which was made before it). The slack is what shapes were seen to need, so
// that memory kept without being held shows at a few tens of kilobytes:
// 36 bytes a query byte (a word of 20,000 capital dotted I's, longer in
// lower case, under "zh": its terms' pipeline), 38 KB of fixed tables.
inline constexpr uint64_t kBytesPerChargedByte = 2;
inline constexpr uint64_t kBytesPerQueryByte = 48;
inline constexpr uint64_t kBytesFloor = 1 << 16;

// What parsing may hold at its peak: the query's clauses, terms and
// tokens, and the message of an unknown field, which lists the index's
// fields. Seen at most: 113 bytes a query byte (clauses of one letter,
// required, their vector grown by doubling); 2.9 bytes a byte of the list
// (of 1,024 fields; the string grown by doubling, then copied into the
// message).
inline constexpr uint64_t kParseBytesPerQueryByte = 160;
inline constexpr uint64_t kParseBytesPerFieldListByte = 4;
inline constexpr uint64_t kParseBytesFloor = 1 << 14;

// And the memory the meter held stays within a multiple of the live heap's
// peak (results included: records held while a search may still be refused
// become its results), plus a constant: a memory charge a few times what
// is allocated refuses queries the limit allows. Seen at most: 1.1 times
// (the charge of a table's room taken before it is made).
inline constexpr uint64_t kChargedBytesPerHeapByte = 2;
inline constexpr uint64_t kChargedBytesFloor = 1 << 16;

struct SearchSteps {
  uint64_t steps = 0;        // steps of parsing and searching
  uint64_t parse_steps = 0;  // of which parsing (the query's pipeline)
  // Charged to the work meter, by kind (step_count::charged_units), and
  // where no kind was seen (a charge the counting runtime does not wrap).
  uint64_t units[step_count::kUnitKinds] = {};
  uint64_t unattributed_units = 0;
  uint64_t hits = 0;
  uint64_t query_bytes = 0;
  uint64_t pipelines = 1;      // the codes of the index's language
  uint64_t field_list_bytes = 0;  // of the index's fields quoted, as an error lists them
  uint64_t peak_bytes = 0;     // the live heap's peak searching, over what was live before
  uint64_t parse_peak_bytes = 0;  // and parsing
  uint64_t query_held_bytes = 0;  // of the parsed query, which the search holds
  uint64_t result_bytes = 0;   // that the hits need (result_bytes)
  uint64_t charged_bytes = 0;  // the most memory the search's work meter held
  bool refused = false;        // by the meter
  bool parsed = true;
  // A refusal's figure: the kind of work it named (WorkMeter::Kind) and
  // the amount; and what the meter counted of that kind when the search
  // ran again with its limits lifted (count_lifted_search).
  int refused_kind = -1;
  uint64_t refused_figure = 0;
  bool lifted_answered = false;  // the lifted search ran to its end
  uint64_t lifted_work = 0;

  Allowance allowance() const {
    return {{{"postings", units[0], kStepsPerPosting},
             {"phrase checks", units[1], kStepsPerPhraseCheck},
             {"trie cells", units[2], kStepsPerTrieCell},
             {"hits", hits, kStepsPerHit},
             {"query bytes x pipelines", query_bytes * pipelines, kStepsPerQueryByte}},
            kStepsFloor};
  }
  uint64_t allowed() const { return allowance().allowed(); }
  bool within() const { return steps <= allowed() && unattributed_units == 0; }
  // The share of its allowance the search used.
  double share() const { return static_cast<double>(steps) / static_cast<double>(allowed()); }

  // The least steps its charges stand for, and whether it ran them.
  Allowance least() const {
    return {{{"postings", units[0], kLeastStepsPerPosting},
             {"phrase checks", units[1], kLeastStepsPerPhraseCheck},
             {"trie cells", units[2], kLeastStepsPerTrieCell}}};
  }
  bool paid_for() const { return steps >= least().allowed(); }
  uint64_t charged_bytes_allowed() const {
    return kChargedBytesPerHeapByte * (peak_bytes + query_held_bytes) + kChargedBytesFloor;
  }
  bool charged_bytes_within() const { return charged_bytes <= charged_bytes_allowed(); }

  // A refusal's figure is a lower bound of the work its query needs: with
  // the limits lifted, the search counts at least as much of that kind.
  // (Where the lifted search is refused again short of it, nothing is
  // known.)
  bool figure_within() const {
    return !refused || !lifted_answered || lifted_work >= refused_figure;
  }

  uint64_t beyond_results() const { return peak_bytes > result_bytes ? peak_bytes - result_bytes : 0; }
  // The search's memory beyond the parsed query, which was made before it.
  uint64_t charged_beyond_query() const {
    return charged_bytes > query_held_bytes ? charged_bytes - query_held_bytes : 0;
  }
  Allowance heap() const {
    return {{{"bytes charged beyond the query", charged_beyond_query(), kBytesPerChargedByte},
             {"query bytes", query_bytes, kBytesPerQueryByte}},
            kBytesFloor};
  }
  uint64_t bytes_allowed() const { return heap().allowed(); }
  Allowance parse_heap() const {
    return {{{"query bytes", query_bytes, kParseBytesPerQueryByte},
             {"bytes of the field list", field_list_bytes, kParseBytesPerFieldListByte}},
            kParseBytesFloor};
  }
  bool bytes_within() const {
    return beyond_results() <= bytes_allowed() && parse_peak_bytes <= parse_heap().allowed();
  }

  std::string describe() const {
    return std::to_string(steps) + " steps (" + std::to_string(parse_steps) + " parsing) for " +
           allowance().basis() + " (allowed " + std::to_string(allowed()) + ")" +
           (unattributed_units == 0
                ? ""
                : ", and " + std::to_string(unattributed_units) +
                      " units charged by a call the counting runtime does not wrap") +
           "; " + std::to_string(parse_peak_bytes) + " heap bytes parsing (allowed " +
           std::to_string(parse_heap().allowed()) + "), " + std::to_string(beyond_results()) +
           " searching beyond " +
           std::to_string(result_bytes) + " of results for " + std::to_string(charged_bytes) +
           " charged, " + std::to_string(query_held_bytes) + " of them the query's (allowed " +
           std::to_string(bytes_allowed()) + "; a peak of " +
           std::to_string(peak_bytes) + " allows " + std::to_string(charged_bytes_allowed()) +
           " charged); the charges stand for at least " +
           std::to_string(least().allowed()) + " steps" +
           (!refused ? ""
                     : ", refused naming " + std::to_string(refused_figure) + " of kind " +
                           std::to_string(refused_kind) + ", of which the search counted " +
                           std::to_string(lifted_work) + " with the limits lifted" +
                           (lifted_answered ? "" : " and was refused again"));
  }
  // TESK_STEP_REPORT=1's lines (StepReport).
  void report(const std::string& where) const {
    StepReport::note(where, "search", allowance(), steps);
    StepReport::note(where, "search/least", least(), steps, "steps", true);
    StepReport::note(where, "search/heap", heap(), beyond_results(), "bytes");
    StepReport::note(where, "search/parse heap", parse_heap(), parse_peak_bytes, "bytes");
    if (refused && lifted_answered) {
      // How far the figure stays below the work: the least is the figure.
      StepReport::note(where, "search/refusal", {{{"figure", refused_figure, 1}}}, lifted_work,
                       refused_kind == WorkMeter::kMemory ? "bytes" : "units", true);
    }
    StepReport::note(where, "search/charged",
                     {{{"peak bytes and the query's", peak_bytes + query_held_bytes,
                        kChargedBytesPerHeapByte}},
                      kChargedBytesFloor},
                     charged_bytes, "bytes");
  }
};

// What the hits of a search keep: their list and the block of match
// records (a search records only the postings of documents it can list).
inline uint64_t result_bytes(const RankedHits& hits) {
  return hits.ranked.capacity() * sizeof(RankedHit) +
         (hits.block ? sizeof(MatchBlock) + hits.block->records.allocated_bytes() : 0);
}

// The kind (WorkMeter::Kind) and the amount a refusal names ("query would
// score at least 8466924 postings, ..."); a kind of -1 where its message
// names none.
inline std::pair<int, uint64_t> refusal_figure(const QueryCostError& refusal) {
  static constexpr std::string_view kWhats[] = {" postings,", " phrase checks,", " trie cells,",
                                                " bytes,"};
  static constexpr std::string_view kAtLeast = "at least ";
  const std::string_view m = refusal.message;
  const size_t at = m.find(kAtLeast);
  if (at == std::string_view::npos) return {-1, 0};
  size_t end = at + kAtLeast.size();
  uint64_t amount = 0;
  for (; end < m.size() && m[end] >= '0' && m[end] <= '9'; ++end) {
    amount = saturating_add(saturating_mul(amount, 10), static_cast<uint64_t>(m[end] - '0'));
  }
  for (int k = 0; k < static_cast<int>(std::size(kWhats)); ++k) {
    if (m.substr(end).starts_with(kWhats[k])) return {k, amount};
  }
  return {-1, 0};
}

// A refused search run again with its limits lifted, so that what it
// counts can be held against the figure its refusal named: each work
// kind's limit raised by a quarter, the refused kind's to its figure (at
// most a quarter above its limit), so that the work either ends within it,
// to be counted whole, or passes it (or the quarter: then nothing is
// known); a search at most a quarter longer than one at the limit. The
// memory limit stays, unless memory was refused: more memory lets a search
// keep what it would read again, and so do less work. A refusal whose
// figure the search had all but counted (within a 64th) as it ran is not
// run again: its work was done.
inline constexpr uint64_t kLiftedLimitQuarters = 5;
inline constexpr uint64_t kFigureDoneShare = 64;

inline void count_lifted_search(const SearchIndex& index, const Query& query, SearchSteps& out) {
  WorkLimits limits = search_limits(index, query.characters);
  uint64_t* const by_kind[] = {&limits.postings, &limits.phrase_checks, &limits.trie_cells,
                               &limits.memory};
  for (int k = 0; k <= WorkMeter::kKinds; ++k) {
    if (k == WorkMeter::kMemory && out.refused_kind != WorkMeter::kMemory) continue;
    uint64_t& limit = *by_kind[k];
    const uint64_t raised = saturating_mul(limit / 4 + 1, kLiftedLimitQuarters);
    // (A 64th and a batch above the figure, for what the search counts
    // beside it before it is charged.)
    const uint64_t figure = saturating_add(
        out.refused_figure + out.refused_figure / kFigureDoneShare, MeteredSteps::kBatch);
    limit = k == out.refused_kind ? std::clamp(figure, limit, raised) : raised;
  }
  step_count::reset();
  auto searched = search_ranked(index.shared_from_this(), query, limits);
  out.lifted_answered = std::holds_alternative<RankedHits>(searched);
  out.lifted_work = out.refused_kind == WorkMeter::kMemory
                        ? step_count::charged_bytes()
                        : step_count::charged_units(out.refused_kind);
  step_count::reset();
}

// Parses and searches `query` on `index` (held by a shared_ptr), counting;
// the hits go to `kept` when given. A refusal's figure is then held to
// the work counted with the limits lifted (count_lifted_search).
inline SearchSteps count_search_steps(const SearchIndex& index, std::string_view query,
                                      RankedHits* kept = nullptr) {
  SearchSteps out;
  out.query_bytes = query.size();
  const Language& language = *index.language();
  for (char c : language.code()) out.pipelines += c == ',';
  for (const std::string& name : index.field_table().names()) {
    out.field_list_bytes += name.size() + 4;  // 'name',<space>
  }
  // Stopped past what a hit for every document and the units charged so
  // far would allow, and a batch of each kind's units (MeteredSteps).
  const uint64_t per_unit[step_count::kUnitKinds] = {kStepsPerPosting, kStepsPerPhraseCheck,
                                                     kStepsPerTrieCell};
  uint64_t base = kStepsFloor + kStepsPerHit * index.document_rows() +
                  kStepsPerQueryByte * out.query_bytes * out.pipelines;
  for (uint64_t price : per_unit) base += price * MeteredSteps::kBatch;
  reset_counting("unpaid work under \"" + std::string(language.code()) + "\": a query of " +
                     std::to_string(out.query_bytes) + " bytes on " +
                     std::to_string(index.document_rows()) + " documents",
                 base, per_unit);
  ParseResult parsed = parse_query(query, index.field_table(), language.separators(), language);
  out.parse_steps = step_count::total();
  out.parse_peak_bytes = step_count::peak_bytes();
  step_count::reset_peak();
  if (std::holds_alternative<Query>(parsed)) {
    out.query_held_bytes = std::get<Query>(parsed).held_bytes();
    auto searched = search_ranked(index.shared_from_this(), std::get<Query>(parsed));
    out.steps = step_count::total();
    out.refused = std::holds_alternative<QueryCostError>(searched);
    if (RankedHits* hits = std::get_if<RankedHits>(&searched)) {
      out.hits = hits->ranked.size();
      out.result_bytes = result_bytes(*hits);
      if (kept != nullptr) *kept = std::move(*hits);
    } else {
      std::tie(out.refused_kind, out.refused_figure) =
          refusal_figure(std::get<QueryCostError>(searched));
    }
  } else {
    out.parsed = false;
    out.steps = step_count::total();
  }
  step_count::stop_past(UINT64_MAX, {0, 0, 0}, nullptr);
  for (int k = 0; k < step_count::kUnitKinds; ++k) out.units[k] = step_count::charged_units(k);
  out.unattributed_units = step_count::unattributed_units();
  out.peak_bytes = step_count::peak_bytes();
  out.charged_bytes = step_count::charged_bytes();
  if (out.refused_kind >= 0 && out.refused_kind < step_count::kUnitKinds &&
      out.refused_figure - out.refused_figure / kFigureDoneShare <= out.units[out.refused_kind]) {
    // Refused as it ran, its figure all but counted: work done, which the
    // search need not do again to show.
    out.lifted_answered = true;
    out.lifted_work = out.refused_figure;
  } else if (out.refused_kind >= 0) {
    count_lifted_search(index, std::get<Query>(parsed), out);
  } else if (out.refused) {
    out.lifted_answered = true;  // a figure of no kind fails: nothing holds it
    out.refused_figure = 1;
  }
  return out;
}

// ---- Building, writing and reading an index, and decoding matches.
//
// A build is held to the bytes of its documents' texts and references in
// each pipeline, and to a price per document and field declared (each
// gets a length); writing an index (`to_bytes`) to the bytes it writes;
// reading one (`from_bytes`), making a builder of one (`from_index`) and
// building that again to the bytes of the index written; the matches of a
// search's hits (`to_hits`, then each hit's list, as `Result.matches`
// reads them) to the hits, the records walked and the positions listed.
// The live heap's peak is held the same way, a build's and a rebuild's
// including the index made, a decoding's to the hits and the records and
// positions of the largest hit (a hit's list is freed before the next).
// The constant of a build covers its two first blocks (of the staged texts
// and of the postings), which the release build's counting zeroes a step a
// byte. Seen at most: a byte of text 185 steps (words of one character), a
// document field 123 (an empty one of a thousand fields under "zh"), one
// of a single letter under "ar" some 800 with its bytes (its token through
// the normalizer and the stemmer); a byte written 28 steps, read 42 (positions of a byte each), rebuilt 17; a
// decoded record 305 steps (sorted among 20,000 of a hit), a position 28.
// The heap: a byte of text 32 bytes, a document field 25, a byte written 8,
// read 38, rebuilt 21, and per position of a hit 45. Writing also orders
// one posting's positions at a time in a list of its own (16 bytes a
// position, which the index may hold in a byte): the positions of its
// largest posting are held apart.
inline constexpr uint64_t kBuildStepsPerTextByte = 256;
inline constexpr uint64_t kBuildStepsPerDocumentField = 320;
inline constexpr uint64_t kBuildStepsFloor = 1 << 22;
inline constexpr uint64_t kBuildBytesPerTextByte = 64;
inline constexpr uint64_t kBuildBytesPerDocumentField = 64;
inline constexpr uint64_t kBuildBytesFloor = 4 << 20;

inline constexpr uint64_t kWriteStepsPerByte = 48;
inline constexpr uint64_t kWriteBytesPerByte = 12;
inline constexpr uint64_t kWriteBytesPerPosition = 24;
inline constexpr uint64_t kReadStepsPerByte = 56;
inline constexpr uint64_t kReadBytesPerByte = 56;
inline constexpr uint64_t kRestoreStepsPerByte = 4;
inline constexpr uint64_t kRestoreBytesPerByte = 1;
inline constexpr uint64_t kRebuildStepsPerByte = 32;
inline constexpr uint64_t kRebuildBytesPerByte = 32;

inline constexpr uint64_t kDecodeStepsPerHit = 256;
inline constexpr uint64_t kDecodeStepsPerRecord = 512;
inline constexpr uint64_t kDecodeStepsPerPosition = 48;
inline constexpr uint64_t kDecodeBytesPerHit = 96;
inline constexpr uint64_t kDecodeBytesPerRecord = 256;
inline constexpr uint64_t kDecodeBytesPerPosition = 64;

inline constexpr uint64_t kOperationStepsFloor = 1 << 16;
inline constexpr uint64_t kOperationBytesFloor = 1 << 18;

// One operation's count against its allowances.
struct OperationSteps {
  std::string what;  // "build", "write", "read", "restore", "rebuild", "decode"
  uint64_t steps = 0;
  uint64_t peak_bytes = 0;  // the live heap's peak, over what was live before
  Allowance allowance;      // of steps
  Allowance heap;           // of peak_bytes

  bool within() const { return steps <= allowance.allowed() && peak_bytes <= heap.allowed(); }
  std::string describe() const {
    return what + ": " + std::to_string(steps) + " steps for " + allowance.basis() +
           " (allowed " + std::to_string(allowance.allowed()) + "); a heap peak of " +
           std::to_string(peak_bytes) + " bytes for " + heap.basis() + " (allowed " +
           std::to_string(heap.allowed()) + ")";
  }
  // TESK_STEP_REPORT=1's lines (StepReport).
  void report(const std::string& where) const {
    StepReport::note(where, what, allowance, steps);
    StepReport::note(where, what + "/heap", heap, peak_bytes, "bytes");
  }
  // What a stop past kStopMultiple times the allowance says.
  std::string stop_message(const std::string& code) const {
    return "unpaid " + what + " under \"" + code + "\": " + std::to_string(allowance.allowed()) +
           " steps allowed for " + allowance.basis();
  }
};

inline uint64_t pipelines_of(const Language& language) {
  uint64_t n = 1;
  for (char c : language.code()) n += c == ',';
  return n;
}

// ---- What a built index keeps.
//
// The live heap a built index holds once its build is done, held to what
// it stores, each thing at what its array takes for one: a posting's
// document id (4 bytes) and its encoded tf and positions (a byte each), an
// entry of the skip table (8, one in 32 postings), a term's offset, field
// lists and df (20), a slot of its lookup table (4, a power of two of at
// least one and a half a term) and its bytes, a field list (24), a node of
// the term trie (8), a document's offset and boost (16) and its
// reference's bytes, a length per document and field (8), and a field's
// three copies of its name and their tables; and an eighth more, for the
// allocator's rounding (a page an array, at most) and room a table's growth
// leaves. The constant covers the index's own object. A build that keeps
// room it does not use, or a working table beside the index, shows as a
// quarter or more above the allowance. Seen at most: 88.6% of it (the
// exact sizes, but for the constant, over every shape and input seen).
inline constexpr uint64_t kResidentBytesPerPosting = 4;
inline constexpr uint64_t kResidentBytesPerSkipEntry = 8;
inline constexpr uint64_t kResidentBytesPerTerm = 20;
inline constexpr uint64_t kResidentBytesPerLookupSlot = 4;
inline constexpr uint64_t kResidentBytesPerFieldList = 24;
inline constexpr uint64_t kResidentBytesPerTrieNode = 8;
inline constexpr uint64_t kResidentBytesPerDocument = 16;
inline constexpr uint64_t kResidentBytesPerDocumentField = 8;
inline constexpr uint64_t kResidentBytesPerField = 256;
inline constexpr uint64_t kResidentBytesPerFieldNameByte = 3;
inline constexpr uint64_t kResidentBytesFloor = 1 << 16;
inline constexpr uint64_t kResidentRoomShare = 8;
// The index keeps the data offset of one posting in this many.
inline constexpr uint64_t kSkipStride = 32;

struct ResidentBytes {
  std::string what;  // "build/resident", "refresh/resident"
  uint64_t bytes = 0;
  Allowance allowance;

  bool within() const { return bytes <= allowance.allowed(); }
  std::string describe() const {
    return what + ": " + std::to_string(bytes) + " bytes kept for " + allowance.basis() +
           " (allowed " + std::to_string(allowance.allowed()) + ")";
  }
  void report(const std::string& where) const {
    StepReport::note(where, what, allowance, bytes, "bytes");
  }
};

// What `index` stores, each at its price. (Uncounted: it reads the index.)
inline Allowance resident_allowance(const SearchIndex& index) {
  const InvertedIndex& v = index.inverted_index();
  const uint64_t terms = v.term_count();
  uint64_t reference_bytes = 0;
  for (DocId d = 0; d < index.document_rows(); ++d) reference_bytes += index.document_ref(d).size();
  uint64_t name_bytes = 0;
  for (FieldId f = 0; f < index.field_count(); ++f) name_bytes += index.field_name(f).size();
  const uint64_t lookup_slots = std::bit_ceil(std::max<uint64_t>(8, terms + terms / 2 + 1));
  Allowance out{{{"postings", v.posting_count(), kResidentBytesPerPosting},
           {"skip entries", v.posting_count() / kSkipStride + 1, kResidentBytesPerSkipEntry},
           {"bytes of postings", v.data_bytes(), 1},
           {"terms", terms + 1, kResidentBytesPerTerm},
           {"lookup slots", lookup_slots, kResidentBytesPerLookupSlot},
           {"bytes of terms", v.term_chars_bytes(), 1},
           {"field lists", v.group_count() + 1, kResidentBytesPerFieldList},
           {"trie nodes", index.term_trie().node_count() + 1, kResidentBytesPerTrieNode},
           {"documents", index.document_rows() + 1, kResidentBytesPerDocument},
           {"bytes of references", reference_bytes, 1},
           {"document fields", index.document_rows() * index.field_count(),
            kResidentBytesPerDocumentField},
           {"fields", index.field_count(), kResidentBytesPerField},
           {"bytes of field names", name_bytes, kResidentBytesPerFieldNameByte}}};
  out.terms.push_back({"bytes of room (an eighth)", out.allowed() / kResidentRoomShare, 1});
  out.floor = kResidentBytesFloor;
  return out;
}

inline ResidentBytes resident_of(const char* what, const SearchIndex& index, int64_t live) {
  return {what, live > 0 ? static_cast<uint64_t>(live) : 0, resident_allowance(index)};
}

// Stages `docs` and builds a fresh index of them (reference field "id",
// k1 1.2, b 0.75), counting; what the index keeps goes to `resident` when
// given.
inline std::shared_ptr<const SearchIndex> counted_build(LanguageHandle language,
                                                        std::vector<FieldDecl> fields,
                                                        std::span<const StagedDocument> docs,
                                                        OperationSteps& out,
                                                        ResidentBytes* resident = nullptr) {
  uint64_t text = 0;
  for (const StagedDocument& d : docs) {
    text += d.reference.size();
    for (const auto& [name, value] : d.field_texts) text += value.size();
  }
  text *= pipelines_of(*language);
  const uint64_t document_fields = docs.size() * fields.size();
  out.what = "build";
  out.allowance = {{{"bytes of text x pipelines", text, kBuildStepsPerTextByte},
                    {"document fields", document_fields, kBuildStepsPerDocumentField}},
                   kBuildStepsFloor};
  out.heap = {{{"bytes of text x pipelines", text, kBuildBytesPerTextByte},
               {"document fields", document_fields, kBuildBytesPerDocumentField}},
              kBuildBytesFloor};
  const std::string code(language->code());
  reset_counting(out.stop_message(code), out.allowance.allowed());
  std::shared_ptr<const SearchIndex> index;
  {
    StagedDocuments staged = stage_documents(fields, docs);
    index = build_fresh_index("id", std::move(fields), std::move(language), staged, 1.2, 0.75);
  }
  out.steps = step_count::total();
  out.peak_bytes = step_count::peak_bytes();
  const int64_t live = step_count::live_bytes();
  step_count::reset();
  if (resident != nullptr) *resident = resident_of("build/resident", *index, live);
  return index;
}

// Writes `index`, reads it back, makes a builder of it and builds that
// again with one more document, counting each: "write", "read", "restore"
// and "rebuild", in that order. (The writing is stopped only by its end:
// its allowance is known once it has written.)
inline std::vector<OperationSteps> count_round_trip_steps(
    const std::shared_ptr<const SearchIndex>& index) {
  const std::string code(index->language()->code());
  std::vector<OperationSteps> out(4);
  auto allow = [&out](size_t i, const char* what, uint64_t size, uint64_t steps_each,
                      uint64_t steps_floor, uint64_t bytes_each, uint64_t bytes_floor) {
    out[i].what = what;
    out[i].allowance = {{{"bytes of index", size, steps_each}}, steps_floor};
    out[i].heap = {{{"bytes of index", size, bytes_each}}, bytes_floor};
  };
  auto finish = [&out](size_t i) {
    out[i].steps = step_count::total();
    out[i].peak_bytes = step_count::peak_bytes();
  };
  uint64_t largest_posting = 0;  // positions
  const InvertedIndex& inverted = index->inverted_index();
  for (uint64_t t = 0; t < inverted.term_count(); ++t) {
    const TermPostings term = inverted.term(static_cast<TermId>(t));
    for (size_t f = 0; f < term.field_count(); ++f) {
      for (const Posting& p : term.field_at(f)) {
        largest_posting = std::max<uint64_t>(largest_posting, p.positions.size());
      }
    }
  }
  step_count::reset();
  const WriteResult written = write_index(make_index_write_view(*index, true));
  finish(0);
  const uint64_t size = written.bytes.size();
  allow(0, "write", size, kWriteStepsPerByte, kOperationStepsFloor, kWriteBytesPerByte,
        kOperationBytesFloor);
  out[0].heap.terms.push_back(
      {"positions of the largest posting", largest_posting, kWriteBytesPerPosition});

  allow(1, "read", size, kReadStepsPerByte, kOperationStepsFloor, kReadBytesPerByte,
        kOperationBytesFloor);
  reset_counting(out[1].stop_message(code), out[1].allowance.allowed());
  {
    auto read = load_index(std::span<const uint8_t>(written.bytes), index->language());
    finish(1);
  }

  allow(2, "restore", size, kRestoreStepsPerByte, kOperationStepsFloor, kRestoreBytesPerByte,
        kOperationBytesFloor);
  reset_counting(out[2].stop_message(code), out[2].allowance.allowed());
  SearchIndexBuilder restored = SearchIndexBuilder::restore(index);
  finish(2);

  std::vector<StagedDocument> added(1);
  added[0].reference = "added";
  if (!restored.fields().empty()) added[0].field_texts.emplace(restored.fields()[0].name, "added");
  allow(3, "rebuild", size, kRebuildStepsPerByte, kBuildStepsFloor, kRebuildBytesPerByte,
        kBuildBytesFloor);
  reset_counting(out[3].stop_message(code), out[3].allowance.allowed());
  {
    auto rebuilt = build_incremental_index(restored, stage_documents(restored.fields(), added));
    finish(3);
  }
  step_count::reset();
  return out;
}

// ---- Updating a restored builder, and the refresh that builds it.
//
// An update is staged as the binding stages it: an upsert goes into the
// staged documents (a known reference keeps its place), a removal drops the
// reference from them and from the restored state. "update" counts the
// restore and every update: held to the bytes staged (each copied once, its
// reference hashed, the blocks they fill zeroed, the live ones copied again
// when the store drops its garbage), a price per upsert, per field it
// declares (a length each) and per removal, the bytes of references a
// removal's search of the restored documents compares (a binary search: its
// reference's bytes and a few more a step) and per restored document (the
// state of each); and a constant for the store's first block. Its heap to
// four times the bytes staged that stay live (the store drops replaced and
// removed records once they are as many, copying the live ones), a slot per
// upsert and per restored document, beside a constant that holds the
// garbage the store keeps before it drops any. "refresh" counts the build
// of the restored state with what stays staged: a rebuild of the index (as
// the round trip's) and a build of the staged documents; what the
// refreshed index keeps is held as a build's is. Seen at most: a byte
// staged 2.9 steps (the same references staged 16 MB over), a field a
// staged document declares 10.6; 1.5 heap bytes a byte staged live, and 3.1
// where a document of 160 KB is staged again (its old text beside its new
// one for a moment); and a
// byte refreshed 96 steps and 13 heap bytes (the text a build's prices
// hold), every other price covered by the constants.
inline constexpr uint64_t kUpdateStepsPerByte = 5;
inline constexpr uint64_t kUpdateStepsPerUpsert = 512;
inline constexpr uint64_t kUpdateStepsPerDocumentField = 16;
inline constexpr uint64_t kUpdateStepsPerRemoval = 512;
inline constexpr uint64_t kUpdateStepsPerProbedByte = 2;
inline constexpr uint64_t kUpdateStepsPerRestoredDocument = 2;
inline constexpr uint64_t kUpdateStepsFloor = 1 << 21;
inline constexpr uint64_t kUpdateBytesPerLiveByte = 4;
inline constexpr uint64_t kUpdateBytesPerUpsert = 64;
inline constexpr uint64_t kUpdateBytesPerRestoredDocument = 2;
inline constexpr uint64_t kUpdateBytesFloor = 8 << 20;
// The bytes a binary search's step compares beside its reference's.
inline constexpr uint64_t kProbeBytesPerStep = 16;

struct DocumentUpdate {
  bool remove = false;  // a removal of doc.reference; else an upsert of doc
  StagedDocument doc;
};

struct RefreshCounts {
  OperationSteps update;
  OperationSteps refresh;
  ResidentBytes resident;
  std::shared_ptr<const SearchIndex> index;  // refreshed
};

// Restores a builder of `index` (of `index_bytes` written), applies
// `updates` and builds the refreshed index, counting each.
inline RefreshCounts count_refresh(const std::shared_ptr<const SearchIndex>& index,
                                   uint64_t index_bytes, std::span<const DocumentUpdate> updates) {
  const std::string code(index->language()->code());
  const uint64_t rows = index->document_rows();
  // A binary search of the restored documents takes this many steps.
  const uint64_t probes = std::bit_width(rows) + 1;
  uint64_t staged_bytes = 0;
  uint64_t upserts = 0;
  uint64_t removals = 0;
  uint64_t probed_bytes = 0;
  for (const DocumentUpdate& u : updates) {
    if (u.remove) {
      ++removals;
      probed_bytes += (u.doc.reference.size() + kProbeBytesPerStep) * probes;
      continue;
    }
    ++upserts;
    staged_bytes += u.doc.reference.size();
    for (const auto& [name, value] : u.doc.field_texts) staged_bytes += value.size();
  }
  RefreshCounts out;
  out.update.what = "update";
  const uint64_t fields = index->field_count();
  out.update.allowance = {{{"bytes staged", staged_bytes, kUpdateStepsPerByte},
                           {"upserts", upserts, kUpdateStepsPerUpsert},
                           {"document fields staged", upserts * fields,
                            kUpdateStepsPerDocumentField},
                           {"removals", removals, kUpdateStepsPerRemoval},
                           {"bytes of references probed", probed_bytes, kUpdateStepsPerProbedByte},
                           {"restored documents", rows, kUpdateStepsPerRestoredDocument}},
                          kUpdateStepsFloor};
  // The texts of each upsert in the order of the fields, made before the
  // count (the binding reads them from the caller's objects).
  const SearchIndexBuilder probe = SearchIndexBuilder::restore(index);
  std::vector<std::vector<std::string_view>> texts(updates.size());
  for (size_t i = 0; i < updates.size(); ++i) {
    if (updates[i].remove) continue;
    for (const FieldDecl& f : probe.fields()) {
      auto it = updates[i].doc.field_texts.find(std::string_view(f.name));
      texts[i].push_back(it == updates[i].doc.field_texts.end() ? std::string_view()
                                                                : std::string_view(it->second));
    }
  }
  reset_counting(out.update.stop_message(code), out.update.allowance.allowed());
  SearchIndexBuilder restored = SearchIndexBuilder::restore(index);
  StagedDocuments staged;
  for (size_t i = 0; i < updates.size(); ++i) {
    const StagedDocument& doc = updates[i].doc;
    if (updates[i].remove) {
      staged.remove(doc.reference);
      restored.remove_document(doc.reference);
    } else {
      staged.stage(doc.reference, texts[i], doc.boost);
    }
  }
  out.update.steps = step_count::total();
  out.update.peak_bytes = step_count::peak_bytes();
  step_count::reset();

  // What stays staged, for the heap of the update and the refresh.
  uint64_t live_bytes = 0;
  uint64_t live_documents = 0;
  staged.for_each([&](std::string_view reference, std::span<const std::string_view> t, double) {
    ++live_documents;
    live_bytes += reference.size() + t.size();  // and a length per field
    for (std::string_view x : t) live_bytes += x.size();
  });
  out.update.heap = {{{"bytes staged live", live_bytes, kUpdateBytesPerLiveByte},
                      {"upserts", upserts, kUpdateBytesPerUpsert},
                      {"restored documents", rows, kUpdateBytesPerRestoredDocument}},
                     kUpdateBytesFloor};

  const uint64_t text = live_bytes * pipelines_of(*index->language());
  const uint64_t document_fields = live_documents * restored.fields().size();
  out.refresh.what = "refresh";
  out.refresh.allowance = {{{"bytes of index", index_bytes, kRebuildStepsPerByte},
                            {"bytes of text x pipelines", text, kBuildStepsPerTextByte},
                            {"document fields", document_fields, kBuildStepsPerDocumentField}},
                           kBuildStepsFloor};
  out.refresh.heap = {{{"bytes of index", index_bytes, kRebuildBytesPerByte},
                       {"bytes of text x pipelines", text, kBuildBytesPerTextByte},
                       {"document fields", document_fields, kBuildBytesPerDocumentField}},
                      kBuildBytesFloor};
  reset_counting(out.refresh.stop_message(code), out.refresh.allowance.allowed());
  out.index = build_incremental_index(restored, staged);
  out.refresh.steps = step_count::total();
  out.refresh.peak_bytes = step_count::peak_bytes();
  const int64_t live = step_count::live_bytes();
  step_count::reset();
  out.resident = resident_of("refresh/resident", *out.index, live);
  return out;
}

// Makes the hits of `hits` and lists the matches of each, counting. (What
// the lists hold is learnt first by listing them uncounted.)
inline OperationSteps count_decode_steps(const RankedHits& hits) {
  uint64_t records = 0;  // a list entry is a record: one a list of the document
  uint64_t positions = 0;
  uint64_t largest_records = 0;  // of one hit
  uint64_t largest_positions = 0;
  for (const Hit& hit : hits.to_hits()) {
    const MatchList list = hit.matches.list();
    records += list.entries.size();
    positions += list.positions.size();
    largest_records = std::max<uint64_t>(largest_records, list.entries.size());
    largest_positions = std::max<uint64_t>(largest_positions, list.positions.size());
  }
  OperationSteps out;
  out.what = "decode";
  out.allowance = {{{"hits", hits.ranked.size(), kDecodeStepsPerHit},
                    {"records", records, kDecodeStepsPerRecord},
                    {"positions", positions, kDecodeStepsPerPosition}},
                   kOperationStepsFloor};
  out.heap = {{{"hits", hits.ranked.size(), kDecodeBytesPerHit},
               {"records of the largest hit", largest_records, kDecodeBytesPerRecord},
               {"positions of the largest hit", largest_positions, kDecodeBytesPerPosition}},
              kOperationBytesFloor};
  const std::string code(hits.block ? hits.block->index->language()->code() : "");
  reset_counting(out.stop_message(code), out.allowance.allowed());
  {
    const std::vector<Hit> made = hits.to_hits();
    for (const Hit& hit : made) {
      const MatchList list = hit.matches.list();
      (void)list;
    }
  }
  out.steps = step_count::total();
  out.peak_bytes = step_count::peak_bytes();
  step_count::reset();
  return out;
}

// What one (language, fields, documents, query) cost, and each check it
// failed: a line each, empty when it passed every one. Builds the index
// (fields declared in order, reference field "id"), writes, reads, restores
// and rebuilds it; with `updates`, restores a builder of it, applies them
// and builds the refreshed index; searches the index (the refreshed one
// where there is one) and decodes every hit's matches. Each is counted and
// held to its allowance, what a built index keeps to what it stores, the
// search also to the least its charges stand for, its memory charge to its
// heap and a refusal's figure to the work counted without the limit.
// `where` names the input in the figures of TESK_STEP_REPORT=1.
struct ShapeCounts {
  OperationSteps build;
  ResidentBytes resident;
  std::vector<OperationSteps> round_trip;
  std::optional<RefreshCounts> refresh;
  SearchSteps search;
  OperationSteps decode;
  std::vector<std::string> failures;
};

inline ShapeCounts count_shape(LanguageHandle language, std::vector<FieldDecl> fields,
                               std::span<const StagedDocument> docs, std::string_view query,
                               const std::string& where,
                               std::span<const DocumentUpdate> updates = {}) {
  ShapeCounts out;
  const std::string code(language->code());
  auto check = [&](bool ok, const std::string& what, const std::string& figures) {
    if (!ok) out.failures.push_back(what + " under \"" + code + "\": " + figures);
  };
  std::shared_ptr<const SearchIndex> index =
      counted_build(std::move(language), std::move(fields), docs, out.build, &out.resident);
  out.build.report(where);
  check(out.build.within(), "unpaid build", out.build.describe());
  out.resident.report(where);
  check(out.resident.within(), "unpaid memory kept by the index", out.resident.describe());

  out.round_trip = count_round_trip_steps(index);
  for (const OperationSteps& o : out.round_trip) {
    o.report(where);
    check(o.within(), "unpaid " + o.what, o.describe());
  }

  if (!updates.empty()) {
    out.refresh = count_refresh(index, out.round_trip[0].allowance.terms[0].count, updates);
    for (const OperationSteps* o : {&out.refresh->update, &out.refresh->refresh}) {
      o->report(where);
      check(o->within(), "unpaid " + o->what, o->describe());
    }
    const ResidentBytes& r = out.refresh->resident;
    r.report(where);
    check(r.within(), "unpaid memory kept by the refreshed index", r.describe());
    index = out.refresh->index;
  }

  RankedHits hits;
  out.search = count_search_steps(*index, query, &hits);
  const SearchSteps& s = out.search;
  s.report(where);
  check(s.within(), "unpaid work", s.describe());
  check(s.bytes_within(), "unpaid memory", s.describe());
  check(s.paid_for(), "work charged past its cost", s.describe());
  check(s.charged_bytes_within(), "memory charged past the heap", s.describe());
  check(s.figure_within(), "work charged past its cost in a refusal's figure", s.describe());

  out.decode = count_decode_steps(hits);
  out.decode.report(where);
  check(out.decode.within(), "unpaid decoding", out.decode.describe());
  return out;
}

}  // namespace tesk

#endif  // TESK_TESTS_STEP_RATIO_H_
