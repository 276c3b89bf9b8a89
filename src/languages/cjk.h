// Script segmentation: script classes of the segmented scripts (Han, kana,
// Hangul, Thai, Lao, Khmer, Myanmar, Tibetan), their combining marks, and the
// two run-walking tokenizers (bigrams of units, or whole runs).
#ifndef TESK_LANGUAGES_CJK_H_
#define TESK_LANGUAGES_CJK_H_

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "token.h"

namespace tesk {

enum class ScriptClass : uint8_t {
  kHan = 0,
  kHiragana = 1,
  kKatakana = 2,
  kHangul = 3,
  kThai = 4,
  kLao = 5,
  kKhmer = 6,
  kMyanmar = 7,
  kTibetan = 8,
  kOther = 9,
};

ScriptClass script_class(char32_t c);
bool is_combining_mark(char32_t c);
// Unicode alphanumeric, "_", or a combining mark of the segmented scripts.
bool is_word_char(char32_t c);

// Normalizes `text` with `normalize_text`, then walks its script runs: Other
// runs are split on DEFAULT_SEPARATORS, runs of a class in `classes` become
// overlapping bigrams of units, runs of other segmented classes one token.
std::vector<Token> segment_bigrams(std::string_view text, std::span<const ScriptClass> classes);

// The same walk over an already normalized text without bigrams: Other runs
// split on `separators`, every segmented run one token.
std::vector<Token> segment_script_runs(std::string_view text, std::string_view separators);

}  // namespace tesk

#endif  // TESK_LANGUAGES_CJK_H_
