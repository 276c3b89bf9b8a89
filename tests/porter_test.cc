// Tests of the "en" pipeline's Porter stemmer and English stop words.
#include "languages/porter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tesk {
namespace {

std::string stem(std::string_view word) {
  std::string w(word);
  porter_stem(w);
  return w;
}

TEST(PorterTest, Stems) {
  struct Case {
    std::string_view word;
    std::string_view expected;
  };
  const Case cases[] = {
      {"running", "run"},
      {"caresses", "caress"},
      {"ponies", "poni"},
      {"ties", "ti"},
      {"ies", "ie"},
      {"sses", "sse"},
      {"cats", "cat"},
      {"agreed", "agre"},
      {"feed", "feed"},
      {"hopping", "hop"},
      {"hoping", "hope"},
      {"controlling", "control"},
      {"happy", "happi"},
      {"say", "say"},
      {"sky", "ski"},
      {"yelling", "yell"},
      {"relational", "relat"},
      {"generalizations", "gener"},
      {"electrical", "electr"},
      {"adjustment", "adjust"},
      {"replacement", "replac"},
      {"adoption", "adopt"},
      {"troubles", "troubl"},
      {"meetings", "meet"},
      // Lowercased first, whatever the case.
      {"RUNNING", "run"},
      {"MeetingS", "meet"},
      {"YELLING", "yell"},
      // Lowercasing can make a word ASCII: the Kelvin sign becomes "k".
      {"\xE2\x84\xAAicking", "kick"},
      // Fewer than 3 bytes: lowercased, otherwise unchanged.
      {"by", "by"},
      {"as", "as"},
      {"AS", "as"},
      {"I", "i"},
      {"", ""},
      // Non-ASCII after lowercasing: lowercased, otherwise unchanged.
      {"na\xC3\xAFve", "na\xC3\xAFve"},
      {"NA\xC3\x8FVES", "na\xC3\xAFves"},
      {"caf\xC3\xA9s", "caf\xC3\xA9s"},
  };
  for (const Case& c : cases) EXPECT_EQ(stem(c.word), c.expected) << c.word;
}

TEST(PorterTest, StopWords) {
  ASSERT_TRUE(std::is_sorted(ENGLISH_STOP_WORDS.begin(), ENGLISH_STOP_WORDS.end()));
  for (std::string_view word : ENGLISH_STOP_WORDS) EXPECT_TRUE(is_english_stop_word(word)) << word;

  struct Case {
    std::string_view word;
    bool expected;
  };
  const Case cases[] = {
      {"The", true},    {"THE", true},   {"wants", true}, {"twas", true},
      {"However", true}, {"those", false}, {"a.", false},   {"", false},
      {"thee", false},  {"zzzzzzzzzzzz", false},
      {"li\xE2\x84\xAA" "e", true},  // the Kelvin sign lowercases to "k": "like"
      {"caf\xC3\xA9", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_english_stop_word(c.word), c.expected) << c.word;
}

}  // namespace
}  // namespace tesk
