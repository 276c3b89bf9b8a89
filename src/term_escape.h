// The escapes of query terms: how a run of backslashes before a star or any
// other character reads. The parser (query_parser.h) sets a clause's flags
// with them and the term expansion (token_set.h) unescapes with them, so
// they sit below both.
#ifndef TESK_TERM_ESCAPE_H_
#define TESK_TERM_ESCAPE_H_

#include <string>
#include <string_view>

namespace tesk {

// The literal text a lexeme's text stands for: in a run of c backslashes
// followed by '*', floor(c / 2) backslashes and the '*' (literal when c is
// odd); any other run gives ceil(c / 2) backslashes. A text without a
// backslash comes back unchanged.
std::string unescape_term(std::string_view text);

// True when some '*' is preceded by an even number (zero included) of
// consecutive backslashes.
bool has_unescaped_star(std::string_view text);

// True when "\*" occurs anywhere in `text` (a plain substring test).
bool contains_backslash_star(std::string_view text);

}  // namespace tesk

#endif  // TESK_TERM_ESCAPE_H_
