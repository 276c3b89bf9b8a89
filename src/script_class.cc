// The combining marks and word characters of script_class.h (the word
// characters need the Unicode tables).
#include "script_class.h"

#include <algorithm>
#include <iterator>

#include "unicode.h"

namespace tesk {
namespace {

// A closed range of code points: both `first` and `last` are marks.
struct MarkRange {
  char32_t first;
  char32_t last;
};

// Sorted, not overlapping.
constexpr MarkRange kCombiningMarks[] = {
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x0EB1, 0x0EB1}, {0x0EB4, 0x0EBC},
    {0x0EC8, 0x0ECE}, {0x0F18, 0x0F19}, {0x0F35, 0x0F35}, {0x0F37, 0x0F37}, {0x0F39, 0x0F39},
    {0x0F3E, 0x0F3F}, {0x0F71, 0x0F84}, {0x0F86, 0x0F87}, {0x0F8D, 0x0F97}, {0x0F99, 0x0FBC},
    {0x0FC6, 0x0FC6}, {0x102B, 0x103E}, {0x1056, 0x1059}, {0x105E, 0x1060}, {0x1062, 0x1064},
    {0x1067, 0x106D}, {0x1071, 0x1074}, {0x1082, 0x108D}, {0x108F, 0x108F}, {0x109A, 0x109D},
    {0x17B4, 0x17D3}, {0x17DD, 0x17DD}, {0x3099, 0x309A},
};

}  // namespace

bool is_combining_mark(char32_t c) {
  // No range lies below U+0E31 or above U+309A, so such code points skip the search; U+0041
  // returns false here.
  if (c < 0x0E31 || c > 0x309A) return false;
  // The first range starting after `c`; only the range before it can hold `c`, since the ranges
  // are sorted and disjoint.
  auto it = std::upper_bound(std::begin(kCombiningMarks), std::end(kCombiningMarks), c,
                             [](char32_t v, const MarkRange& r) { return v < r.first; });
  if (it == std::begin(kCombiningMarks)) return false;
  --it;
  // U+0E35 finds {0x0E34, 0x0E3A} and is a mark; U+0E33 finds {0x0E31, 0x0E31} and is not.
  return c <= it->last;
}

bool is_word_char(char32_t c) {
  return c == '_' || unicode::is_alphanumeric(c) || is_combining_mark(c);
}

}  // namespace tesk
