// The separator tokenizer: splits an already normalized text at separator
// characters, with character positions. Normalization is the caller's
// business (normalizer.h); script runs are languages/cjk.h.
#ifndef TESK_TOKENIZER_H_
#define TESK_TOKENIZER_H_

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "token.h"

namespace tesk {

// Splits `text` at every character of `separators` (an empty `separators`
// has none). Tokens are the non-empty runs between separators, each with its
// character position and its ordinal in the result.
// REQUIRES: text and separators valid UTF-8.
std::vector<Token> tokenize_on_separators(std::string_view text, std::string_view separators);

// The separator test of a separators text, built once and reused. Holds a
// view of `separators`, which must outlive it.
class SeparatorSet {
 public:
  explicit SeparatorSet(std::string_view separators);

  // `c` is the code point whose UTF-8 encoding is `bytes`.
  bool contains(char32_t c, std::string_view bytes) const {
    if (c < 0x80) return ascii_[c];
    return has_non_ascii_ && separators_.find(bytes) != std::string_view::npos;
  }
  // True for ASCII separators and for every byte >= 0x80: where a scan for
  // the end of an ASCII run must stop.
  bool stops(unsigned char b) const { return stop_[b]; }

  // The distinct ASCII separators for a parallel compare, padded with 0x80;
  // has_wide_bytes() is false when there are more than kWideBytes of them.
  static constexpr size_t kWideBytes = 8;
  bool has_wide_bytes() const { return has_wide_bytes_; }
  const std::array<unsigned char, kWideBytes>& wide_bytes() const { return wide_bytes_; }

 private:
  std::string_view separators_;
  std::array<bool, 128> ascii_{};
  std::array<bool, 256> stop_{};
  std::array<unsigned char, kWideBytes> wide_bytes_{};
  bool has_non_ascii_ = false;
  bool has_wide_bytes_ = false;
};

// Appends Token::make(whole[begin, end), start, length, out.size()) to
// `out`, built in place. A short text is copied as a fixed fifteen bytes (the
// inline capacity of std::string) and cut when `whole` has them, so the copy
// does not branch on the length of the word.
// REQUIRES: begin <= end <= whole.size().
inline void append_token(std::vector<Token>& out, std::string_view whole, size_t begin,
                         size_t end, uint64_t start, uint64_t length) {
  constexpr size_t kShortCopy = 15;
  Token& t = out.emplace_back();
  if (end - begin <= kShortCopy && whole.size() - begin >= kShortCopy) {
    t.text.assign(whole.data() + begin, kShortCopy);
    t.text.resize(end - begin);
  } else {
    t.text.assign(whole.data() + begin, end - begin);
  }
  t.position = TokenPosition{start, length};
  t.index = out.size() - 1;
}

// Appends the tokens of text[begin, end) split at `separators` to `out`:
// positions are rebased by `char_offset` characters and each ordinal is the
// size of `out` before its token was appended. The bytes of `text` beyond
// `end` are never part of a token; they only let short tokens be copied
// faster (see append_token).
// REQUIRES: begin <= end <= text.size(); text[begin, end) valid UTF-8.
void append_separator_tokens(std::string_view text, size_t begin, size_t end,
                             const SeparatorSet& separators, uint64_t char_offset,
                             std::vector<Token>& out);

}  // namespace tesk

#endif  // TESK_TOKENIZER_H_
