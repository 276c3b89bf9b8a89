// Test helper: a compact dump of a token list, "text@start,length#index" per
// token, so that tokenizer tests compare whole lists in one expectation.
#ifndef TESK_TESTS_TOKEN_DUMP_H_
#define TESK_TESTS_TOKEN_DUMP_H_

#include <string>
#include <vector>

#include "token.h"

namespace tesk {

inline std::vector<std::string> dump(const std::vector<Token>& tokens) {
  std::vector<std::string> out;
  for (const Token& t : tokens) {
    std::string s = t.text;
    if (t.position) {
      s += "@";
      s += std::to_string(t.position->start);
      s += ",";
      s += std::to_string(t.position->length);
    }
    if (t.index) {
      s += "#";
      s += std::to_string(*t.index);
    }
    out.push_back(s);
  }
  return out;
}

}  // namespace tesk

#endif  // TESK_TESTS_TOKEN_DUMP_H_
