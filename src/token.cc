// The two trimmers of token.h and the position rule they share. The script
// classes they consult live in languages/cjk.cc.
#include "token.h"

#include <string_view>

#include "languages/cjk.h"
#include "unicode.h"
#include "utf8.h"

namespace tesk {
namespace {

constexpr char32_t kProlongedSoundMark = 0x30FC;

inline bool is_ascii_word(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Keeps the characters from the first to the last for which `is_word` holds
// and moves "position" with them: start + characters cut in front, length =
// characters kept.
template <typename IsWord>
bool trim_to_word_chars(Token& token, IsWord is_word) {
  std::string_view s = token.text;
  size_t a = 0;
  uint64_t cut_front = 0;
  while (a < s.size()) {
    size_t next = a;
    if (is_word(utf8_next(s, next))) break;
    a = next;
    ++cut_front;
  }
  if (a == s.size()) {
    token.text.clear();
    return false;
  }
  size_t b = s.size();
  while (true) {
    size_t prev = b;
    if (is_word(utf8_prev(s, prev))) break;
    b = prev;
  }
  if (token.position) {
    token.position->start += cut_front;
    token.position->length = utf8_count(s.substr(a, b - a));
  }
  if (a != 0 || b != s.size()) token.text = token.text.substr(a, b - a);
  return true;
}

}  // namespace

bool trim_token(Token& token) {
  return trim_to_word_chars(token, [](char32_t c) {
    return c < 0x80 ? is_ascii_word(c) : unicode::is_alphanumeric(c);
  });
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
