// The single-language objects behind the Language interface ("en", the
// bigram languages "zh", "ja", "ko", the Snowball stemmer-table languages,
// the single-script languages and the unknown-code fallback) and the static
// tables that the registry (language.cc) builds them from.
#ifndef TESK_LANGUAGES_SINGLE_LANGUAGES_H_
#define TESK_LANGUAGES_SINGLE_LANGUAGES_H_

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "languages/cjk.h"
#include "languages/language.h"
#include "stemmers/snowball/snowball_env.h"

namespace tesk {

struct StemmerTableRow {
  std::string_view code;
  StemFn stemmer;
};

// The 37 codes that select a Snowball-model stemmer, searched in this order.
extern const std::span<const StemmerTableRow> STEMMER_TABLE;

struct ScriptLanguageRow {
  std::string_view code;
  std::array<ScriptClass, 1> classes;
};

// The single-script bigram languages.
extern const std::span<const ScriptLanguageRow> SCRIPT_LANGUAGES;

// "en": separator tokenizing, the plain trimmer, English stop words and the
// Porter stemmer.
class EnglishLanguage final : public Language {
 public:
  std::string_view code() const override { return "en"; }
  std::vector<Token> tokenize(std::string_view text) const override;
  void analyze(std::string_view text, TermSink& sink) const override;
  bool trim(Token& token) const override;
  bool is_stop_word(std::string_view word) const override;
  void stem(std::string& word) const override;
  std::string_view separators() const override { return DEFAULT_SEPARATORS; }
  std::vector<std::string> pipeline_names() const override;
  bool is_segmented_char(char32_t) const override { return false; }
  std::optional<ScriptRunWalk> script_run_walk() const override { return ScriptRunWalk{}; }
  TrimmerKind trimmer_kind() const override { return TrimmerKind::kPlain; }
};

// What the bigram languages share: bigrams of the units of their classes'
// runs, the script-aware trimmer, no stop words, no stemming, no stored
// pipeline steps.
class BigramLanguage : public Language {
 public:
  // REQUIRES: `classes` are static data.
  explicit BigramLanguage(std::span<const ScriptClass> classes)
      : walk_{CaseFolding::kDefault, DEFAULT_SEPARATORS, bigram_class_mask(classes)} {}

  std::vector<Token> tokenize(std::string_view text) const override;
  bool trim(Token& token) const override;
  bool is_stop_word(std::string_view) const override { return false; }
  void stem(std::string&) const override {}
  std::string_view separators() const override { return DEFAULT_SEPARATORS; }
  std::vector<std::string> pipeline_names() const override { return {}; }
  bool is_segmented_char(char32_t c) const override { return cuts_into_bigrams(walk_.bigram_classes, c); }
  std::optional<ScriptRunWalk> script_run_walk() const override { return walk_; }
  TrimmerKind trimmer_kind() const override { return TrimmerKind::kScriptAware; }
  bool stems_words() const override { return false; }

 private:
  ScriptRunWalk walk_;
};

// "zh": bigrams of Han.
class ChineseLanguage final : public BigramLanguage {
 public:
  ChineseLanguage();
  std::string_view code() const override { return "zh"; }
};

// "ja": bigrams of Han, Hiragana and Katakana.
class JapaneseLanguage final : public BigramLanguage {
 public:
  JapaneseLanguage();
  std::string_view code() const override { return "ja"; }
};

// "ko": bigrams of Hangul and Han.
class KoreanLanguage final : public BigramLanguage {
 public:
  KoreanLanguage();
  std::string_view code() const override { return "ko"; }
};

// A SCRIPT_LANGUAGES code: bigrams of script units of its one script.
class ScriptLanguage final : public BigramLanguage {
 public:
  // REQUIRES: `code` and `classes` are static data.
  ScriptLanguage(std::string_view code, std::span<const ScriptClass> classes)
      : BigramLanguage(classes), code_(code) {}

  std::string_view code() const override { return code_; }

 private:
  std::string_view code_;
};

// A STEMMER_TABLE code: separator tokenizing (Turkish normalization for
// "tr"), the plain trimmer, no stop words, and its Snowball-model stemmer
// over the lowercased word.
class SnowballLanguage final : public Language {
 public:
  // REQUIRES: `code` and `separators` are static data.
  SnowballLanguage(std::string_view code, StemFn stemmer, std::string_view separators)
      : code_(code), stemmer_(stemmer), separators_(separators), folding_(case_folding_of(code)) {}

  std::string_view code() const override { return code_; }
  std::vector<Token> tokenize(std::string_view text) const override;
  void analyze(std::string_view text, TermSink& sink) const override;
  bool trim(Token& token) const override;
  bool is_stop_word(std::string_view) const override { return false; }
  void stem(std::string& word) const override;
  std::string_view separators() const override { return separators_; }
  std::vector<std::string> pipeline_names() const override;
  bool is_segmented_char(char32_t) const override { return false; }
  // Kept: every word it stems asks.
  CaseFolding case_folding() const override { return folding_; }
  std::optional<ScriptRunWalk> script_run_walk() const override {
    return ScriptRunWalk{folding_, separators_, 0};
  }
  TrimmerKind trimmer_kind() const override { return TrimmerKind::kPlain; }

 private:
  std::string_view code_;
  StemFn stemmer_;
  std::string_view separators_;
  CaseFolding folding_;
};

// Any other code: generic separator tokenizing, the plain trimmer, nothing
// else. Keeps the trimmed code as given (possibly empty).
class UnknownLanguage final : public Language {
 public:
  explicit UnknownLanguage(std::string code) : code_(std::move(code)) {}

  std::string_view code() const override { return code_; }
  std::vector<Token> tokenize(std::string_view text) const override;
  void analyze(std::string_view text, TermSink& sink) const override;
  bool trim(Token& token) const override;
  bool is_stop_word(std::string_view) const override { return false; }
  void stem(std::string&) const override {}
  std::string_view separators() const override { return DEFAULT_SEPARATORS; }
  std::vector<std::string> pipeline_names() const override;
  bool is_segmented_char(char32_t) const override { return false; }
  std::optional<ScriptRunWalk> script_run_walk() const override { return ScriptRunWalk{}; }
  TrimmerKind trimmer_kind() const override { return TrimmerKind::kPlain; }
  bool stems_words() const override { return false; }

 private:
  std::string code_;
};

}  // namespace tesk

#endif  // TESK_LANGUAGES_SINGLE_LANGUAGES_H_
