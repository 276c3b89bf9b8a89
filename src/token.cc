// The two trimmers of token.h and the position rule they share. The script
// classes they consult are script_class.h.
#include "token.h"

#include <string_view>

#include "script_class.h"
#include "unicode.h"
#include "utf8.h"

namespace tesk {
namespace {

constexpr char32_t kProlongedSoundMark = 0x30FC;

inline bool is_ascii_word(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The span from the first to the last character for which `is_word` holds.
template <typename IsWord>
TrimmedSpan word_span(std::string_view s, IsWord is_word) {
  TrimmedSpan span;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  // The common case: a word that starts and ends with ASCII word chars.
  if (!s.empty() && p[0] < 0x80 && p[s.size() - 1] < 0x80 && is_word(char32_t{p[0]}) &&
      is_word(char32_t{p[s.size() - 1]})) {
    span.end = s.size();
    return span;
  }
  size_t a = 0;
  while (a < s.size()) {
    size_t next = a;
    if (is_word(utf8_next(s, next))) break;
    a = next;
    ++span.cut_front;
  }
  if (a == s.size()) {
    span.begin = span.end = s.size();
    return span;
  }
  size_t b = s.size();
  while (true) {
    size_t prev = b;
    if (is_word(utf8_prev(s, prev))) break;
    b = prev;
    ++span.cut_back;
  }
  span.begin = a;
  span.end = b;
  return span;
}

// Keeps the span of `is_word` characters and moves "position" with it:
// start + characters cut in front, length = characters kept.
template <typename IsWord>
bool trim_to_word_chars(Token& token, IsWord is_word) {
  const TrimmedSpan span = word_span(token.text, is_word);
  if (span.begin == span.end) {
    token.text.clear();
    return false;
  }
  if (token.position) {
    token.position->start += span.cut_front;
    token.position->length =
        utf8_count(std::string_view(token.text).substr(span.begin, span.end - span.begin));
  }
  if (span.begin != 0 || span.end != token.text.size()) {
    token.text = token.text.substr(span.begin, span.end - span.begin);
  }
  return true;
}

inline bool is_plain_word_char(char32_t c) {
  return c < 0x80 ? is_ascii_word(c) : unicode::is_alphanumeric(c);
}

}  // namespace

bool trim_token(Token& token) { return trim_to_word_chars(token, is_plain_word_char); }

TrimmedSpan plain_trim_span_slow(std::string_view text) {
  return word_span(text, is_plain_word_char);
}

bool trim_token_script_aware(Token& token) {
  std::string_view s = token.text;
  // A token wholly of segmented-script characters and marks is kept or
  // dropped whole.
  bool segmented = !s.empty();
  bool all_marks = true;
  bool all_prolonged = true;
  for (size_t i = 0; i < s.size();) {
    char32_t c = utf8_next(s, i);
    bool mark = is_combining_mark(c);
    if (!mark && script_class(c) == ScriptClass::kOther) {
      segmented = false;
      break;
    }
    all_marks = all_marks && mark;
    all_prolonged = all_prolonged && c == kProlongedSoundMark;
  }
  if (segmented) {
    if (all_marks || all_prolonged) return false;
    size_t i = 0;
    return !is_combining_mark(utf8_next(s, i));
  }
  return trim_to_word_chars(token, [](char32_t c) {
    return c < 0x80 ? is_ascii_word(c) : is_word_char(c);
  });
}

}  // namespace tesk
