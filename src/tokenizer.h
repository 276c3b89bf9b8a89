// The separator tokenizer: the default separator text and the split of an
// already normalized text at separator characters, with character
// positions. Normalization is the caller's business (normalizer.h); script
// runs are languages/cjk.h.
#ifndef TESK_TOKENIZER_H_
#define TESK_TOKENIZER_H_

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "token.h"
#include "utf8.h"

namespace tesk {

// Space, tab, line feed, carriage return, form feed, vertical tab, carriage
// return again, U+00A0, hyphen-minus: ten bytes, used exactly as listed. The
// separators of most languages (languages/).
inline constexpr std::string_view DEFAULT_SEPARATORS{" \t\n\r\f\v\r\xC2\xA0-", 10};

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

// The separator set of DEFAULT_SEPARATORS, built once.
const SeparatorSet& default_separator_set();

namespace tokenizer_internal {

// The first byte at or after `i` that ends a run of ASCII non-separators:
// an ASCII separator or any byte >= 0x80; `n` when there is none.
class StopFinder {
 public:
  explicit StopFinder(const SeparatorSet& separators) : separators_(separators) {
#if defined(__SSE2__)
    const auto& bytes = separators.wide_bytes();
    for (size_t k = 0; k < bytes.size(); ++k) wide_[k] = _mm_set1_epi8(static_cast<char>(bytes[k]));
#endif
  }

  size_t find(const unsigned char* p, size_t i, size_t n) const {
#if defined(__SSE2__)
    if (separators_.has_wide_bytes()) {
      while (n - i >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // High bit per byte: a separator (equal bytes give 0xFF) or >= 0x80.
        __m128i m = v;
        for (const __m128i& w : wide_) m = _mm_or_si128(m, _mm_cmpeq_epi8(v, w));
        unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(m));
        if (bits != 0) return i + static_cast<size_t>(__builtin_ctz(bits));
        i += 16;
      }
    }
#endif
    while (i < n && !separators_.stops(p[i])) ++i;
    return i;
  }

 private:
  const SeparatorSet& separators_;
#if defined(__SSE2__)
  __m128i wide_[SeparatorSet::kWideBytes];
#endif
};

}  // namespace tokenizer_internal

// Calls emit(byte_begin, byte_end, start, length) for every run of
// text[begin, end) between `separators`, in order: bytes index `text`,
// start and length count characters, start rebased by `char_offset`.
// REQUIRES: begin <= end <= text.size(); text[begin, end) valid UTF-8.
template <typename Emit>
void for_each_separated_run(std::string_view text, size_t begin, size_t end,
                            const SeparatorSet& separators, uint64_t char_offset, Emit&& emit) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = begin;
  uint64_t chars = 0;          // characters in [begin, i)
  size_t run_begin = begin;    // byte offset of the current run's start
  uint64_t run_chars = 0;      // character index of the current run's start
  const tokenizer_internal::StopFinder finder(separators);
  while (true) {
    // The common case: ASCII characters that are not separators.
    size_t j = finder.find(p, i, end);
    chars += j - i;
    i = j;
    if (i == end) break;
    size_t at = i;
    bool separator;
    if (p[i] < 0x80) {
      separator = true;
      ++i;
    } else {
      char32_t c = utf8_next(text, i);
      separator = separators.contains(c, text.substr(at, i - at));
    }
    if (separator) {
      if (run_chars < chars) emit(run_begin, at, char_offset + run_chars, chars - run_chars);
      run_begin = i;
      run_chars = chars + 1;
    }
    ++chars;
  }
  if (run_chars < chars) emit(run_begin, end, char_offset + run_chars, chars - run_chars);
}

// Appends the tokens of text[begin, end) split at `separators` to `out`:
// positions are rebased by `char_offset` characters and each ordinal is the
// size of `out` before its token was appended. The bytes of `text` beyond
// `end` are never part of a token; they only let short tokens be copied
// faster (see append_token).
// REQUIRES: begin <= end <= text.size(); text[begin, end) valid UTF-8.
inline void append_separator_tokens(std::string_view text, size_t begin, size_t end,
                                    const SeparatorSet& separators, uint64_t char_offset,
                                    std::vector<Token>& out) {
  for_each_separated_run(text, begin, end, separators, char_offset,
                         [&](size_t b, size_t e, uint64_t start, uint64_t length) {
                           append_token(out, text, b, e, start, length);
                         });
}

}  // namespace tesk

#endif  // TESK_TOKENIZER_H_
