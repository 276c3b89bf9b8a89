// Test helper: `StubLanguage`, a `Language` whose code, pipeline step names,
// tokenizer and stemmer a test sets, so that it sees exactly what the code
// under test does with them. Shared by the C++ tests and the fuzz targets.
#ifndef TESK_TESTS_STUB_LANGUAGE_H_
#define TESK_TESTS_STUB_LANGUAGE_H_

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "languages/language.h"

namespace tesk {

// By default: no tokens, the trimmer keeps every token, no stop words, the
// stemmer leaves words as they are, DEFAULT_SEPARATORS, no segmented script.
class StubLanguage final : public Language {
 public:
  using Tokenizer = std::function<std::vector<Token>(std::string_view)>;
  using Stemmer = std::function<void(std::string&)>;

  explicit StubLanguage(std::string code, std::vector<std::string> steps = {})
      : code_(std::move(code)), steps_(std::move(steps)) {}

  StubLanguage& set_tokenizer(Tokenizer tokenizer) {
    tokenizer_ = std::move(tokenizer);
    return *this;
  }
  StubLanguage& set_stemmer(Stemmer stemmer) {
    stemmer_ = std::move(stemmer);
    return *this;
  }

  std::string_view code() const override { return code_; }
  std::vector<Token> tokenize(std::string_view text) const override {
    return tokenizer_ ? tokenizer_(text) : std::vector<Token>();
  }
  bool trim(Token&) const override { return true; }
  bool is_stop_word(std::string_view) const override { return false; }
  void stem(std::string& word) const override {
    if (stemmer_) stemmer_(word);
  }
  std::string_view separators() const override { return DEFAULT_SEPARATORS; }
  std::vector<std::string> pipeline_names() const override { return steps_; }
  bool is_segmented_char(char32_t) const override { return false; }

 private:
  std::string code_;
  std::vector<std::string> steps_;
  Tokenizer tokenizer_;
  Stemmer stemmer_;
};

}  // namespace tesk

#endif  // TESK_TESTS_STUB_LANGUAGE_H_
