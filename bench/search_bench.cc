// Query latency on a real English corpus: the GCIDE dictionary dumped by
// `python3 bench/gcide.py --dump /tmp/gcide.tsv`, read from the path in
// TESK_GCIDE (skipped when unset), fields "title" (boost 10) and "body".
// One case per query shape, plus a mix reporting latency percentiles; every
// case checks its hit count so a fast wrong answer cannot pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "gcide_corpus.h"
#include "hits.h"
#include "index.h"
#include "index_builder.h"
#include "languages/language.h"
#include "query_parser.h"
#include "search.h"

namespace tesk {
namespace {

// Returns nullptr when the corpus cannot be read; every benchmark turns that into a skip.
std::shared_ptr<const SearchIndex> load_index() {
  std::optional<GcideCorpus> corpus = read_gcide_corpus();
  if (!corpus) return nullptr;
  return build_fresh_index("id", {{"title", 10.0}, {"body", 1.0}},
                           language_from_spec("en").language, corpus->docs, 1.2, 0.75);
}

const SearchIndex* gcide() {
  // Built on the first call and shared by every registered case, so the index build runs once per
  // process. Holding it in a shared_ptr is also what lets search call shared_from_this.
  static const std::shared_ptr<const SearchIndex> index = load_index();
  return index.get();
}

// The hits of `query` as the package gets them.
RankedHits search(const SearchIndex& index, const Query& query) {
  // std::get throws std::bad_variant_access if search_ranked returns its other alternative, so a
  // failed search aborts the run instead of producing a hit count.
  return std::get<RankedHits>(search_ranked(index.shared_from_this(), query));
}

// An alphabetic term whose document frequency is closest to `fraction` of
// the documents, picked from the index so the case means the same on any
// dump.
std::string term_with_fraction(const SearchIndex& index, double fraction) {
  const InvertedIndex& inv = index.inverted_index();
  const double want = fraction * static_cast<double>(index.document_count());
  std::string best;
  double best_gap = 1e300;
  // Scans the whole vocabulary and considers only terms of four or more lowercase ASCII letters.
  // With 100,000 documents and fraction 0.01, want is 1,000: a term in 980 documents (gap 20)
  // beats one in 1,050 (gap 50). Only a strictly smaller gap replaces the best, so ties keep the
  // lower term id. If no term qualifies, the result is empty.
  for (TermId id = 0; id < inv.term_count(); ++id) {
    std::string_view t = inv.term_text(id);
    auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    if (t.size() < 4 || !std::all_of(t.begin(), t.end(), lower)) continue;
    double gap = std::fabs(inv.term(id).document_frequency() - want);
    if (gap < best_gap) {
      best_gap = gap;
      best = std::string(t);
    }
  }
  return best;
}

Query parse(const SearchIndex& index, const std::string& text) {
  ParseResult r = parse_query(text, index.field_table(), index.language()->separators(),
                              *index.language());
  // A parse error leaves the variant holding the other alternative, and std::get then throws.
  return std::get<Query>(std::move(r));
}

struct NamedQuery {
  std::string name;
  std::string text;
};

std::vector<NamedQuery> query_mix(const SearchIndex& index) {
  const std::string one = term_with_fraction(index, 0.01);
  // The fixed query strings depend on the dump containing their words; a query that finds nothing
  // skips its case in run_query instead of timing an empty search.
  return {
      {"one_term_1pct", one},
      {"one_term_10pct", term_with_fraction(index, 0.10)},
      {"three_optional", "water fire stone"},
      {"required_prohibited", "+water -fire stone"},
      {"field_restricted", "title:water body:fire"},
      {"prefix_wildcard", "hydro*"},
      {"fuzzy_1", "dictionery~1"},
      {"fuzzy_2", "colour~2"},
  };
}

void run_query(benchmark::State& state, const std::string& name) {
  const SearchIndex* index = gcide();
  if (index == nullptr) {
    state.SkipWithError("TESK_GCIDE is not set (python3 bench/gcide.py --dump /tmp/gcide.tsv)");
    return;
  }
  std::string text;
  // Looks the name up in the mix; an unknown name leaves text empty.
  for (const NamedQuery& q : query_mix(*index)) {
    if (q.name == name) text = q.text;
  }
  const Query query = parse(*index, text);
  // An untimed first search fixes the hit count that every timed iteration must match.
  const size_t expected = search(*index, query).ranked.size();
  if (expected == 0) {
    state.SkipWithError("query has no hits");
    return;
  }
  for (auto _ : state) {
    RankedHits hits = search(*index, query);
    if (hits.ranked.size() != expected) state.SkipWithError("hit count changed");
    benchmark::DoNotOptimize(hits.ranked.data());
  }
  // The label shows the actual query, because the two generated terms vary from one dump to
  // another.
  state.SetLabel(text);
  state.counters["hits"] = static_cast<double>(expected);
}

// Latency percentiles over the whole mix, each query timed on its own.
void BM_QueryMix(benchmark::State& state) {
  const SearchIndex* index = gcide();
  if (index == nullptr) {
    state.SkipWithError("TESK_GCIDE is not set (python3 bench/gcide.py --dump /tmp/gcide.tsv)");
    return;
  }
  std::vector<Query> queries;
  std::vector<size_t> expected;
  for (const NamedQuery& q : query_mix(*index)) {
    queries.push_back(parse(*index, q.text));
    expected.push_back(search(*index, queries.back()).ranked.size());
  }
  std::vector<double> micros;
  // Each benchmark iteration runs the whole mix once, and every query is timed on its own, so the
  // percentiles describe single queries rather than whole mixes.
  for (auto _ : state) {
    for (size_t i = 0; i < queries.size(); ++i) {
      auto start = std::chrono::steady_clock::now();
      RankedHits hits = search(*index, queries[i]);
      auto end = std::chrono::steady_clock::now();
      if (hits.ranked.size() != expected[i]) state.SkipWithError("hit count changed");
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
  }
  std::sort(micros.begin(), micros.end());
  // Nearest rank by truncation: with 800 samples, p = 0.99 selects index floor(0.99 × 799) = 791
  // of the sorted list.
  auto pct = [&](double p) { return micros[static_cast<size_t>(p * (micros.size() - 1))]; };
  state.counters["p50_us"] = pct(0.50);
  state.counters["p90_us"] = pct(0.90);
  state.counters["p99_us"] = pct(0.99);
  state.counters["max_us"] = micros.back();
}

void register_benchmarks() {
  for (const char* name : {"one_term_1pct", "one_term_10pct", "three_optional",
                           "required_prohibited", "field_restricted", "prefix_wildcard", "fuzzy_1",
                           "fuzzy_2"}) {
    // The lambda captures a pointer to a string literal, which lives for the whole program. Five
    // repetitions with ReportAggregatesOnly print only the aggregates across repetitions, such as
    // the mean and median.
    benchmark::RegisterBenchmark((std::string("BM_Search/") + name).c_str(),
                                 [name](benchmark::State& s) { run_query(s, name); })
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  }
  benchmark::RegisterBenchmark("BM_QueryMix", BM_QueryMix)->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace tesk

// A hand-written main is needed because the search cases are registered at run time; registration
// must come before RunSpecifiedBenchmarks, which runs only what is registered by then.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  tesk::register_benchmarks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
