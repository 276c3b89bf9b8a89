// Operations of the single-language objects. The registry that makes them
// and the tables they are made from live in language.cc.
#include "languages/single_languages.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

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

// The fused pipeline of the languages that split on separators and trim with
// trim_token: each token of the walk is trimmed, filtered and stemmed as a
// span of the normalized text, so no Token is built and nothing is
// allocated per token (stems are made in one reused buffer). `is_stop`
// takes the trimmed word; `stem` edits a std::string in place, or is
// nullptr for a language that keeps its words.
template <typename IsStop, typename Stem>
class PlainAnalyzer final : public TokenVisitor {
 public:
  PlainAnalyzer(std::string_view text, TermSink& sink, IsStop is_stop, Stem stem)
      : text_(text), sink_(sink), is_stop_(is_stop), stem_(stem) {}

  void visit(size_t begin, size_t end, uint64_t start, uint64_t length) override {
    const std::string_view token = text_.substr(begin, end - begin);
    const TrimmedSpan span = plain_trim_span(token);
    if (span.begin == span.end) return;
    const std::string_view kept = token.substr(span.begin, span.end - span.begin);
    if (is_stop_(kept)) return;
    // The token's length counts its characters, so the kept length is what
    // the trimming left of them.
    const TokenPosition position{start + span.cut_front,
                                 length - span.cut_front - span.cut_back};
    if constexpr (std::is_same_v<Stem, std::nullptr_t>) {
      sink_.add_term(kept, position);
    } else {
      word_.assign(kept);
      stem_(word_);
      sink_.add_term(word_, position);
    }
  }

 private:
  std::string_view text_;
  TermSink& sink_;
  IsStop is_stop_;
  Stem stem_;
  std::string word_;
};

template <typename IsStop, typename Stem>
void analyze_plain(std::string_view normalized, std::string_view separators, TermSink& sink,
                   IsStop is_stop, Stem stem) {
  PlainAnalyzer<IsStop, Stem> analyzer(normalized, sink, is_stop, stem);
  if (separators == DEFAULT_SEPARATORS) {
    visit_script_runs(normalized, default_separator_set(), analyzer);
  } else {
    visit_script_runs(normalized, SeparatorSet(separators), analyzer);
  }
}

constexpr auto kNoStopWords = [](std::string_view) { return false; };

}  // namespace

std::vector<Token> EnglishLanguage::tokenize(std::string_view text) const {
  return tokenize_script_runs(text, ScriptRunWalk{});
}

void EnglishLanguage::analyze(std::string_view text, TermSink& sink) const {
  analyze_plain(normalize_text(text), DEFAULT_SEPARATORS, sink, is_english_stop_word,
                porter_stem);
}

bool EnglishLanguage::trim(Token& token) const { return trim_token(token); }

bool EnglishLanguage::is_stop_word(std::string_view word) const {
  return is_english_stop_word(word);
}

void EnglishLanguage::stem(std::string& word) const { porter_stem(word); }

std::vector<std::string> EnglishLanguage::pipeline_names() const {
  return {"trimmer", "stopWordFilter", "stemmer"};
}

ChineseLanguage::ChineseLanguage() : BigramLanguage(kChineseClasses) {}
JapaneseLanguage::JapaneseLanguage() : BigramLanguage(kJapaneseClasses) {}
KoreanLanguage::KoreanLanguage() : BigramLanguage(kKoreanClasses) {}

std::vector<Token> BigramLanguage::tokenize(std::string_view text) const {
  return tokenize_script_runs(text, walk_);
}

bool BigramLanguage::trim(Token& token) const { return trim_token_script_aware(token); }

std::vector<Token> SnowballLanguage::tokenize(std::string_view text) const {
  return tokenize_script_runs(text, *script_run_walk());
}

void SnowballLanguage::analyze(std::string_view text, TermSink& sink) const {
  std::string normalized = normalize_text_as(text, folding_);
  analyze_plain(normalized, separators_, sink, kNoStopWords,
                [this](std::string& word) { stem(word); });
}

bool SnowballLanguage::trim(Token& token) const { return trim_token(token); }

void SnowballLanguage::stem(std::string& word) const {
  lowercase_word(word, /*turkish=*/folding_ == CaseFolding::kTurkish);
  word = run_stemmer(stemmer_, std::move(word));
}

std::vector<std::string> SnowballLanguage::pipeline_names() const {
  return {"trimmer", "stopWordFilter", "stemmer", std::string(code_)};
}

std::vector<Token> UnknownLanguage::tokenize(std::string_view text) const {
  return tokenize_script_runs(text, ScriptRunWalk{});
}

void UnknownLanguage::analyze(std::string_view text, TermSink& sink) const {
  analyze_plain(normalize_text(text), DEFAULT_SEPARATORS, sink, kNoStopWords, nullptr);
}

bool UnknownLanguage::trim(Token& token) const { return trim_token(token); }

std::vector<std::string> UnknownLanguage::pipeline_names() const {
  return {"trimmer", "stopWordFilter"};
}

}  // namespace tesk
