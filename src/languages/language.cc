// The language registry: resolves a code or a comma-separated code list to a
// shared Language, and runs the trimmer, stop-word and stemmer steps over
// tokens. Also holds STEMMER_TABLE and SCRIPT_LANGUAGES. The objects'
// operations live in single_languages.cc and multi_language.cc.
#include "languages/language.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <unordered_set>
#include <utility>

#include "hash.h"
#include "languages/multi_language.h"
#include "languages/single_languages.h"
#include "stemmers/stemmers.h"
#include "utf8.h"

namespace tesk {

namespace {

// The tables themselves, so that their sizes are known where the registry
// is sized.
constexpr StemmerTableRow kStemmerRows[] = {
    {"ar", stem_arabic},
    {"ca", stem_catalan},
    {"cs", stem_czech},
    {"da", stem_danish},
    {"de", stem_german},
    {"el", stem_greek},
    {"eo", stem_esperanto},
    {"es", stem_spanish},
    {"et", stem_estonian},
    {"eu", stem_basque},
    {"fa", stem_persian},
    {"fi", stem_finnish},
    {"fr", stem_french},
    {"ga", stem_irish},
    {"hi", stem_hindi},
    {"hu", stem_hungarian},
    {"hy", stem_armenian},
    {"id", stem_indonesian},
    {"it", stem_italian},
    {"lt", stem_lithuanian},
    {"ne", stem_nepali},
    {"nl", stem_dutch},
    {"no", stem_norwegian},
    {"pl", stem_polish},
    {"pt", stem_portuguese},
    {"ro", stem_romanian},
    {"ru", stem_russian},
    {"sr", stem_serbian},
    {"st", stem_sesotho},
    {"sv", stem_swedish},
    {"ta", stem_tamil},
    {"tr", stem_turkish},
    {"yi", stem_yiddish},
    {"en-snowball", stem_english},
    {"en-porter", stem_porter},
    {"en-lovins", stem_lovins},
    {"nl-porter", stem_dutch_porter},
};

constexpr ScriptLanguageRow kScriptRows[] = {
    {"th", {ScriptClass::kThai}},
    {"lo", {ScriptClass::kLao}},
    {"km", {ScriptClass::kKhmer}},
    {"my", {ScriptClass::kMyanmar}},
    {"bo", {ScriptClass::kTibetan}},
};

template <typename L>
LanguageHandle make_language() {
  return std::make_shared<const L>();
}

// The languages with a class of their own: "en", "zh", "ja", "ko".
constexpr LanguageHandle (*kOwnClassLanguages[])() = {
    make_language<EnglishLanguage>, make_language<ChineseLanguage>,
    make_language<JapaneseLanguage>, make_language<KoreanLanguage>};

constexpr size_t kKnownCodeCount =
    std::size(kOwnClassLanguages) + std::size(kStemmerRows) + std::size(kScriptRows);

}  // namespace

const std::span<const StemmerTableRow> STEMMER_TABLE = kStemmerRows;
const std::span<const ScriptLanguageRow> SCRIPT_LANGUAGES = kScriptRows;

namespace {

// One shared object per known code, made once: resolving a known code then
// costs an atomic increment and no allocation.
struct Registry {
  std::array<std::string_view, kKnownCodeCount> codes;
  std::array<LanguageHandle, kKnownCodeCount> languages;

  // Runs once: out of line, so that the lookups inline registry().
  [[gnu::cold]] Registry() {
    size_t n = 0;
    auto add = [&](LanguageHandle language) {
      codes[n] = language->code();
      languages[n] = std::move(language);
      ++n;
    };
    for (LanguageHandle (*make)() : kOwnClassLanguages) add(make());
    for (const StemmerTableRow& row : STEMMER_TABLE) {
      add(std::make_shared<const SnowballLanguage>(row.code, row.stemmer, DEFAULT_SEPARATORS));
    }
    for (const ScriptLanguageRow& row : SCRIPT_LANGUAGES) {
      add(std::make_shared<const ScriptLanguage>(row.code, row.classes));
    }
  }
};

const Registry& registry() {
  static const Registry instance;
  return instance;
}

// The comma-separated pieces of `spec`, trimmed, without empty pieces and
// without repeats (first occurrence kept). Views into `spec`.
std::vector<std::string_view> split_codes(std::string_view spec) {
  std::vector<std::string_view> codes;
  // A spec comes from outside (a builder's argument, an index file): a
  // search of the kept pieces for each piece would be quadratic in it.
  std::unordered_set<std::string_view, TextHash, std::equal_to<>> seen;
  size_t start = 0;
  while (start <= spec.size()) {
    size_t comma = spec.find(',', start);
    if (comma == std::string_view::npos) comma = spec.size();
    std::string_view code = trim_white_space(spec.substr(start, comma - start));
    start = comma + 1;
    if (!code.empty() && seen.insert(code).second) codes.push_back(code);
  }
  return codes;
}

}  // namespace

ResolvedLanguage language_for_code(std::string_view code) {
  std::string_view trimmed = trim_white_space(code);
  const Registry& r = registry();
  for (size_t i = 0; i < kKnownCodeCount; ++i) {
    if (r.codes[i] == trimmed) return {r.languages[i], true};
  }
  return {std::make_shared<const UnknownLanguage>(std::string(trimmed)), false};
}

ResolvedLanguage language_from_spec(std::string_view spec) {
  // A single code needs no list.
  if (spec.find(',') == std::string_view::npos) return language_for_code(spec);
  std::vector<std::string_view> codes = split_codes(spec);
  if (codes.size() <= 1) return language_for_code(codes.empty() ? std::string_view() : codes[0]);
  std::vector<LanguageHandle> members;
  members.reserve(codes.size());
  bool known = true;
  for (std::string_view code : codes) {
    ResolvedLanguage member = language_for_code(code);
    known = known && member.known;
    members.push_back(std::move(member.language));
  }
  return {std::make_shared<const MultiLanguage>(std::move(members)), known};
}

std::vector<std::string> split_language_codes(std::string_view spec) {
  std::vector<std::string_view> codes = split_codes(spec);
  return {codes.begin(), codes.end()};
}

std::vector<Token> apply_pipeline(const Language& language, std::vector<Token> tokens) {
  return language.run_pipeline(std::move(tokens));
}

std::vector<Token> Language::run_pipeline(std::vector<Token> tokens) const {
  size_t kept = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    Token& token = tokens[i];
    if (!trim(token) || is_stop_word(token.text)) continue;
    stem(token.text);
    if (kept != i) tokens[kept] = std::move(token);
    ++kept;
  }
  tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(kept), tokens.end());
  return tokens;
}

void Language::analyze(std::string_view text, TermSink& sink) const {
  for (const Token& token : apply_pipeline(*this, tokenize(text))) {
    sink.add_term(token.text, token.position ? *token.position
                                              : TokenPosition{0, utf8_count(token.text)});
  }
}

std::vector<std::string_view> known_language_codes() {
  const Registry& r = registry();
  return {r.codes.begin(), r.codes.end()};
}

}  // namespace tesk
