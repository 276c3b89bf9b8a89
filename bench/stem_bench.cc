// Stemming throughput of every stemmer of STEMMER_TABLE, in words per second,
// over the words of the stem vectors in tests/data/stem-vectors. Each run
// first checks every stem against the vectors, so that a fast wrong stemmer
// cannot pass.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "languages/single_languages.h"
#include "stemmers/stemmers.h"
#include "../tests/stem_departures.h"

namespace tesk {
namespace {

struct Vector {
  std::string word;
  std::string stem;
};

std::vector<Vector> load(const std::string& code) {
  std::vector<Vector> vectors;
  std::ifstream in(std::filesystem::path(TESK_STEM_VECTORS_DIR) / (code + ".tsv"));
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) vectors.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return vectors;
}

void BM_Stem(benchmark::State& state, const std::string& code, StemFn fn) {
  const std::vector<Vector> vectors = load(code);
  if (vectors.empty()) {
    state.SkipWithError("no stem vectors found");
    return;
  }
  for (const Vector& v : vectors) {
    const Departure* departure = departure_for(code, v.word);
    if (run_stemmer(fn, v.word) != (departure ? std::string(departure->stem) : v.stem)) {
      state.SkipWithError(("wrong stem for " + v.word).c_str());
      return;
    }
  }
  size_t bytes = 0;
  for (const Vector& v : vectors) bytes += v.word.size();
  for (auto _ : state) {
    size_t stem_bytes = 0;
    for (const Vector& v : vectors) stem_bytes += run_stemmer(fn, v.word).size();
    benchmark::DoNotOptimize(stem_bytes);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * vectors.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// One benchmark per row, registered from the table itself.
[[maybe_unused]] const bool kRegistered = [] {
  for (const StemmerTableRow& row : STEMMER_TABLE) {
    const std::string code(row.code);
    benchmark::RegisterBenchmark(("BM_Stem/" + code).c_str(), [code, fn = row.stemmer](
                                                                  benchmark::State& state) {
      BM_Stem(state, code, fn);
    });
  }
  return true;
}();

}  // namespace
}  // namespace tesk

BENCHMARK_MAIN();
