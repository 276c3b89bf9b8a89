// Throughput of text analysis: normalization and script-run tokenizing of
// about 1 MB of English-like text, and bigram segmentation of mixed
// CJK/Latin text. The texts are synthesized deterministically; every run
// checks its token count against the count known from the synthesis.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "languages/cjk.h"
#include "languages/language.h"
#include "normalizer.h"

namespace tesk {
namespace {

constexpr size_t kTargetBytes = 1 << 20;

const char* const kWords[] = {
    "the",      "of",        "and",       "to",        "in",       "a",          "is",
    "that",     "for",       "it",        "as",        "was",      "with",       "be",
    "by",       "on",        "not",       "he",        "this",     "are",        "or",
    "his",      "from",      "at",        "which",     "but",      "have",       "an",
    "had",      "they",      "you",       "were",      "their",    "one",        "all",
    "we",       "can",       "her",       "has",       "there",    "been",       "if",
    "more",     "when",      "will",      "would",     "who",      "so",         "no",
    "search",   "index",     "document",  "language",  "running",  "engine",     "query",
    "position", "character", "normalize", "boundary",  "question", "government", "London",
    "English",  "Monday",    "Paris",     "information", "development", "important",
    "different", "following", "without",  "children",  "between",  "something",  "however",
    "business", "together",  "national",  "thousand",  "American", "research",   "problem",
};

// English-like text: sentences of 4 to 18 words, capitalized, with commas,
// full stops, hyphenated pairs and paragraph breaks. `tokens` receives the
// number of separator-delimited words.
std::string english_text(size_t* tokens) {
  std::mt19937 rng(2024);
  std::string text;
  size_t count = 0;
  while (text.size() < kTargetBytes) {
    size_t words = 4 + rng() % 15;
    for (size_t w = 0; w < words; ++w) {
      std::string word = kWords[rng() % std::size(kWords)];
      if (w == 0 && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 32);
      if (rng() % 29 == 0) word = "\"" + word + "\"";
      text += word;
      ++count;
      if (w + 1 == words) {
        text += rng() % 7 == 0 ? ".\n\n" : ". ";
      } else if (rng() % 11 == 0) {
        text += ", ";
      } else {
        text += rng() % 23 == 0 ? "-" : " ";
      }
    }
  }
  *tokens = count;
  return text;
}

// Mixed text: runs of Han (and, for Japanese, kana) between Latin words.
// `tokens` receives the number of tokens segment_bigrams gives under
// `classes` = Han (zh) or Han, Hiragana, Katakana (ja).
std::string cjk_text(bool japanese, size_t* tokens) {
  std::mt19937 rng(japanese ? 7 : 5);
  std::string text;
  size_t count = 0;
  auto run = [&](char32_t first, uint32_t span, size_t length) {
    for (size_t k = 0; k < length; ++k) {
      char32_t c = first + rng() % span;
      char buf[4] = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                     static_cast<char>(0x80 | (c & 0x3F)), 0};
      text += buf;
    }
    count += length == 1 ? 1 : length - 1;
  };
  int last = -1;
  while (text.size() < kTargetBytes) {
    size_t length = 1 + rng() % 12;
    int kind = static_cast<int>(rng() % (japanese ? 4 : 2));
    if (kind == last && kind != 1) {
      text += "\u3001";  // keeps two runs of one script apart; a token of its own
      ++count;
    }
    last = kind;
    switch (kind) {
      case 0:
        run(0x4E00, 0x5000, length);  // Han
        break;
      case 1:
        text += std::string(" ") + kWords[rng() % std::size(kWords)] + " ";
        ++count;
        break;
      case 2:
        run(0x3042, 0x50, length);  // Hiragana without the sound marks
        break;
      case 3:
        run(0x30A2, 0x50, length);  // Katakana without U+30FB..U+30FF
        break;
    }
  }
  *tokens = count;
  return text;
}

void check_count(benchmark::State& state, size_t actual, size_t expected) {
  if (actual != expected) {
    state.SkipWithError(("token count " + std::to_string(actual) + ", expected " +
                         std::to_string(expected)).c_str());
  }
}

void BM_NormalizeEnglish(benchmark::State& state) {
  size_t tokens;
  const std::string text = english_text(&tokens);
  for (auto _ : state) {
    std::string n = normalize_text(text);
    benchmark::DoNotOptimize(n.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_NormalizeEnglish);

void BM_NormalizeAndSegmentEnglish(benchmark::State& state) {
  size_t expected;
  const std::string text = english_text(&expected);
  size_t count = 0;
  for (auto _ : state) {
    std::string n = normalize_text(text);
    std::vector<Token> t = segment_script_runs(n, DEFAULT_SEPARATORS);
    count = t.size();
    benchmark::DoNotOptimize(t.data());
  }
  check_count(state, count, expected);
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_NormalizeAndSegmentEnglish);

void BM_SegmentBigrams(benchmark::State& state) {
  const bool japanese = state.range(0) != 0;
  size_t expected;
  const std::string text = cjk_text(japanese, &expected);
  std::vector<ScriptClass> classes = {ScriptClass::kHan};
  if (japanese) {
    classes.push_back(ScriptClass::kHiragana);
    classes.push_back(ScriptClass::kKatakana);
  }
  size_t count = 0;
  for (auto _ : state) {
    std::vector<Token> t = segment_bigrams(text, classes);
    count = t.size();
    benchmark::DoNotOptimize(t.data());
  }
  check_count(state, count, expected);
  state.SetLabel(japanese ? "ja" : "zh");
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_SegmentBigrams)->Arg(0)->Arg(1);

}  // namespace
}  // namespace tesk

BENCHMARK_MAIN();
