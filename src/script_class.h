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

struct MarkRange {
  char32_t first;
  char32_t last;
};

// Sorted, not overlapping.
inline constexpr MarkRange kCombiningMarks[] = {
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x0EB1, 0x0EB1}, {0x0EB4, 0x0EBC},
    {0x0EC8, 0x0ECE}, {0x0F18, 0x0F19}, {0x0F35, 0x0F35}, {0x0F37, 0x0F37}, {0x0F39, 0x0F39},
    {0x0F3E, 0x0F3F}, {0x0F71, 0x0F84}, {0x0F86, 0x0F87}, {0x0F8D, 0x0F97}, {0x0F99, 0x0FBC},
    {0x0FC6, 0x0FC6}, {0x102B, 0x103E}, {0x1056, 0x1059}, {0x105E, 0x1060}, {0x1062, 0x1064},
    {0x1067, 0x106D}, {0x1071, 0x1074}, {0x1082, 0x108D}, {0x108F, 0x108F}, {0x109A, 0x109D},
    {0x17B4, 0x17D3}, {0x17DD, 0x17DD}, {0x3099, 0x309A},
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
inline bool is_combining_mark(char32_t c) {
  using script_class_internal::kCombiningMarks;
  using script_class_internal::MarkRange;
  if (c < 0x0E31 || c > 0x309A) return false;
  auto it = std::upper_bound(std::begin(kCombiningMarks), std::end(kCombiningMarks), c,
                             [](char32_t v, const MarkRange& r) { return v < r.first; });
  if (it == std::begin(kCombiningMarks)) return false;
  --it;
  return c <= it->last;
}

// Unicode alphanumeric, "_", or a combining mark of the segmented scripts.
bool is_word_char(char32_t c);

}  // namespace tesk

#endif  // TESK_SCRIPT_CLASS_H_
