// libFuzzer target for field texts: any valid UTF-8 text must tokenize and
// pass through the pipeline of every kind of language (the first input byte
// picks one) with positions that stay inside the normalized text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "languages/language.h"
#include "normalizer.h"
#include "utf8.h"

namespace {

// Longer texts explore nothing new; the cap keeps runs fast.
constexpr size_t kMaxInput = 1 << 16;

// Every known code, from the registry (so each new stemmer is fuzzed the day
// it lands), an unknown code and a few code lists.
const std::vector<std::string>& language_codes() {
  static const std::vector<std::string> codes = [] {
    std::vector<std::string> all;
    for (std::string_view c : tesk::known_language_codes()) all.emplace_back(c);
    for (const char* c : {"xx", "ja,en", "en,tr", "zh,th,de"}) all.emplace_back(c);
    return all;
  }();
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tesk;
  if (size == 0 || size > kMaxInput) return 0;
  const std::vector<std::string>& codes = language_codes();
  // Two bytes pick the language: the registry has more codes than one byte
  // would spread evenly.
  if (size < 2) return 0;
  const size_t which = ((size_t{data[0]} << 8) | data[1]) % codes.size();
  std::string_view code = codes[which];
  std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  // Field texts arrive from Python as valid UTF-8.
  if (!utf8_valid(text)) return 0;
  static const std::vector<ResolvedLanguage> languages = [&codes] {
    std::vector<ResolvedLanguage> all;
    for (const std::string& c : codes) all.push_back(language_from_spec(c));
    return all;
  }();
  const Language& language = *languages[which].language;
  std::vector<Token> tokens = language.tokenize(text);
  // Positions of a single language count characters of its normalized text.
  bool single = code.find(',') == std::string_view::npos;
  size_t chars = utf8_count(normalize_text_as(text, language.case_folding()));
  for (const Token& token : tokens) {
    if (!utf8_valid(token.text) || token.text.empty()) __builtin_trap();
    if (single && token.position &&
        token.position->start + token.position->length > chars) {
      __builtin_trap();
    }
  }
  for (const Token& token : apply_pipeline(language, std::move(tokens))) {
    if (!utf8_valid(token.text)) __builtin_trap();
  }
  return 0;
}
