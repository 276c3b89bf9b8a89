// The word characters of script_class.h, which need the Unicode tables.
#include "script_class.h"

#include "unicode.h"

namespace tesk {

bool is_word_char(char32_t c) {
  return c == '_' || unicode::is_alphanumeric(c) || is_combining_mark(c);
}

}  // namespace tesk
