// The separator tokenizer of tokenizer.h: one pass over the text; ASCII
// separators are found sixteen bytes at a time where SSE2 is available,
// else looked up in a table byte by byte.
#include "tokenizer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "utf8.h"

namespace tesk {
namespace {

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

}  // namespace

SeparatorSet::SeparatorSet(std::string_view separators) : separators_(separators) {
  for (unsigned char b : separators) {
    if (b < 0x80) {
      ascii_[b] = true;
    } else {
      has_non_ascii_ = true;
    }
  }
  for (size_t b = 0; b < 256; ++b) stop_[b] = b >= 0x80 || ascii_[b];
  // Up to kWideBytes distinct ASCII separators can be compared in parallel;
  // unused slots repeat 0x80, which stops the scan anyway.
  wide_bytes_.fill(0x80);
  size_t count = 0;
  for (size_t b = 0; b < 128; ++b) {
    if (!ascii_[b]) continue;
    if (count == kWideBytes) return;  // too many: byte by byte
    wide_bytes_[count++] = static_cast<unsigned char>(b);
  }
  has_wide_bytes_ = true;
}

void append_separator_tokens(std::string_view text, size_t begin, size_t end,
                             const SeparatorSet& separators, uint64_t char_offset,
                             std::vector<Token>& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = begin;
  uint64_t chars = 0;          // characters in [begin, i)
  size_t run_begin = begin;    // byte offset of the current run's start
  uint64_t run_chars = 0;      // character index of the current run's start
  const StopFinder finder(separators);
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
      if (run_chars < chars) {
        append_token(out, text, run_begin, at, char_offset + run_chars, chars - run_chars);
      }
      run_begin = i;
      run_chars = chars + 1;
    }
    ++chars;
  }
  if (run_chars < chars) {
    append_token(out, text, run_begin, end, char_offset + run_chars, chars - run_chars);
  }
}

std::vector<Token> tokenize_on_separators(std::string_view text, std::string_view separators) {
  std::vector<Token> tokens;
  tokens.reserve(text.size() / 5 + 1);
  append_separator_tokens(text, 0, text.size(), SeparatorSet(separators), 0, tokens);
  return tokens;
}

}  // namespace tesk
