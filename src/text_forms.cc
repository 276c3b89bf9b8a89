// The quoted form of texts and the plain decimal form of floats.
#include "text_forms.h"

#include <charconv>
#include <cmath>

#include "unicode.h"
#include "utf8.h"

namespace tesk {
namespace {

using unicode::GeneralCategory;

// True for the characters the quoted form writes as \u{...}.
bool needs_code_point_escape(char32_t c) {
  switch (unicode::general_category(c)) {
    case GeneralCategory::kCc:
    case GeneralCategory::kCf:
    case GeneralCategory::kCs:
    case GeneralCategory::kCo:
    case GeneralCategory::kCn:
    case GeneralCategory::kZl:
    case GeneralCategory::kZp:
      return true;
    case GeneralCategory::kZs:
      return c != U' ';
    default:
      // A combining mark shown raw would fuse with the quote or the character
      // before it and hide what the text really holds.
      return unicode::is_grapheme_extend(c);
  }
}

void append_code_point_escape(std::string& out, char32_t c) {
  static constexpr char kHex[] = "0123456789abcdef";
  char digits[8];
  int n = 0;
  do {
    digits[n++] = kHex[c & 0xF];
    c >>= 4;
  } while (c != 0);
  out += "\\u{";
  while (n > 0) out.push_back(digits[--n]);
  out.push_back('}');
}

}  // namespace

void append_quoted(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 2);
  out.push_back('"');
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    const char32_t c = utf8_next(text, i);
    switch (c) {
      case U'"':
        out += "\\\"";
        continue;
      case U'\\':
        out += "\\\\";
        continue;
      case U'\t':
        out += "\\t";
        continue;
      case U'\r':
        out += "\\r";
        continue;
      case U'\n':
        out += "\\n";
        continue;
      case U'\0':
        out += "\\0";
        continue;
      default:
        break;
    }
    // Printable ASCII needs no table lookup.
    if ((c >= 0x20 && c < 0x7F) || !needs_code_point_escape(c)) {
      out.append(text, start, i - start);
    } else {
      append_code_point_escape(out, c);
    }
  }
  out.push_back('"');
}

std::string quoted(std::string_view text) {
  std::string out;
  append_quoted(out, text);
  return out;
}

std::string quoted_list(std::span<const std::string> texts) {
  std::string out = "[";
  for (size_t k = 0; k < texts.size(); ++k) {
    if (k > 0) out += ", ";
    append_quoted(out, texts[k]);
  }
  out.push_back(']');
  return out;
}

std::string plain_decimal(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Scientific notation without a precision gives the fewest significant
  // digits that read back as the same value ("1.25e-01", "1e+23"); those
  // digits are then placed around the decimal point. Fixed notation would
  // not do: for large integral values it prints every digit of the exact
  // binary value ("99999999999999991611392" for 1e23).
  char buffer[32];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (ec != std::errc()) return std::string();  // unreachable: every double fits
  std::string_view sci(buffer, static_cast<size_t>(end - buffer));

  std::string out;
  if (sci.front() == '-') {
    out.push_back('-');
    sci.remove_prefix(1);
  }
  const size_t e = sci.find('e');
  const std::string_view mantissa = sci.substr(0, e);
  std::string digits;
  digits.reserve(mantissa.size());
  for (char ch : mantissa) {
    if (ch != '.') digits.push_back(ch);
  }
  int exponent = 0;
  const char* exp_begin = sci.data() + e + 1;
  if (*exp_begin == '+') ++exp_begin;
  std::from_chars(exp_begin, sci.data() + sci.size(), exponent);

  // The mantissa has one digit before its point: the point of the plain text
  // falls after `point` digits (zero or less: before the first digit).
  const int point = exponent + 1;
  const int count = static_cast<int>(digits.size());
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += digits;
  } else if (point >= count) {
    out += digits;
    out.append(static_cast<size_t>(point - count), '0');
  } else {
    out.append(digits, 0, static_cast<size_t>(point));
    out.push_back('.');
    out.append(digits, static_cast<size_t>(point), std::string::npos);
  }
  return out;
}

}  // namespace tesk
