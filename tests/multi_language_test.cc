// Tests of MultiLanguage: the merged tokenizer and the combined trimmer,
// stop-word test, stemmer, step names and segmentation answer.
#include "languages/multi_language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "token_dump.h"

namespace tesk {
namespace {

LanguageHandle lang(std::string_view spec) { return language_from_spec(spec).language; }

TEST(MultiLanguageTest, Construction) {
  LanguageHandle l = lang("en,fr");
  EXPECT_EQ(l->code(), "en,fr");
  // Carriage return once: eight characters, nine bytes.
  EXPECT_EQ(l->separators(), std::string_view(" \t\n\r\f\v\xC2\xA0-", 9));
  ASSERT_NE(dynamic_cast<const MultiLanguage*>(l.get()), nullptr);
  const auto& members = dynamic_cast<const MultiLanguage&>(*l).members();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].get(), language_for_code("en").language.get());
  EXPECT_EQ(members[1]->code(), "fr");
}

TEST(MultiLanguageTest, Tokenize) {
  struct Case {
    std::string_view spec;
    std::string_view text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"zh,en", "", {}},
      {"zh,en", " \t-\xC2\xA0 ", {}},
      // Both members produce both tokens; the second copies are dropped.
      {"zh,en", "Hello \xE6\x9D\xB1\xE4\xBA\xAC",  // Hello 東京
       {"hello@0,5#0", "\xE6\x9D\xB1\xE4\xBA\xAC@6,2#1"}},
      // Equal starts keep the order of production ("ja" first).
      {"ja,en", "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD",  // 東京都
       {"\xE6\x9D\xB1\xE4\xBA\xAC@0,2#0", "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD@0,3#1",
        "\xE4\xBA\xAC\xE9\x83\xBD@1,2#2"}},
      {"en,ja", "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD",
       {"\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD@0,3#0", "\xE6\x9D\xB1\xE4\xBA\xAC@0,2#1",
        "\xE4\xBA\xAC\xE9\x83\xBD@1,2#2"}},
      // The offset of the next word counts the normalized characters of the
      // previous one: ｶﾞｲﾄﾞ (5 characters) normalizes to ガイド (3).
      {"ja,en", "\xEF\xBD\xB6\xEF\xBE\x9E\xEF\xBD\xB2\xEF\xBE\x84\xEF\xBE\x9E test",
       {"\xE3\x82\xAC\xE3\x82\xA4@0,2#0", "\xE3\x82\xAC\xE3\x82\xA4\xE3\x83\x89@0,3#1",
        "\xE3\x82\xA4\xE3\x83\x89@1,2#2", "test@4,4#3"}},
      // U+3000 separates nothing in the raw text; each member splits the word
      // after normalizing it, at the same offsets.
      {"en,de", "ab\xE3\x80\x80" "cd ef", {"ab@0,2#0", "cd@3,2#1", "ef@6,2#2"}},
      // A token that mixes scripts is dropped: "en" keeps "ab東京" whole.
      {"zh,en", "ab\xE6\x9D\xB1\xE4\xBA\xAC",
       {"ab@0,2#0", "\xE6\x9D\xB1\xE4\xBA\xAC@2,2#1"}},
      // Consecutive separators still count one character each.
      {"en,fr", "a  -b", {"a@0,1#0", "b@4,1#1"}},
      // Each member normalizes by its own rules: Turkish for "tr".
      {"en,tr", "IRMAK", {"irmak@0,5#0", "\xC4\xB1rmak@0,5#1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dump(lang(c.spec)->tokenize(c.text)), c.expected) << c.spec << " " << c.text;
  }
}

TEST(MultiLanguageTest, Trim) {
  // The "ja" member's script-aware trimmer keeps 東京 and decides.
  Token t = Token::make("(\xE6\x9D\xB1\xE4\xBA\xAC)", 3, 4, 7);
  ASSERT_TRUE(lang("ja,en")->trim(t));
  EXPECT_EQ(dump({t}), std::vector<std::string>{"\xE6\x9D\xB1\xE4\xBA\xAC@4,2#7"});

  // No member keeps it: false, and the token stays as it was.
  Token dropped = Token::make("!!", 5, 2, 1);
  EXPECT_FALSE(lang("ja,en")->trim(dropped));
  EXPECT_EQ(dump({dropped}), std::vector<std::string>{"!!@5,2#1"});

  // The plain trimmer of "en" keeps "a" of "a+".
  Token plain = Token::make("a+", 0, 2, 0);
  ASSERT_TRUE(lang("en,ja")->trim(plain));
  EXPECT_EQ(dump({plain}), std::vector<std::string>{"a@0,1#0"});
}

TEST(MultiLanguageTest, StopWordsStemsNamesSegmentation) {
  EXPECT_FALSE(lang("en,fr")->is_stop_word("the"));
  EXPECT_TRUE(lang("en,en")->is_stop_word("the"));  // resolves to "en" alone

  struct StemCase {
    std::string_view spec;
    std::string_view word;
    std::string_view expected;
  };
  const StemCase stems[] = {
      {"en,zh", "running", "run"},
      {"zh,en", "running", "run"},
      {"zh,th", "Running", "Running"},
      {"xx,en", "Running", "run"},
  };
  for (const StemCase& c : stems) {
    EXPECT_EQ(lang(c.spec)->stemmed(c.word), c.expected) << c.spec;
  }
  // Member order decides when two members' stems differ.
  const std::string snowball = lang("en-snowball")->stemmed("generalizations");
  const std::string porter = lang("en")->stemmed("generalizations");
  ASSERT_NE(snowball, porter);
  EXPECT_EQ(lang("en-snowball,en")->stemmed("generalizations"), snowball);
  EXPECT_EQ(lang("en,en-snowball")->stemmed("generalizations"), porter);

  struct NamesCase {
    std::string_view spec;
    std::vector<std::string> expected;
  };
  const NamesCase names[] = {
      {"zh,ja", {}},
      {"en,zh", {"stemmer", "stopWordFilter", "trimmer"}},
      {"en,de", {"de", "stemmer", "stopWordFilter", "trimmer"}},
      {"xx,de,en", {"de", "stemmer", "stopWordFilter", "trimmer"}},
  };
  for (const NamesCase& c : names) EXPECT_EQ(lang(c.spec)->pipeline_names(), c.expected) << c.spec;

  EXPECT_TRUE(lang("en,ko")->is_segmented_char(U'\uD55C'));
  EXPECT_TRUE(lang("th,zh")->is_segmented_char(U'\u4E2D'));
  EXPECT_FALSE(lang("en,de")->is_segmented_char(U'\u4E2D'));
}

}  // namespace
}  // namespace tesk
