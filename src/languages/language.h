// The Language interface (every language-specific decision of the system),
// the registry that resolves a language code or a comma-separated code list,
// and the pipeline that runs trimmer, stop-word filter and stemmer over
// tokens. Language objects are immutable and shared by atomic reference count.
#ifndef TESK_LANGUAGES_LANGUAGE_H_
#define TESK_LANGUAGES_LANGUAGE_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "languages/cjk.h"
#include "normalizer.h"
#include "token.h"
#include "tokenizer.h"

namespace tesk {

// Receives the terms of one text from `Language::analyze`, in token order.
class TermSink {
 public:
  // `term` is valid only during the call.
  virtual void add_term(std::string_view term, TokenPosition position) = 0;

 protected:
  ~TermSink() = default;
};

// Which trimmer a language's `trim` is: `trim_token`, `trim_token_script_aware`
// (token.h) or one of its own.
enum class TrimmerKind : uint8_t { kOwn, kPlain, kScriptAware };

// One language pipeline. All operations are const and thread-safe.
class Language {
 public:
  virtual ~Language() = default;

  // The language code; valid as long as the object.
  virtual std::string_view code() const = 0;
  // Normalizes and splits `text`; positions count characters of the text
  // after this language's normalization.
  virtual std::vector<Token> tokenize(std::string_view text) const = 0;
  // The "trimmer" step; false drops the token.
  virtual bool trim(Token& token) const = 0;
  // The "stopWordFilter" step; true drops the token.
  virtual bool is_stop_word(std::string_view word) const = 0;
  // The "stemmer" step: replaces `word` by its stem. Taking the word by
  // reference lets a stemmer that changes nothing avoid any allocation.
  virtual void stem(std::string& word) const = 0;
  // The separator characters as one text; valid as long as the object.
  virtual std::string_view separators() const = 0;
  // The pipeline step names stored with an index.
  virtual std::vector<std::string> pipeline_names() const = 0;
  // True when `c` belongs to a script this language cuts into bigrams.
  virtual bool is_segmented_char(char32_t c) const = 0;
  // The lowercasing of its normalization and stemming, and of query terms
  // (kBoth: both ways); that of its code unless a language keeps its own.
  virtual CaseFolding case_folding() const { return case_folding_of(code()); }

  // What a code list may share between its members; the defaults share
  // nothing. With a walk, `tokenize(text)` is tokenize_script_runs(text,
  // walk) and `is_segmented_char(c)` is cuts_into_bigrams(walk.bigram_classes, c) (cjk.h).
  virtual std::optional<ScriptRunWalk> script_run_walk() const { return std::nullopt; }
  // kPlain or kScriptAware: `trim` is that trimmer of token.h.
  virtual TrimmerKind trimmer_kind() const { return TrimmerKind::kOwn; }
  // False when `stem` leaves every word as it is.
  virtual bool stems_words() const { return true; }

  // The loop of apply_pipeline (below), which calls it. A code list
  // overrides it to stem each distinct word of the list once.
  virtual std::vector<Token> run_pipeline(std::vector<Token> tokens) const;

  // Tokenizes `text` and runs the pipeline over the tokens, handing every
  // surviving token's text and position to `sink`: the terms and positions
  // of apply_pipeline(*this, tokenize(text)), a token without a position
  // at (0, its length in characters). Languages with a fused path override
  // it to avoid building tokens; the result is the same.
  virtual void analyze(std::string_view text, TermSink& sink) const;

  // Convenience over `stem` for callers that keep the word.
  std::string stemmed(std::string_view word) const {
    std::string w(word);
    stem(w);
    return w;
  }
};

using LanguageHandle = std::shared_ptr<const Language>;

// A resolved language and whether every code was known (false when the code,
// or a member of a code list, fell back to the generic unknown language).
struct ResolvedLanguage {
  LanguageHandle language;
  bool known = false;
};

// Resolves one code (trimmed of white space, case-sensitive). A known code
// gives its one shared object; any other gives a new unknown language that
// keeps the trimmed code.
// REQUIRES: code is valid UTF-8 (true of every text in this file).
ResolvedLanguage language_for_code(std::string_view code);

// Resolves one code or a comma-separated list; two or more distinct codes
// give a multi-language object.
ResolvedLanguage language_from_spec(std::string_view spec);

// The pieces of a spec: split on ",", trimmed, empty and repeated pieces
// dropped, first occurrence kept.
std::vector<std::string> split_language_codes(std::string_view spec);

// Trims, filters and stems every token in order; dropped tokens are removed,
// "index" values are not renumbered.
std::vector<Token> apply_pipeline(const Language& language, std::vector<Token> tokens);

// The 46 known single codes: "en", "zh", "ja", "ko", the stemmer-table codes
// in table order, then "th", "lo", "km", "my", "bo". (`languages()` sorts
// them.)
std::vector<std::string_view> known_language_codes();

}  // namespace tesk

#endif  // TESK_LANGUAGES_LANGUAGE_H_
