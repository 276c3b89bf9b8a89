// Text normalization: the width and kana fold followed by lowercasing, the
// Turkish variant, the lowercasings on their own, and the rule by which a
// language code chooses between them. Positions everywhere count characters of the output of
// these functions.
#ifndef TESK_NORMALIZER_H_
#define TESK_NORMALIZER_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tesk {

// All texts are valid UTF-8 (REQUIRES); results are fresh UTF-8 texts. Every
// function is pure and thread-safe.

// The compatibility (NFKC) forms of U+FF61..U+FF9D, indexed by c - U+FF61;
// each is one code point. Generated data (unicode_tables.cc).
extern const std::array<char32_t, 61> HALFWIDTH_KATAKANA_MAP;
// The NFKC forms of U+FFA0..U+FFDC (conjoining jamo of U+1100..U+11FF),
// indexed by c - U+FFA0; -1 for the nine unassigned code points.
extern const std::array<int32_t, 61> HALFWIDTH_HANGUL_MAP;

// Fold stage (full-width ASCII, half-width katakana and Hangul, full-width
// signs, exotic spaces, kana voicing marks), then standard lowercasing.
std::string normalize_text(std::string_view text);

// Fold stage, then `turkish_lowercase`.
std::string normalize_text_turkish(std::string_view text);

// Full default Unicode lowercase of a whole text, with the Final_Sigma rule
// for U+03A3.
std::string standard_lowercase(std::string_view text);

// Turkish lowercasing: "I" -> U+0131, U+0130 -> "i", otherwise the full
// default mapping with no context rule (U+03A3 always becomes U+03C3).
std::string turkish_lowercase(std::string_view text);

// The voiced form of a kana base followed by U+3099, if any.
std::optional<char32_t> compose_voiced_kana(char32_t c);

// The voiced form of a widened half-width katakana followed by U+FF9E.
std::optional<char32_t> compose_voiced_halfwidth_katakana(char32_t w);

// The conjoining jamo for a half-width Hangul letter, -1 for the unassigned
// code points of the block.
// REQUIRES: 0xFFA0 <= c <= 0xFFDC.
int32_t halfwidth_hangul_to_jamo(char32_t c);

// True when the text holds a "," and one of its comma-separated pieces,
// trimmed of white space, is exactly "tr". A lone "tr" gives false.
bool code_list_contains_tr(std::string_view codes);

// The lowercasing a language asks for: the default one, the Turkish one, or
// (a code list holding "tr", whose members fold in different ways) the
// default one for texts and both for query terms.
enum class CaseFolding : uint8_t { kDefault, kTurkish, kBoth };

// The folding of language code `code`: kTurkish when the code trimmed of
// white space is exactly "tr", kBoth when code_list_contains_tr(code), else
// kDefault.
CaseFolding case_folding_of(std::string_view code);

// normalize_text_turkish under kTurkish, else normalize_text.
inline std::string normalize_text_as(std::string_view text, CaseFolding folding) {
  return folding == CaseFolding::kTurkish ? normalize_text_turkish(text) : normalize_text(text);
}

}  // namespace tesk

#endif  // TESK_NORMALIZER_H_
