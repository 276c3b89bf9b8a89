// The language object of a code list of two or more codes: combines its
// members' pipelines so that one index holds text of several languages.
// Made by language_from_spec (language.cc); immutable once built.
#ifndef TESK_LANGUAGES_MULTI_LANGUAGE_H_
#define TESK_LANGUAGES_MULTI_LANGUAGE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "languages/cjk.h"
#include "languages/language.h"
#include "tokenizer.h"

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
  // joined by one character per separator. Members that tokenize alike
  // (equal script-run walks) tokenize each word once between them: the
  // later ones could only repeat the first one's tokens.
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
  // The same tokens as the plain loop; a text that several tokens share is
  // stemmed once.
  std::vector<Token> run_pipeline(std::vector<Token> tokens) const override;

  const std::vector<LanguageHandle>& members() const { return members_; }

 private:
  // One way of tokenizing a word, for the first member that tokenizes that
  // way and every later one that does too.
  struct WordTokenizer {
    const Language* own;  // a member with a tokenizer of its own, or null: `walk`
    ScriptRunWalk walk;
    SeparatorSet walk_separators;
  };

  // `c` is one of the separator characters; `encoded` is its UTF-8 form.
  bool is_separator(char32_t c, std::string_view encoded) const;

  std::string code_;
  std::vector<LanguageHandle> members_;
  std::string separators_;
  std::vector<std::string> pipeline_names_;  // computed once: the object never changes
  std::array<bool, 128> ascii_separator_{};
  // Computed once from the members, in member order.
  std::vector<WordTokenizer> tokenizers_;
  std::vector<const Language*> trimmers_;  // the first member of each trimmer, every kOwn one
  std::vector<const Language*> stemmers_;  // the members whose stem may change a word
  std::vector<const Language*> own_segmenters_;  // members without a walk
  uint32_t bigram_classes_ = 0;                  // of the members with a walk
};

}  // namespace tesk

#endif  // TESK_LANGUAGES_MULTI_LANGUAGE_H_
