// How the system shows a caller's text and a float inside its messages and
// text forms: the quoted form of a text (and of a list of texts) and the plain
// decimal form of a float. Pure functions over UTF-8; nothing of Python here.
#ifndef TESK_TEXT_FORMS_H_
#define TESK_TEXT_FORMS_H_

#include <span>
#include <string>
#include <string_view>

namespace tesk {

// Appends the quoted form of `text` to `out`: the text between double quotes;
// '"' and '\' preceded by a backslash; tab, carriage return, line feed and NUL
// written as \t, \r, \n and \0; every character that is not printable
// (categories Cc, Cf, Cs, Co, Cn, Zl, Zp, and Zs other than U+0020) or that is
// Grapheme_Extend written as \u{hex} (lowercase, no leading zeros); every
// other character kept as it is.
// REQUIRES: `text` is valid UTF-8.
void append_quoted(std::string& out, std::string_view text);

// The quoted form of `text`, e.g. `say "hi"` -> `"say \"hi\""`.
// REQUIRES: `text` is valid UTF-8.
std::string quoted(std::string_view text);
// The same for a std::string. Without it, argument-dependent lookup would
// prefer std::quoted for a std::string argument.
inline std::string quoted(const std::string& text) { return quoted(std::string_view(text)); }

// "[" + the quoted forms of `texts` joined by ", " + "]"; "[]" when empty.
// REQUIRES: every text is valid UTF-8.
std::string quoted_list(std::span<const std::string> texts);

// The shortest decimal text that reads back as `value`, never with an
// exponent and without a fractional part when `value` is integral: 1.0 ->
// "1", 0.5 -> "0.5", 1e-7 -> "0.0000001", 1e22 -> "10000000000000000000000".
// Non-finite values show as "inf", "-inf" and "nan".
std::string plain_decimal(double value);

}  // namespace tesk

#endif  // TESK_TEXT_FORMS_H_
