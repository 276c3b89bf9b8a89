// Term trie benchmarks: building, exact lookup, prefix wildcard and edit
// distance 1 and 2. The vocabulary is the file named by TESK_VOCAB (one
// term per line) when it exists, else 500,000 generated English-like terms.
// Each benchmark checks its answers so that a fast wrong trie cannot pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "token_set.h"
#include "utf8.h"

namespace tesk {
namespace {

// kGeneratedTerms sizes the fallback vocabulary; kQueries is the number of sampled terms that the
// lookup benchmarks cycle through.
constexpr size_t kGeneratedTerms = 500000;
constexpr size_t kQueries = 2000;

// Words of one to four syllables with English-like onsets, vowels and
// codas, some with common suffixes; fixed seed, so every run sees the same
// vocabulary.
std::vector<std::string> generate_vocabulary() {
  static const char* kOnsets[] = {"",   "b",  "c",  "d",  "f",  "g",  "h",  "j",  "k",  "l",
                                  "m",  "n",  "p",  "r",  "s",  "t",  "v",  "w",  "y",  "z",
                                  "bl", "br", "ch", "cl", "cr", "dr", "fl", "fr", "gr", "pl",
                                  "pr", "sc", "sh", "sl", "sp", "st", "str", "th", "tr", "wh"};
  static const char* kVowels[] = {"a", "e", "i", "o", "u", "ai", "ea", "ee", "io", "oo", "ou", "y"};
  static const char* kCodas[] = {"",  "",   "",   "b",  "ck", "d",  "g",  "l",  "ll", "m",
                                 "n", "nd", "ng", "nt", "p",  "r",  "rd", "s",  "ss", "st",
                                 "t", "x"};
  static const char* kSuffixes[] = {"", "", "", "", "s", "ed", "ing", "er", "ly", "ness", "tion"};
  std::mt19937 rng(12345);
  auto pick = [&](const auto& table) {
    return table[std::uniform_int_distribution<size_t>(0, std::size(table) - 1)(rng)];
  };
  std::vector<std::string> terms;
  terms.reserve(kGeneratedTerms * 11 / 10);
  // Generates 10% more words (550,000) than wanted because duplicates are removed next, and the
  // surplus is thinned afterwards.
  while (terms.size() < kGeneratedTerms * 11 / 10) {
    std::string w;
    const int syllables = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int s = 0; s < syllables; ++s) {
      w += pick(kOnsets);
      w += pick(kVowels);
      w += pick(kCodas);
    }
    w += pick(kSuffixes);
    terms.push_back(std::move(w));
  }
  // from_sorted_terms is given this vocabulary directly, so it has to be sorted and free of
  // duplicates.
  std::sort(terms.begin(), terms.end());
  terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
  // Keep an evenly spread subset of the wanted size.
  std::vector<std::string> out;
  out.reserve(kGeneratedTerms);
  // With 520,000 distinct words, step is 1.04, and i = 25 picks index floor(26.0) = 26. The picked
  // indices only increase, so out stays sorted.
  const double step = static_cast<double>(terms.size()) / kGeneratedTerms;
  for (size_t i = 0; i < kGeneratedTerms && static_cast<size_t>(i * step) < terms.size(); ++i) {
    out.push_back(std::move(terms[static_cast<size_t>(i * step)]));
  }
  return out;
}

std::vector<std::string> load_vocabulary() {
  if (const char* path = std::getenv("TESK_VOCAB")) {
    std::ifstream in(path);
    if (in) {
      std::vector<std::string> terms;
      for (std::string line; std::getline(in, line);) {
        // Dropping a trailing carriage return makes a file with CRLF line ends yield the same
        // terms; empty lines and invalid UTF-8 are skipped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && utf8_valid(line)) terms.push_back(std::move(line));
      }
      std::sort(terms.begin(), terms.end());
      terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
      // An empty or unreadable file falls back to the generated vocabulary.
      if (!terms.empty()) return terms;
    }
  }
  return generate_vocabulary();
}

struct Fixture {
  // Members are initialized in declaration order, so vocabulary is filled before set is built from
  // it; reordering these two fields would build the trie from an empty vector.
  std::vector<std::string> vocabulary = load_vocabulary();
  TokenSet set = TokenSet::from_sorted_terms(vocabulary);
  std::vector<std::string> sample;  // index terms of at least 4 characters

  Fixture() {
    std::mt19937 rng(777);
    // Samples are drawn with replacement, so a term can appear more than once. Length is counted
    // in code points by utf8_count, not in bytes.
    std::uniform_int_distribution<size_t> any(0, vocabulary.size() - 1);
    while (sample.size() < kQueries) {
      const std::string& t = vocabulary[any(rng)];
      if (utf8_count(t) >= 4) sample.push_back(t);
    }
  }
};

Fixture& fixture() {
  // Created on first use, so loading the vocabulary and building the trie happen outside every
  // timed loop; all benchmarks share this one instance.
  static Fixture* f = new Fixture();
  return *f;
}

// `term` with one ASCII edit (substitution, deletion, insertion or adjacent
// transposition), so the original stays within distance 1.
std::string one_edit(const std::string& term, std::mt19937& rng) {
  std::string w = term;
  // Edit inside the ASCII prefix only, so UTF-8 stays valid.
  size_t ascii = 0;
  while (ascii < w.size() && static_cast<unsigned char>(w[ascii]) < 0x80) ++ascii;
  // A term with fewer than two leading ASCII bytes is returned unchanged, which is distance 0 and
  // still a valid query.
  if (ascii < 2) return w;
  // at is at most ascii − 2, so w[at + 1] used by the transposition stays inside the ASCII prefix.
  // For "hello", ascii = 5 and at falls in 0..3.
  const size_t at = std::uniform_int_distribution<size_t>(0, ascii - 2)(rng);
  const char letter = static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(rng));
  switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
    case 0:
      w[at] = letter;
      break;
    case 1:
      w.erase(at, 1);
      break;
    case 2:
      w.insert(at, 1, letter);
      break;
    default:
      std::swap(w[at], w[at + 1]);
      break;
  }
  return w;
}

void BM_Build(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    TokenSet set = TokenSet::from_sorted_terms(f.vocabulary);
    // Comparing with the fixture's trie checks that rebuilding from the same terms gives the same
    // node count.
    if (set.node_count() != f.set.node_count()) state.SkipWithError("node count differs");
    benchmark::DoNotOptimize(set);
  }
  state.counters["terms"] = static_cast<double>(f.vocabulary.size());
  state.counters["nodes"] = static_cast<double>(f.set.node_count());
  state.counters["bytes_per_node"] = 8;  // label with final bit, first child
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

void BM_ExactLookup(benchmark::State& state) {
  const Fixture& f = fixture();
  size_t i = 0;
  size_t found = 0;
  size_t looked = 0;
  for (auto _ : state) {
    // Every sample is a vocabulary term, so the sizes returned by lookup_exact must add up to the
    // number of lookups.
    const std::string& t = f.sample[i++ % f.sample.size()];
    found += f.set.lookup_exact(t).size();
    ++looked;
  }
  if (found != looked) state.SkipWithError("an index term was not found");
  state.SetItemsProcessed(static_cast<int64_t>(looked));
}
BENCHMARK(BM_ExactLookup);

void BM_PrefixWildcard(benchmark::State& state) {
  const Fixture& f = fixture();
  const size_t prefix_chars = static_cast<size_t>(state.range(0));
  std::vector<std::string> patterns;
  for (const std::string& t : f.sample) {
    // utf8_offset_of_char turns a character count into a byte offset so the cut never splits a
    // UTF-8 sequence; "straighten" with 3 gives "str*". Every sample has at least four characters,
    // so each prefix is a proper prefix.
    patterns.push_back(t.substr(0, utf8_offset_of_char(t, prefix_chars)) + "*");
  }
  size_t i = 0;
  size_t results = 0;
  size_t looked = 0;
  for (auto _ : state) {
    const size_t q = i++ % patterns.size();
    const std::vector<std::string> hits = f.set.lookup_wildcard(patterns[q]);
    // The sampled term must appear in its own prefix's expansion; break ends the timed loop at the
    // first failure.
    if (std::find(hits.begin(), hits.end(), f.sample[q]) == hits.end()) {
      state.SkipWithError("a term was missing from its prefix's expansion");
      break;
    }
    results += hits.size();
    ++looked;
  }
  // Guards against dividing by zero when the very first query fails.
  state.counters["terms_per_query"] =
      looked ? static_cast<double>(results) / static_cast<double>(looked) : 0;
  state.SetItemsProcessed(static_cast<int64_t>(looked));
}
BENCHMARK(BM_PrefixWildcard)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_EditDistance(benchmark::State& state) {
  const Fixture& f = fixture();
  const uint64_t k = static_cast<uint64_t>(state.range(0));
  std::mt19937 rng(4242);
  std::vector<std::string> queries;
  // Queries are made before timing, with their own seed; queries[q] was derived from f.sample[q],
  // which lies within distance 1 and therefore within either k.
  for (const std::string& t : f.sample) queries.push_back(one_edit(t, rng));
  std::vector<double> latencies_ms;
  size_t i = 0;
  size_t results = 0;
  for (auto _ : state) {
    const size_t q = i++ % queries.size();
    // A separate steady_clock reading around each call supplies the per-query latencies for the
    // percentiles, which the benchmark's own timing does not keep.
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> hits = f.set.lookup_edit_distance(queries[q], k);
    latencies_ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    if (std::find(hits.begin(), hits.end(), f.sample[q]) == hits.end()) {
      state.SkipWithError("the unedited term was not within distance");
      break;
    }
    results += hits.size();
  }
  // A latency is recorded before the check, so the list is empty only if no iteration ran.
  if (latencies_ms.empty()) return;
  std::sort(latencies_ms.begin(), latencies_ms.end());
  auto percentile = [&](double p) {
    // Nearest rank by truncation: with 2,000 latencies, p = 0.99 selects index floor(0.99 × 1999)
    // = 1979.
    return latencies_ms[static_cast<size_t>(p * static_cast<double>(latencies_ms.size() - 1))];
  };
  state.counters["p50_ms"] = percentile(0.50);
  state.counters["p99_ms"] = percentile(0.99);
  state.counters["max_ms"] = latencies_ms.back();
  state.counters["terms_per_query"] =
      static_cast<double>(results) / static_cast<double>(latencies_ms.size());
}
BENCHMARK(BM_EditDistance)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tesk

BENCHMARK_MAIN();
