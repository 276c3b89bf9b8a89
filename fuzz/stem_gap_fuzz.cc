// libFuzzer target for the stemmer runtime's gap: a word stemmed as the
// runtime keeps its gap and again with the gap closed after every edit must
// give the same stem, under every stemmer. A read, search or comparison that
// looks across the gap wrongly after some edit shows as two stems.
//
// Input: byte 0 picks the stemmer (STEMMER_TABLE order), the rest is the
// word, lowercased as the stemmer's language does first.
#include <cstdint>
#include <cstdio>
#include <string>

#include "languages/single_languages.h"
#include "stem_gap.h"
#include "utf8.h"

namespace {

// Stemming is linear in the word: longer words find nothing new.
constexpr size_t kMaxInput = 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tesk;
  if (size < 1 || size > kMaxInput) return 0;
  const StemmerTableRow& row = STEMMER_TABLE[data[0] % STEMMER_TABLE.size()];
  std::string word(reinterpret_cast<const char*>(data + 1), size - 1);
  // Words reach a stemmer as valid UTF-8.
  if (!utf8_valid(word)) return 0;
  const GapStems stems = stem_both_ways(row, word);
  if (stems.kept != stems.closed) {
    auto len = [](const std::string& s) { return static_cast<int>(s.size()); };
    std::fprintf(stderr, "%.*s: \"%.*s\" gave \"%.*s\" with the gap, \"%.*s\" without\n",
                 static_cast<int>(row.code.size()), row.code.data(), len(word), word.data(),
                 len(stems.kept), stems.kept.data(), len(stems.closed), stems.closed.data());
    __builtin_trap();
  }
  return 0;
}
