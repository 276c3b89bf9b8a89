// Tests of the separator tokenizer (tokenizer.h) and the two trimmers with
// their position rule (token.h).
#include "token.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "languages/language.h"
#include "tokenizer.h"
#include "utf8.h"

namespace tesk {
namespace {

// "text@start+length#index" per token, joined by " | ".
std::string dump(const std::vector<Token>& tokens) {
  // Builds one string for the whole list, so a test compares every token in one expectation; a
  // token without a position or index just leaves out that part, as in "x#3".
  std::string out;
  for (const Token& t : tokens) {
    // The separator goes only before the second and later tokens, so an empty list dumps as "",
    // which the tokenizer cases expect for blank text.
    if (!out.empty()) out += " | ";
    out += t.text;
    if (t.position) {
      out += '@';
      out += std::to_string(t.position->start);
      out += '+';
      out += std::to_string(t.position->length);
    }
    if (t.index) {
      out += '#';
      out += std::to_string(*t.index);
    }
  }
  return out;
}

TEST(TokenTest, Make) {
  // The arguments run text, start, length, index, as the expected "word@3+4#2" shows.
  Token t = Token::make("word", 3, 4, 2);
  EXPECT_EQ(dump({t}), "word@3+4#2");
}

TEST(TokenizerTest, TokenizeOnSeparators) {
  struct Case {
    std::string_view text, separators;
    std::string expected;
  };
  // Starts and lengths count code points, not bytes: in "café bar" the token "bar" starts at 5,
  // although its byte offset is 6. An empty separator set keeps the whole text as one token.
  const Case cases[] = {
      {"", " ", ""},
      {"   ", " ", ""},
      {"  a  b ", " ", "a@2+1#0 | b@5+1#1"},
      {"a-b", DEFAULT_SEPARATORS, "a@0+1#0 | b@2+1#1"},
      {"caf\u00E9 bar", " ", "caf\u00E9@0+4#0 | bar@5+3#1"},
      {"\u00E9\u00E9 \u00E9", " ", "\u00E9\u00E9@0+2#0 | \u00E9@3+1#1"},
      {"whole text", "", "whole text@0+10#0"},
      {"\u524D\u3002\u5F8C", "\u3002", "\u524D@0+1#0 | \u5F8C@2+1#1"},
      {"\u524D\u3002\u5F8C", " ", "\u524D\u3002\u5F8C@0+3#0"},
      {"\u524D\u3001\u5F8C", "\u3002", "\u524D\u3001\u5F8C@0+3#0"},  // shares two bytes with U+3002
      {"a\u00A0b\tc\nd\re\ff\vg", DEFAULT_SEPARATORS,
       "a@0+1#0 | b@2+1#1 | c@4+1#2 | d@6+1#3 | e@8+1#4 | f@10+1#5 | g@12+1#6"},
      {"x\u2003y", DEFAULT_SEPARATORS, "x\u2003y@0+3#0"},  // only the listed characters split
      {"--a--", "-", "a@2+1#0"},
      {"a,b;c", ",;", "a@0+1#0 | b@2+1#1 | c@4+1#2"},
      {"\U0001F600 \U0001F600x", " ", "\U0001F600@0+1#0 | \U0001F600x@2+2#1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dump(tokenize_on_separators(c.text, c.separators)), c.expected) << c.text;
  }
}

// Long texts take the parallel scan, separator sets of more than eight ASCII
// characters the table: both must agree with a plain split on code points.
TEST(TokenizerTest, AgreesWithCodePointSplit) {
  // Mixes one-, two-, three- and four-byte characters so that byte offsets and code point offsets
  // drift apart within a text.
  const char32_t pool[] = {U'a', U'b', U'Z', U' ', U'-', U'\t', U',', U'.', U'\x7F', 0x00A0,
                           0x00E9, 0x3002, 0x3001, 0x4E00, 0x1F600};
  const std::u32string separator_sets[] = {
      U" ", U" \t\n\r\f\v\r\u00A0-", U" ,.-\tab\x7F", U"abZ ,.-\t\x7F", U"\u3002\u00A0", U"",
      U"\U0001F600",
  };
  // A fixed seed makes every round, and so any failure, repeat from run to run.
  std::mt19937 rng(3);
  for (int round = 0; round < 400; ++round) {
    std::u32string code_points;
    // Between 0 and 69 code points, so empty texts are drawn too.
    for (size_t k = rng() % 70; k > 0; --k) code_points.push_back(pool[rng() % std::size(pool)]);
    const std::u32string& seps = separator_sets[rng() % std::size(separator_sets)];
    std::string text, separators;
    for (char32_t c : code_points) utf8_append(text, c);
    for (char32_t c : seps) utf8_append(separators, c);
    std::string expected;
    std::string word;
    size_t start = 0, ordinal = 0;
    // Runs one step past the end so that the last word is flushed as if a separator followed it;
    // its length is counted in code points with utf8_count.
    for (size_t i = 0; i <= code_points.size(); ++i) {
      if (i < code_points.size() && seps.find(code_points[i]) == std::u32string::npos) {
        if (word.empty()) start = i;
        utf8_append(word, code_points[i]);
        continue;
      }
      if (!word.empty()) {
        if (!expected.empty()) expected += " | ";
        expected += word;
        expected += '@';
        expected += std::to_string(start);
        expected += '+';
        expected += std::to_string(utf8_count(word));
        expected += '#';
        expected += std::to_string(ordinal++);
        word.clear();
      }
    }
    ASSERT_EQ(dump(tokenize_on_separators(text, separators)), expected) << text;
  }
}

TEST(TokenizerTest, AppendRebasesAndContinuesOrdinals) {
  std::vector<Token> out = {Token::make("x", 0, 1, 0)};
  SeparatorSet separators(" ");
  // From the expected dump: only the bytes from 2 up to 7, " ab c", are split, so "d" is left out;
  // positions count from that start plus 10 (ab at 1 gives 11, c at 4 gives 14), and indexes
  // continue after the one token already in the list.
  append_separator_tokens("zz ab c d", 2, 7, separators, 10, out);
  EXPECT_EQ(dump(out), "x@0+1#0 | ab@11+2#1 | c@14+1#2");
}

struct TrimCase {
  std::string text;
  std::string expected_text;  // after trimming
  std::string expected;       // dump after trimming, "" when dropped
};

void check_trimmer(bool (*trimmer)(Token&), const std::vector<TrimCase>& cases) {
  for (const TrimCase& c : cases) {
    // A length of 99 differs from every text's length, so a check sees whether the trimmer
    // rewrites it; cutting one leading character moves the start from 10 to 11.
    Token t = Token::make(c.text, 10, 99, 5);  // a position apart from the text length
    bool kept = trimmer(t);
    // A case with an empty expected dump is one the trimmer must drop.
    EXPECT_EQ(kept, !c.expected.empty()) << c.text;
    EXPECT_EQ(t.text, c.expected_text) << c.text;
    // A dropped token keeps its position.
    EXPECT_EQ(dump({t}), kept ? c.expected : c.expected_text + "@10+99#5") << c.text;
  }
}

TEST(TrimmerTest, TrimToken) {
  // This trimmer resets the length to the trimmed text's code point count even when nothing is
  // cut, as "word" going to "@10+4" shows.
  check_trimmer(trim_token, {
      {"(hello)", "hello", "hello@11+5#5"},
      {"...", "", ""},
      {"", "", ""},
      {"_x_", "_x_", "_x_@10+3#5"},
      {"\u00A1hola!", "hola", "hola@11+4#5"},
      {"x\u00B2", "x\u00B2", "x\u00B2@10+2#5"},   // U+00B2 is No
      {"\u2160\u2161", "\u2160\u2161", "\u2160\u2161@10+2#5"},  // Nl
      {"a--b", "a--b", "a--b@10+4#5"},           // the middle is never cut
      {"\u00AB\u00E9t\u00E9\u00BB", "\u00E9t\u00E9", "\u00E9t\u00E9@11+3#5"},
      {"\u300C\u6771\u4EAC\u300D", "\u6771\u4EAC", "\u6771\u4EAC@11+2#5"},
      {"\u0301a", "a", "a@11+1#5"},            // a lone combining mark is no word char
      {"\u0E48\u0E01", "\u0E01", "\u0E01@11+1#5"},
      {"word", "word", "word@10+4#5"},         // length follows the text
  });
}

TEST(TrimmerTest, TrimTokenScriptAware) {
  // Here an untouched token keeps its length of 99 and only a cut rewrites it ("a+" becomes
  // "a@10+1"); tokens made only of marks, or led by a combining mark, are dropped with their text
  // left as it was.
  check_trimmer(trim_token_script_aware, {
      {"\u6771\u4EAC", "\u6771\u4EAC", "\u6771\u4EAC@10+99#5"},  // kept whole, unchanged
      {"\u30FC", "\u30FC", ""},
      {"\u30FC\u30FC", "\u30FC\u30FC", ""},
      {"\u30A2\u30FC", "\u30A2\u30FC", "\u30A2\u30FC@10+99#5"},
      {"\u0E48", "\u0E48", ""},
      {"\u0E48\u0E01", "\u0E48\u0E01", ""},
      {"\u3099\u304B", "\u3099\u304B", ""},
      {"\u0E01\u0E48", "\u0E01\u0E48", "\u0E01\u0E48@10+99#5"},
      {"(\u6771\u4EAC)", "\u6771\u4EAC", "\u6771\u4EAC@11+2#5"},
      {"a+", "a", "a@10+1#5"},
      {"!!", "", ""},
      {"", "", ""},
      {"(\u0E48)", "\u0E48", "\u0E48@11+1#5"},  // combining marks are word chars here
      {"\u3002\u6771", "\u6771", "\u6771@11+1#5"},  // U+3002 is Other
  });
}

TEST(TrimmerTest, MissingPositionStaysMissing) {
  for (bool (*trimmer)(Token&) : {trim_token, trim_token_script_aware}) {
    // A default token has no position, and the trimmed result must still have none while its index
    // stays.
    Token t;
    t.text = "(x)";
    t.index = 3;
    EXPECT_TRUE(trimmer(t));
    EXPECT_EQ(dump({t}), "x#3");
  }
}

}  // namespace
}  // namespace tesk
