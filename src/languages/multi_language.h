// The language object of a code list of two or more codes: combines its
// members' pipelines so that one index holds text of several languages.
// Made by language_from_spec (language.cc); immutable once built.
#ifndef TESK_LANGUAGES_MULTI_LANGUAGE_H_
#define TESK_LANGUAGES_MULTI_LANGUAGE_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "languages/language.h"

namespace tesk {

class MultiLanguage final : public Language {
 public:
  // The code is the members' codes joined by ","; the separators are the
  // members' separator characters, each once, in first-occurrence order.
  // REQUIRES: every member is non-null.
  explicit MultiLanguage(std::vector<LanguageHandle> members);

  MultiLanguage(const MultiLanguage&) = delete;
  MultiLanguage& operator=(const MultiLanguage&) = delete;

  std::string_view code() const override { return code_; }
  // Splits the raw text at the separators into words, lets every member
  // tokenize every word, drops tokens that mix scripts and repeated (text,
  // position) pairs, and orders the rest by start (stable), renumbering
  // "index". Positions count characters of the default-normalized words
  // joined by one character per separator.
  std::vector<Token> tokenize(std::string_view text) const override;
  // The first member whose trimmer keeps a copy of the token decides; the
  // token is left unchanged when none keeps it.
  bool trim(Token& token) const override;
  // A stop word only when it is one for every member.
  bool is_stop_word(std::string_view word) const override;
  // The first member's stem that differs from the word; the word itself when
  // none does.
  void stem(std::string& word) const override;
  std::string_view separators() const override { return separators_; }
  // The members' names, sorted by bytes, each once.
  std::vector<std::string> pipeline_names() const override { return pipeline_names_; }
  bool is_segmented_char(char32_t c) const override;

  const std::vector<LanguageHandle>& members() const { return members_; }

 private:
  // `c` is one of the separator characters; `encoded` is its UTF-8 form.
  bool is_separator(char32_t c, std::string_view encoded) const;

  std::string code_;
  std::vector<LanguageHandle> members_;
  std::string separators_;
  std::vector<std::string> pipeline_names_;  // computed once: the object never changes
  std::array<bool, 128> ascii_separator_{};
};

}  // namespace tesk

#endif  // TESK_LANGUAGES_MULTI_LANGUAGE_H_
