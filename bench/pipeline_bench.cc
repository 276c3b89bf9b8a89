// Throughput of the "en" language pipeline over about 1 MB of English text:
// apply_pipeline alone (trimmer, stop words, Porter stemmer), tokenize plus
// pipeline, and the cost of resolving a language code.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "languages/language.h"

namespace tesk {
namespace {

// Deterministic English-like text: sentences of common words in several
// inflections, capitalized starts, commas and full stops.
const std::string& english_text() {
  // The lambda runs only on the first call, as a function-local static initializer, so both
  // pipeline benchmarks see one identical string and pay for building it outside their timed
  // loops.
  static const std::string text = [] {
    static const char* const kWords[] = {
        "the", "running", "runners", "of", "a", "generalizations", "national", "relational",
        "electrical", "and", "adjustment", "replacement", "adoption", "troubles", "meetings",
        "caresses", "ponies", "hopping", "hoping", "controlling", "happy", "sky", "yelling",
        "to", "is", "was", "search", "engine", "indexing", "documents", "quickly", "fields",
        "boosted", "queries", "ranking", "positions", "characters", "normalized", "language",
        "pipelines", "stemming", "words", "dictionary", "definitions", "written", "between",
        "carefully", "organization", "formalities", "conditional", "hopefulness", "goodness",
        "effective", "digitizer", "operator", "sensibility", "callousness", "decisiveness",
        "allowance", "inference", "dependent", "communism", "activate", "angularity",
        "homologous", "bowdlerize", "revival", "airliner", "gyroscopic", "probate", "rate",
        "cease", "controll", "roll", "it", "with", "for", "from", "they", "this", "that",
    };
    constexpr size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);
    std::string out;
    // A fixed seed and a 64-bit linear congruential update, which wraps modulo 2^64 through
    // unsigned arithmetic, make the word sequence, and so the text, the same on every run.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    size_t in_sentence = 0;
    // Stops once the text reaches 1 MiB (1 << 20 = 1,048,576 bytes); the last word and separator
    // can carry it a few bytes past that.
    while (out.size() < (1u << 20)) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      // Takes the word index from the upper bits of the state, which vary more than the low bits
      // in a generator of this kind.
      std::string word = kWords[(state >> 33) % kWordCount];
      // Every entry of kWords starts with a lowercase ASCII letter, so this shift turns the first
      // letter of each sentence into its capital.
      if (in_sentence == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
      out += word;
      ++in_sentence;
      // A sentence ends only after at least seven words, and then on about one word in five; other
      // separators are a comma about one time in nine. Each choice reads a different bit window of
      // the same state.
      if (in_sentence > 6 && (state >> 20) % 5 == 0) {
        out += ". ";
        in_sentence = 0;
      } else {
        out += (state >> 24) % 9 == 0 ? ", " : " ";
      }
    }
    return out;
  }();
  return text;
}

void BM_ApplyPipelineEnglish(benchmark::State& state) {
  LanguageHandle en = language_from_spec("en").language;
  // Tokenizing happens once, before the loop, so only apply_pipeline is timed; expected_kept is
  // the count that every iteration must reproduce.
  const std::vector<Token> tokens = en->tokenize(english_text());
  const size_t expected_kept = apply_pipeline(*en, tokens).size();
  for (auto _ : state) {
    // apply_pipeline takes its tokens by value and consumes them, so each iteration needs a fresh
    // copy; pausing keeps the cost of that copy out of the measurement.
    state.PauseTiming();
    std::vector<Token> input = tokens;
    state.ResumeTiming();
    std::vector<Token> out = apply_pipeline(*en, std::move(input));
    benchmark::DoNotOptimize(out.data());
    // An empty result also fails the check, so a pipeline that drops every token cannot pass with
    // a stable count of zero.
    if (out.size() != expected_kept || out.empty()) state.SkipWithError("unstable pipeline result");
  }
  // Items are the input tokens, not the kept ones, so the rate compares directly with the
  // tokenizer's output.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * tokens.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * english_text().size()));
  state.counters["tokens"] = static_cast<double>(tokens.size());
  state.counters["kept"] = static_cast<double>(expected_kept);
}
BENCHMARK(BM_ApplyPipelineEnglish)->Unit(benchmark::kMillisecond);

void BM_TokenizeAndPipelineEnglish(benchmark::State& state) {
  LanguageHandle en = language_from_spec("en").language;
  const std::string& text = english_text();
  size_t tokens = 0;
  for (auto _ : state) {
    // Tokenizing sits inside the timed loop here, so subtracting BM_ApplyPipelineEnglish gives
    // roughly what tokenize costs.
    std::vector<Token> out = apply_pipeline(*en, en->tokenize(text));
    benchmark::DoNotOptimize(out.data());
    tokens = out.size();
  }
  if (tokens == 0) state.SkipWithError("no tokens");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TokenizeAndPipelineEnglish)->Unit(benchmark::kMillisecond);

void BM_LanguageFromSpec(benchmark::State& state, const char* spec) {
  for (auto _ : state) {
    ResolvedLanguage r = language_from_spec(spec);
    benchmark::DoNotOptimize(r.language.get());
  }
}
// The three specs cover a single code, a code padded with spaces and carrying a suffix, and a
// comma-separated list; each iteration resolves the spec anew.
BENCHMARK_CAPTURE(BM_LanguageFromSpec, en, "en");
BENCHMARK_CAPTURE(BM_LanguageFromSpec, nl_porter, " nl-porter ");
BENCHMARK_CAPTURE(BM_LanguageFromSpec, en_fr, "en,fr");

}  // namespace
}  // namespace tesk

BENCHMARK_MAIN();
