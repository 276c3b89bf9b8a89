// Lowercasing of single terms with a fast path for words that lowercasing
// leaves alone (the common case for already normalized tokens).
#include "languages/word_case.h"

#include <string_view>

#include "normalizer.h"
#include "unicode.h"
#include "utf8.h"

namespace tesk {
namespace {

// Blocks without case, which a word of a code list's stemmers is often made
// of: Hebrew to Myanmar, kana to the CJK ideographs, Hangul syllables.
// (language_test checks every code point of them against the mapping.)
bool has_no_case_block(char32_t c) {
  return (c >= 0x0590 && c < 0x10A0) || (c >= 0x3040 && c < 0xA000) ||
         (c >= 0xAC00 && c <= 0xD7A3);
}

// True when the default lowercase mapping maps every character of `word` to
// itself. Turkish lowercasing then leaves it alone too: it differs from the
// default only on "I", U+0130 and U+03A3, none of which maps to itself.
bool is_lowercase_fixed_point(std::string_view word) {
  std::string mapped;  // at most three code points: stays in the small buffer
  size_t i = 0;
  while (i < word.size()) {
    size_t start = i;
    char32_t c = utf8_next(word, i);
    if (c < 0x80) {
      if (c >= 'A' && c <= 'Z') return false;
      continue;
    }
    if (has_no_case_block(c)) continue;
    mapped.clear();
    unicode::append_lowercase(c, mapped);
    if (mapped != word.substr(start, i - start)) return false;
  }
  return true;
}

}  // namespace

void lowercase_word(std::string& word, bool turkish) {
  bool ascii = true;
  bool has_upper = false;
  bool has_capital_i = false;
  for (char ch : word) {
    auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80) {
      ascii = false;
      break;
    }
    if (b >= 'A' && b <= 'Z') {
      has_upper = true;
      has_capital_i |= b == 'I';
    }
  }
  if (ascii) {
    if (!has_upper) return;
    // Turkish "I" becomes the two-byte U+0131: only then can the word grow.
    if (!(turkish && has_capital_i)) {
      for (char& ch : word) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
      }
      return;
    }
  } else if (is_lowercase_fixed_point(word)) {
    return;
  }
  word = turkish ? turkish_lowercase(word) : standard_lowercase(word);
}

}  // namespace tesk
