// Out-of-line UTF-8 helpers: validation of untrusted bytes and white-space
// trimming (which needs the Unicode tables).
#include "utf8.h"

#include "unicode.h"

namespace tesk {

// Decodes each sequence here rather than through utf8_next, because every byte must be checked.
// Lead bytes 0x80..0xC1 and 0xF5..0xFF fall to the final branch and fail, which rules out stray
// continuation bytes and overlong two-byte forms.
bool utf8_valid(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    unsigned char b0 = p[i];
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    char32_t c;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2;
      c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3;
      c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4;
      c = b0 & 0x07;
    } else {
      return false;
    }
    // Since i < n, the subtraction cannot wrap, and a sequence cut off by the end of `s` fails
    // here.
    if (n - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      c = (c << 6) | (p[i + k] & 0x3F);
    }
    // Overlong three- and four-byte forms, values above U+10FFFF and surrogates fail. For example,
    // E0 80 80 decodes to 0, which is below 0x800.
    if ((len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF)) {
      return false;
    }
    i += len;
  }
  return true;
}

// Both loops step whole code points. The back loop stops at `begin`, so a text made only of white
// space gives an empty view at its end.
std::string_view trim_white_space(std::string_view s) {
  size_t begin = 0;
  while (begin < s.size()) {
    size_t next = begin;
    if (!unicode::is_white_space(utf8_next(s, next))) break;
    begin = next;
  }
  size_t end = s.size();
  while (end > begin) {
    size_t prev = end;
    if (!unicode::is_white_space(utf8_prev(s, prev))) break;
    end = prev;
  }
  return s.substr(begin, end - begin);
}

}  // namespace tesk
