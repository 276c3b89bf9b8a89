// The script classes of the segmented scripts (Han, kana, Hangul, Thai, Lao,
// Khmer, Myanmar, Tibetan), their combining marks and the word characters
// of the script-aware trimmer. The ranges are fixed data of this system, not
// Unicode properties. The tokenizers that walk script runs are
// languages/cjk.h.
#ifndef TESK_SCRIPT_CLASS_H_
#define TESK_SCRIPT_CLASS_H_

#include <algorithm>
#include <cstdint>
#include <iterator>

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

namespace script_class_internal {

struct ClassRange {
  char32_t first;
  char32_t last;
  ScriptClass script;
};

// Sorted by first code point, not overlapping.
inline constexpr ClassRange kClassRanges[] = {
    {0x0E01, 0x0E5B, ScriptClass::kThai},      {0x0E81, 0x0EDF, ScriptClass::kLao},
    {0x0F00, 0x0FDA, ScriptClass::kTibetan},   {0x1000, 0x109F, ScriptClass::kMyanmar},
    {0x1100, 0x11FF, ScriptClass::kHangul},    {0x1780, 0x17F9, ScriptClass::kKhmer},
    {0x19E0, 0x19FF, ScriptClass::kKhmer},     {0x3005, 0x3005, ScriptClass::kHan},
    {0x3007, 0x3007, ScriptClass::kHan},       {0x3041, 0x309F, ScriptClass::kHiragana},
    {0x30A1, 0x30FA, ScriptClass::kKatakana},  {0x30FC, 0x30FF, ScriptClass::kKatakana},
    {0x3130, 0x318F, ScriptClass::kHangul},    {0x31F0, 0x31FF, ScriptClass::kKatakana},
    {0x3400, 0x4DBF, ScriptClass::kHan},       {0x4E00, 0x9FFF, ScriptClass::kHan},
    {0xA960, 0xA97F, ScriptClass::kHangul},    {0xA9E0, 0xA9FF, ScriptClass::kMyanmar},
    {0xAA60, 0xAA7F, ScriptClass::kMyanmar},   {0xAC00, 0xD7A3, ScriptClass::kHangul},
    {0xD7B0, 0xD7FF, ScriptClass::kHangul},    {0xF900, 0xFAFF, ScriptClass::kHan},
    {0x20000, 0x2A6DF, ScriptClass::kHan},     {0x2A700, 0x2EBEF, ScriptClass::kHan},
    {0x30000, 0x3134F, ScriptClass::kHan},
};

}  // namespace script_class_internal

// The class of a code point by fixed ranges; kOther outside them. U+3099 and
// U+309A are Hiragana, U+30FC Katakana, U+3006 and U+30FB Other.
// Inline: the run walks of languages/cjk.cc call it per character.
inline ScriptClass script_class(char32_t c) {
  using script_class_internal::ClassRange;
  using script_class_internal::kClassRanges;
  if (c < 0x0E01) return ScriptClass::kOther;
  if (c >= 0x4E00 && c <= 0x9FFF) return ScriptClass::kHan;
  auto it = std::upper_bound(std::begin(kClassRanges), std::end(kClassRanges), c,
                             [](char32_t v, const ClassRange& r) { return v < r.first; });
  if (it == std::begin(kClassRanges)) return ScriptClass::kOther;
  --it;
  return c <= it->last ? it->script : ScriptClass::kOther;
}

// The fixed list of combining marks of the Thai, Lao, Tibetan, Myanmar and
// Khmer blocks, and U+3099, U+309A.
bool is_combining_mark(char32_t c);

// Unicode alphanumeric, "_", or a combining mark of the segmented scripts.
bool is_word_char(char32_t c);

}  // namespace tesk

#endif  // TESK_SCRIPT_CLASS_H_
