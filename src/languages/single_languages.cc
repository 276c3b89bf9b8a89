// Operations of the single-language objects. The registry that makes them
// and the tables they are made from live in language.cc.
#include "languages/single_languages.h"

#include <algorithm>

#include "languages/porter.h"
#include "languages/word_case.h"
#include "normalizer.h"
#include "tokenizer.h"
#include "utf8.h"

namespace tesk {
namespace {

constexpr ScriptClass kChineseClasses[] = {ScriptClass::kHan};
constexpr ScriptClass kJapaneseClasses[] = {ScriptClass::kHan, ScriptClass::kHiragana,
                                            ScriptClass::kKatakana};
constexpr ScriptClass kKoreanClasses[] = {ScriptClass::kHangul, ScriptClass::kHan};

bool class_in(char32_t c, std::span<const ScriptClass> classes) {
  return std::find(classes.begin(), classes.end(), script_class(c)) != classes.end();
}

}  // namespace

std::vector<Token> EnglishLanguage::tokenize(std::string_view text) const {
  return segment_script_runs(normalize_text(text), DEFAULT_SEPARATORS);
}

bool EnglishLanguage::trim(Token& token) const { return trim_token(token); }

bool EnglishLanguage::is_stop_word(std::string_view word) const {
  return is_english_stop_word(word);
}

void EnglishLanguage::stem(std::string& word) const { porter_stem(word); }

std::vector<std::string> EnglishLanguage::pipeline_names() const {
  return {"trimmer", "stopWordFilter", "stemmer"};
}

bool BigramLanguage::trim(Token& token) const { return trim_token_script_aware(token); }

std::vector<Token> ChineseLanguage::tokenize(std::string_view text) const {
  return segment_bigrams(text, kChineseClasses);
}

bool ChineseLanguage::is_segmented_char(char32_t c) const { return class_in(c, kChineseClasses); }

std::vector<Token> JapaneseLanguage::tokenize(std::string_view text) const {
  return segment_bigrams(text, kJapaneseClasses);
}

bool JapaneseLanguage::is_segmented_char(char32_t c) const {
  return class_in(c, kJapaneseClasses);
}

std::vector<Token> KoreanLanguage::tokenize(std::string_view text) const {
  return segment_bigrams(text, kKoreanClasses);
}

bool KoreanLanguage::is_segmented_char(char32_t c) const { return class_in(c, kKoreanClasses); }

std::vector<Token> ScriptLanguage::tokenize(std::string_view text) const {
  return segment_bigrams(text, classes_);
}

bool ScriptLanguage::is_segmented_char(char32_t c) const { return class_in(c, classes_); }

std::vector<Token> SnowballLanguage::tokenize(std::string_view text) const {
  std::string normalized = code_ == "tr" ? normalize_text_turkish(text) : normalize_text(text);
  return segment_script_runs(normalized, separators_);
}

bool SnowballLanguage::trim(Token& token) const { return trim_token(token); }

void SnowballLanguage::stem(std::string& word) const {
  lowercase_word(word, /*turkish=*/code_ == "tr");
  word = run_stemmer(stemmer_, std::move(word));
}

std::vector<std::string> SnowballLanguage::pipeline_names() const {
  return {"trimmer", "stopWordFilter", "stemmer", std::string(code_)};
}

std::vector<Token> UnknownLanguage::tokenize(std::string_view text) const {
  return segment_script_runs(normalize_text(text), DEFAULT_SEPARATORS);
}

bool UnknownLanguage::trim(Token& token) const { return trim_token(token); }

std::vector<std::string> UnknownLanguage::pipeline_names() const {
  return {"trimmer", "stopWordFilter"};
}

}  // namespace tesk
