// Serializing and loading a real English index: the GCIDE dictionary dumped
// by `python3 bench/gcide.py --dump /tmp/gcide.tsv`, read from the path in
// TESK_GCIDE (skipped when unset), fields title (boost 10) and body, "en".
// Reports the file size against the field text, with and without positions,
// and write and load throughput in bytes of the file; checks that the
// loaded index holds what was written.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "binary/loader.h"
#include "binary/writer.h"
#include "gcide_corpus.h"
#include "index.h"
#include "index_builder.h"
#include "languages/language.h"

namespace tesk {
namespace {

struct Fixture {
  size_t text_bytes = 0;
  std::shared_ptr<const SearchIndex> index;
  std::vector<uint8_t> with_positions;
  std::vector<uint8_t> without_positions;
};

LanguageHandle english() { return language_from_spec("en").language; }

// Built once: reading and indexing the corpus takes seconds.
const Fixture* fixture() {
  static const Fixture* made = []() -> const Fixture* {
    std::optional<GcideCorpus> corpus = read_gcide_corpus();
    if (!corpus) return nullptr;
    auto* f = new Fixture();
    f->text_bytes = corpus->text_bytes;
    f->index = build_fresh_index("id", {{"title", 10.0}, {"body", 1.0}}, english(),
                                 corpus->docs, 1.2, 0.75);
    f->with_positions = write_index(make_index_write_view(*f->index, true)).bytes;
    f->without_positions = write_index(make_index_write_view(*f->index, false)).bytes;
    return f;
  }();
  return made;
}

bool skip_without_corpus(benchmark::State& state) {
  if (fixture() != nullptr) return false;
  state.SkipWithError("set TESK_GCIDE to the dump of bench/gcide.py");
  return true;
}

void report_sizes(benchmark::State& state, const Fixture& f) {
  const double text = static_cast<double>(f.text_bytes);
  state.counters["text_MB"] = text / 1e6;
  state.counters["file_MB"] = static_cast<double>(f.with_positions.size()) / 1e6;
  state.counters["file/text"] = static_cast<double>(f.with_positions.size()) / text;
  state.counters["nopos/text"] = static_cast<double>(f.without_positions.size()) / text;
}

void BM_WriteIndex(benchmark::State& state) {
  if (skip_without_corpus(state)) return;
  const Fixture& f = *fixture();
  const bool positions = state.range(0) != 0;
  IndexWriteView view = make_index_write_view(*f.index, positions);
  size_t size = 0;
  for (auto _ : state) {
    WriteResult out = write_index(view);
    size = out.bytes.size();
    benchmark::DoNotOptimize(out.bytes.data());
  }
  if (size != (positions ? f.with_positions : f.without_positions).size()) {
    state.SkipWithError("writing twice gave different sizes");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  report_sizes(state, f);
}
BENCHMARK(BM_WriteIndex)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_LoadIndex(benchmark::State& state) {
  if (skip_without_corpus(state)) return;
  const Fixture& f = *fixture();
  const std::vector<uint8_t>& bytes = state.range(0) != 0 ? f.with_positions : f.without_positions;
  LanguageHandle en = english();
  std::shared_ptr<const SearchIndex> loaded;
  for (auto _ : state) {
    auto result = load_index(std::span<const uint8_t>(bytes), en);
    if (!result.ok()) {
      state.SkipWithError(result.error().message().c_str());
      return;
    }
    loaded = std::move(result.value());
  }
  if (loaded->term_count() != f.index->term_count() ||
      loaded->document_rows() != f.index->document_rows() ||
      loaded->inverted_index().posting_count() != f.index->inverted_index().posting_count()) {
    state.SkipWithError("the loaded index differs from the written one");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["terms"] = static_cast<double>(loaded->term_count());
  state.counters["postings"] = static_cast<double>(loaded->inverted_index().posting_count());
}
BENCHMARK(BM_LoadIndex)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tesk

BENCHMARK_MAIN();
