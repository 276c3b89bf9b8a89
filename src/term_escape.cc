// The escape helpers of term_escape.h.
#include "term_escape.h"

namespace tesk {

std::string unescape_term(std::string_view text) {
  // Fast path: a text with no backslash is returned as a plain copy, without the run scan below.
  if (text.find('\\') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '\\') {
      out += text[i++];
      continue;
    }
    size_t run = 0;
    while (i < text.size() && text[i] == '\\') {
      ++run;
      ++i;
    }
    const bool before_star = i < text.size() && text[i] == '*';
    // For example, three backslashes then '*' give one backslash plus the star, while three before
    // any other character give two.
    out.append(before_star ? run / 2 : (run + 1) / 2, '\\');
    if (before_star) out += text[i++];
  }
  return out;
}

bool has_unescaped_star(std::string_view text) {
  size_t backslashes = 0;
  for (char c : text) {
    if (c == '*' && backslashes % 2 == 0) return true;
    // Any other character resets the count, so only the run right before a star decides: two
    // backslashes then '*' still count as unescaped.
    backslashes = c == '\\' ? backslashes + 1 : 0;
  }
  return false;
}

bool contains_backslash_star(std::string_view text) {
  return text.find("\\*") != std::string_view::npos;
}

}  // namespace tesk
