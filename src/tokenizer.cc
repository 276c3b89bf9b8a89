// The separator tokenizer of tokenizer.h: the separator set and the
// vector-returning entry. The walk itself is inline in the header, so that
// the fused pipelines of languages/ run it without building tokens.
#include "tokenizer.h"

namespace tesk {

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

const SeparatorSet& default_separator_set() {
  static const SeparatorSet set(DEFAULT_SEPARATORS);
  return set;
}

std::vector<Token> tokenize_on_separators(std::string_view text, std::string_view separators) {
  std::vector<Token> tokens;
  tokens.reserve(text.size() / 5 + 1);
  append_separator_tokens(text, 0, text.size(), SeparatorSet(separators), 0, tokens);
  return tokens;
}

}  // namespace tesk
