// Index building on a real English corpus: the GCIDE dictionary dumped by
// `python3 bench/gcide.py --dump /tmp/gcide.tsv`, read from the path in
// TESK_GCIDE (skipped when unset). Reports field-text throughput, the
// in-memory size of the index against the text, and the cost of an
// incremental rebuild; checks counts so a fast wrong build cannot pass.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gcide_corpus.h"
#include "index.h"
#include "index_builder.h"
#include "languages/language.h"

namespace tesk {
namespace {

using Corpus = GcideCorpus;

const Corpus* corpus() {
  static const std::optional<Corpus> loaded = read_gcide_corpus();
  return loaded ? &*loaded : nullptr;
}

std::vector<FieldDecl> fields() { return {{"title", 10.0}, {"body", 1.0}}; }

LanguageHandle english() { return language_from_spec("en").language; }

void report(benchmark::State& state, const SearchIndex& x, const Corpus& c) {
  state.counters["docs"] = static_cast<double>(x.document_rows());
  state.counters["terms"] = static_cast<double>(x.term_count());
  state.counters["postings"] = static_cast<double>(x.inverted_index().posting_count());
  state.counters["index_MB"] = static_cast<double>(x.memory_bytes()) / 1e6;
  state.counters["index/text"] =
      static_cast<double>(x.memory_bytes()) / static_cast<double>(c.text_bytes);
}

void BM_BuildFresh(benchmark::State& state) {
  const Corpus* c = corpus();
  if (c == nullptr) {
    state.SkipWithError("set TESK_GCIDE to the dump of bench/gcide.py");
    return;
  }
  LanguageHandle en = english();
  std::shared_ptr<const SearchIndex> x;
  for (auto _ : state) {
    x = build_fresh_index("id", fields(), en, c->docs, 1.2, 0.75);
  }
  if (x->document_rows() == 0 || x->document_count() != x->document_rows() ||
      x->document_rows() > c->docs.size()) {
    state.SkipWithError("document count does not match the corpus");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c->text_bytes));
  report(state, *x, *c);
}
BENCHMARK(BM_BuildFresh)->Unit(benchmark::kMillisecond)->Iterations(3);

// The language pipeline alone over the same text: the floor of a build.
void BM_PipelineOnly(benchmark::State& state) {
  const Corpus* c = corpus();
  if (c == nullptr) {
    state.SkipWithError("set TESK_GCIDE to the dump of bench/gcide.py");
    return;
  }
  LanguageHandle en = english();
  size_t tokens = 0;
  for (auto _ : state) {
    tokens = 0;
    c->docs.for_each([&](std::string_view, std::span<const std::string_view> texts, double) {
      for (std::string_view text : texts) tokens += apply_pipeline(*en, en->tokenize(text)).size();
    });
  }
  state.counters["tokens"] = static_cast<double>(tokens);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c->text_bytes));
}
BENCHMARK(BM_PipelineOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// The fused pipeline (Language::analyze) over the same text: what a build
// pays for text analysis.
void BM_AnalyzeOnly(benchmark::State& state) {
  const Corpus* c = corpus();
  if (c == nullptr) {
    state.SkipWithError("set TESK_GCIDE to the dump of bench/gcide.py");
    return;
  }
  struct Counter final : TermSink {
    void add_term(std::string_view term, TokenPosition) override { bytes += term.size(); ++terms; }
    size_t terms = 0;
    size_t bytes = 0;
  };
  LanguageHandle en = english();
  size_t tokens = 0;
  for (auto _ : state) {
    Counter counter;
    c->docs.for_each([&](std::string_view, std::span<const std::string_view> texts, double) {
      for (std::string_view text : texts) en->analyze(text, counter);
    });
    tokens = counter.terms;
    benchmark::DoNotOptimize(counter.bytes);
  }
  state.counters["tokens"] = static_cast<double>(tokens);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c->text_bytes));
}
BENCHMARK(BM_AnalyzeOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// A restored index with 1000 documents replaced: costs the index size plus
// the replaced documents, not 1000 walks of the vocabulary.
void BM_IncrementalReplace1000(benchmark::State& state) {
  const Corpus* c = corpus();
  if (c == nullptr) {
    state.SkipWithError("set TESK_GCIDE to the dump of bench/gcide.py");
    return;
  }
  auto base = build_fresh_index("id", fields(), english(), c->docs, 1.2, 0.75);
  SearchIndexBuilder restored = SearchIndexBuilder::restore(base);
  StagedDocuments staged;
  const size_t step = c->docs.size() / 1000;
  size_t i = 0;
  c->docs.for_each([&](std::string_view reference, std::span<const std::string_view> texts,
                       double boost) {
    if (i++ % step == 0 && staged.size() < 1000) staged.stage(reference, texts, boost);
  });
  std::shared_ptr<const SearchIndex> x;
  for (auto _ : state) {
    x = build_incremental_index(restored, staged);
  }
  if (x->document_count() != base->document_count() || x->term_count() != base->term_count()) {
    state.SkipWithError("replacing documents by themselves changed the index");
  }
  report(state, *x, *c);
}
BENCHMARK(BM_IncrementalReplace1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tesk

BENCHMARK_MAIN();
