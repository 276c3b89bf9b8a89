// The token record that flows from the tokenizers through the language
// pipeline into the index and the query evaluation, and the two trimmers
// (plain and script-aware) with their shared position rule.
// Tokenizing itself lives in tokenizer.h and languages/cjk.h.
#ifndef TESK_TOKEN_H_
#define TESK_TOKEN_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tesk {

// Start and length of a token in the normalized text, both in characters
// (code points), never bytes.
struct TokenPosition {
  uint64_t start = 0;
  uint64_t length = 0;
  friend bool operator==(const TokenPosition&, const TokenPosition&) = default;
};

// A term with its metadata. The metadata is conceptually a map with the keys
// "position" (a pair) and "index" (an integer); nothing reads its order, so
// it is held as two optional fields instead of a map per token.
struct Token {
  std::string text;
  std::optional<TokenPosition> position;  // "position"
  std::optional<uint64_t> index;          // "index"

  // A token holding "position" = (start, length) and "index" = ordinal.
  static Token make(std::string text, uint64_t start, uint64_t length, uint64_t ordinal) {
    Token t;
    t.text = std::move(text);
    t.position = TokenPosition{start, length};
    t.index = ordinal;
    return t;
  }
};

// Keeps characters [first word char, last word char] of the token's text by
// the position rule (the position's start moves by the characters cut at the
// front, its length becomes the kept length). A word char is Unicode
// alphanumeric or "_". Returns false (the caller drops the token) when nothing
// is kept; the text is then empty and the position unchanged. A missing
// position stays missing; "index" is never touched.
// REQUIRES: token.text valid UTF-8 (both trimmers).
bool trim_token(Token& token);

// What `trim_token` keeps of `text`: bytes [begin, end), with the number of
// characters cut before and after them. begin == end when nothing is kept.
struct TrimmedSpan {
  size_t begin = 0;
  size_t end = 0;
  uint64_t cut_front = 0;  // characters
  uint64_t cut_back = 0;   // characters
};
// REQUIRES: text valid UTF-8.
TrimmedSpan plain_trim_span_slow(std::string_view text);
inline TrimmedSpan plain_trim_span(std::string_view text) {
  // The common case, inline: a word that starts and ends with an ASCII
  // letter or digit keeps everything.
  auto is_ascii_alnum = [](unsigned char b) {
    return static_cast<unsigned char>((b | 0x20) - 'a') < 26 ||
           static_cast<unsigned char>(b - '0') < 10;
  };
  if (!text.empty() && is_ascii_alnum(static_cast<unsigned char>(text.front())) &&
      is_ascii_alnum(static_cast<unsigned char>(text.back()))) {
    return TrimmedSpan{0, text.size(), 0, 0};
  }
  return plain_trim_span_slow(text);
}

// The trimmer of the segmented-script languages: a token made only of
// segmented-script characters and combining marks is left unchanged and
// dropped when it is all marks, all U+30FC, or begins with a mark; any other
// token is trimmed to its word chars (`is_word_char`) like `trim_token`.
bool trim_token_script_aware(Token& token);

}  // namespace tesk

#endif  // TESK_TOKEN_H_
