// Tests of the language registry, the single-language objects and the
// pipeline: code resolution, step names, tokenizing and stemming per
// language, and apply_pipeline.
#include "languages/language.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "languages/multi_language.h"
#include "languages/single_languages.h"
#include "languages/word_case.h"
#include "normalizer.h"
#include "utf8.h"

#include "token_dump.h"

namespace tesk {
namespace {

// Names the concrete class behind a Language by trying dynamic_cast in a fixed order; the first
// match wins, so a class derived from a later entry still gets its own label, and "?" means none
// matched.
std::string kind(const Language& language) {
  if (dynamic_cast<const EnglishLanguage*>(&language)) return "english";
  if (dynamic_cast<const ChineseLanguage*>(&language)) return "chinese";
  if (dynamic_cast<const JapaneseLanguage*>(&language)) return "japanese";
  if (dynamic_cast<const KoreanLanguage*>(&language)) return "korean";
  if (dynamic_cast<const SnowballLanguage*>(&language)) return "snowball";
  if (dynamic_cast<const ScriptLanguage*>(&language)) return "script";
  if (dynamic_cast<const UnknownLanguage*>(&language)) return "unknown";
  if (dynamic_cast<const MultiLanguage*>(&language)) return "multi";
  return "?";
}

// Each call resolves the spec again and appends the handle to a function-local static vector, so
// the object outlives the call; the returned reference is the newest element.
const LanguageHandle& lang(std::string_view spec) {
  // Handles are kept alive for the test's lifetime.
  static std::vector<LanguageHandle> kept;
  kept.push_back(language_from_spec(spec).language);
  return kept.back();
}

// The explicit length of 10 makes the comparison cover every byte, including the two-byte sequence
// near the end, rather than stopping at a terminator.
TEST(LanguageTest, DefaultSeparatorsByteForByte) {
  EXPECT_EQ(DEFAULT_SEPARATORS, std::string_view("\x20\x09\x0A\x0D\x0C\x0B\x0D\xC2\xA0\x2D", 10));
}

// The list must match in content and order, and each code must give back exactly itself from
// code() and the same shared object on a second lookup.
TEST(LanguageTest, KnownCodesResolveToTheirObjects) {
  const std::vector<std::string_view> expected = {
      "en", "zh", "ja", "ko", "ar", "ca", "cs", "da", "de", "el", "eo", "es",
      "et", "eu", "fa", "fi", "fr", "ga", "hi", "hu", "hy", "id", "it", "lt",
      "ne", "nl", "no", "pl", "pt", "ro", "ru", "sr", "st", "sv", "ta", "tr",
      "yi", "en-snowball", "en-porter", "en-lovins", "nl-porter",
      "th", "lo", "km", "my", "bo"};
  ASSERT_EQ(known_language_codes(), expected);
  // Entry i of STEMMER_TABLE must carry code expected[4 + i], so the table starts at "ar" and
  // follows the list, right after the four codes with their own classes.
  for (size_t i = 0; i < STEMMER_TABLE.size(); ++i) EXPECT_EQ(STEMMER_TABLE[i].code, expected[4 + i]);
  for (std::string_view code : expected) {
    ResolvedLanguage r = language_for_code(code);
    EXPECT_TRUE(r.known) << code;
    EXPECT_EQ(r.language->code(), code);
    // One shared object per known code.
    EXPECT_EQ(r.language.get(), language_for_code(code).language.get()) << code;
  }
}

// Lookup trims surrounding whitespace, including U+3000 and U+00A0, but never folds case or splits
// on commas. So "EN" and "en,fr" stay unknown with their text kept, and blank input resolves to an
// unknown language with an empty code.
TEST(LanguageTest, LanguageForCode) {
  struct Case {
    std::string_view code;
    std::string_view expected_code;
    std::string_view kind;
    bool known;
  };
  const Case cases[] = {
      {"en", "en", "english", true},
      {" en\t", "en", "english", true},
      {"\xE3\x80\x80" "en\xC2\xA0", "en", "english", true},  // U+3000, U+00A0
      {"EN", "EN", "unknown", false},
      {"", "", "unknown", false},
      {"   ", "", "unknown", false},
      {"tr", "tr", "snowball", true},
      {"en-porter", "en-porter", "snowball", true},
      {"zh", "zh", "chinese", true},
      {"ja", "ja", "japanese", true},
      {"ko", "ko", "korean", true},
      {"th", "th", "script", true},
      {"xx", "xx", "unknown", false},
      {" Xx ", "Xx", "unknown", false},
      {"en,fr", "en,fr", "unknown", false},  // one code: a comma is just a character
  };
  for (const Case& c : cases) {
    ResolvedLanguage r = language_for_code(c.code);
    EXPECT_EQ(r.language->code(), c.expected_code) << c.code;
    EXPECT_EQ(kind(*r.language), c.kind) << c.code;
    EXPECT_EQ(r.known, c.known) << c.code;
  }
}

// A spec is split on commas, trimmed, and stripped of empty and repeated codes. One remaining code
// resolves as that code alone. Several give a multi language whose code joins them in first-seen
// order, and which is known only if every member is known.
TEST(LanguageTest, LanguageFromSpec) {
  struct Case {
    std::string_view spec;
    std::string_view expected_code;
    std::string_view kind;
    bool known;
  };
  const Case cases[] = {
      {"en", "en", "english", true},
      {"en,", "en", "english", true},
      {",en", "en", "english", true},
      {"en,en", "en", "english", true},
      {" en , en ", "en", "english", true},
      {",,", "", "unknown", false},
      {"", "", "unknown", false},
      {"xx,", "xx", "unknown", false},
      {"zh,ja", "zh,ja", "multi", true},
      {" en , fr ,, en ", "en,fr", "multi", true},
      {"en,xx", "en,xx", "multi", false},
      {"xx,en", "xx,en", "multi", false},
      {"en,EN", "en,EN", "multi", false},
  };
  for (const Case& c : cases) {
    ResolvedLanguage r = language_from_spec(c.spec);
    EXPECT_EQ(r.language->code(), c.expected_code) << c.spec;
    EXPECT_EQ(kind(*r.language), c.kind) << c.spec;
    EXPECT_EQ(r.known, c.known) << c.spec;
  }
}

// Duplicates are removed case-sensitively and the first occurrence keeps its place, so
// "fr,en,de,en,fr" gives fr, en, de while "A,a" keeps both.
TEST(LanguageTest, SplitLanguageCodes) {
  struct Case {
    std::string_view spec;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {" a, b ,a,,", {"a", "b"}},
      {"", {}},
      {" , ,", {}},
      {"en", {"en"}},
      {"fr,en,de,en,fr", {"fr", "en", "de"}},
      {"A,a", {"A", "a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_language_codes(c.spec), c.expected) << c.spec;
}

// Stemmer-table codes add their own code after "stemmer", while "en" does not. Unknown codes get
// no stemmer. Languages that segment their script report no steps at all.
TEST(LanguageTest, PipelineNames) {
  struct Case {
    std::string_view spec;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"en", {"trimmer", "stopWordFilter", "stemmer"}},
      {"de", {"trimmer", "stopWordFilter", "stemmer", "de"}},
      {"en-lovins", {"trimmer", "stopWordFilter", "stemmer", "en-lovins"}},
      {"xx", {"trimmer", "stopWordFilter"}},
      {"", {"trimmer", "stopWordFilter"}},
      {"zh", {}},
      {"ja", {}},
      {"ko", {}},
      {"th", {}},
      {"bo", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(lang(c.spec)->pipeline_names(), c.expected) << c.spec;
}

// What a resolved language asks for: its one code, or its list's members.
TEST(LanguageTest, CaseFolding) {
  // kTurkish only when every resolved code is "tr", kBoth when "tr" is mixed with others,
  // otherwise kDefault.
  const std::pair<const char*, CaseFolding> cases[] = {
      {"tr", CaseFolding::kTurkish},    {" tr ", CaseFolding::kTurkish},
      {"tr,tr", CaseFolding::kTurkish}, {"en,tr", CaseFolding::kBoth},
      {"tr, de", CaseFolding::kBoth},   {"en", CaseFolding::kDefault},
      {"de", CaseFolding::kDefault},    {"xx", CaseFolding::kDefault},
      {"en,fr", CaseFolding::kDefault},
  };
  for (const auto& [spec, expected] : cases) {
    EXPECT_EQ(lang(spec)->case_folding(), expected) << spec;
  }
}

// Each expected string reads text@start,length#index with offsets in characters. Tokenizing does
// not trim, so "hello," keeps its comma at 0 with length 6, and "world" starts at 7. In "a-b",
// then U+00A0, then "c", the hyphen and no-break space both separate, so "c" starts at character
// 4.
TEST(LanguageTest, Tokenize) {
  struct Case {
    std::string_view spec;
    std::string_view text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"en", "Hello, World", {"hello,@0,6#0", "world@7,5#1"}},
      {"xx", "Hello, World", {"hello,@0,6#0", "world@7,5#1"}},
      {"de", "Hello, World", {"hello,@0,6#0", "world@7,5#1"}},
      {"tr", "I\xC5\x9EIK", {"\xC4\xB1\xC5\x9F\xC4\xB1k@0,4#0"}},  // IŞIK -> ışık
      {"en", "I\xC5\x9EIK", {"i\xC5\x9Fik@0,4#0"}},                 // IŞIK -> işik
      {"en", "a-b\xC2\xA0" "c", {"a@0,1#0", "b@2,1#1", "c@4,1#2"}},
      {"en", "hello \xE4\xB8\x96\xE7\x95\x8C", {"hello@0,5#0", "\xE4\xB8\x96\xE7\x95\x8C@6,2#1"}},
      {"zh", "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD",  // 東京都
       {"\xE6\x9D\xB1\xE4\xBA\xAC@0,2#0", "\xE4\xBA\xAC\xE9\x83\xBD@1,2#1"}},
      {"ja", "\xE3\x81\xB2\xE3\x82\x89",  // ひら
       {"\xE3\x81\xB2\xE3\x82\x89@0,2#0"}},
      {"zh", "\xE3\x81\xB2\xE3\x82\x89",  // ひら: not segmented under "zh"
       {"\xE3\x81\xB2\xE3\x82\x89@0,2#0"}},
      {"en", "", {}},
      {"en", " \t\n", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dump(lang(c.spec)->tokenize(c.text)), c.expected) << c.spec << " " << c.text;
  }
}

// Each language claims only its own scripts: "ja" claims Han and kana, "ko" Han and Hangul, "th"
// Thai. Languages without segmentation claim none, and a Latin letter is never claimed.
TEST(LanguageTest, IsSegmentedChar) {
  const char32_t han = U'\u4E2D', kana = U'\u304B', hangul = U'\uD55C', thai = U'\u0E01';
  struct Case {
    std::string_view spec;
    bool han, kana, hangul, thai;
  };
  const Case cases[] = {
      {"zh", true, false, false, false},  {"ja", true, true, false, false},
      {"ko", true, false, true, false},   {"th", false, false, false, true},
      {"en", false, false, false, false}, {"de", false, false, false, false},
      {"xx", false, false, false, false},
  };
  for (const Case& c : cases) {
    const Language& l = *lang(c.spec);
    EXPECT_EQ(l.is_segmented_char(han), c.han) << c.spec;
    EXPECT_EQ(l.is_segmented_char(kana), c.kana) << c.spec;
    EXPECT_EQ(l.is_segmented_char(hangul), c.hangul) << c.spec;
    EXPECT_EQ(l.is_segmented_char(thai), c.thai) << c.spec;
    EXPECT_FALSE(l.is_segmented_char(U'a')) << c.spec;
  }
}

TEST(LanguageTest, StemAndStopWords) {
  struct Case {
    std::string_view spec;
    std::string_view word;
    std::string_view expected;
  };
  // Languages without a stemmer return the word untouched, case included, while the English
  // stemmers lowercase first, so "RUNNING" gives "run".
  const Case cases[] = {
      {"zh", "Running", "Running"},
      {"th", "Running", "Running"},
      {"xx", "Running", "Running"},
      {"en", "Running", "run"},
      {"en-porter", "running", "run"},
      {"en-snowball", "RUNNING", "run"},
  };
  for (const Case& c : cases) EXPECT_EQ(lang(c.spec)->stemmed(c.word), c.expected) << c.spec;

  // Stemmer-table languages lowercase before stemming, with Turkish rules
  // under "tr" only (I is ı there, İ is i), so the stemmer sees the same
  // word either way.
  EXPECT_EQ(lang("de")->stemmed("ABBEISST"), lang("de")->stemmed("abbeisst"));
  EXPECT_EQ(lang("tr")->stemmed("ABALIYA"), lang("tr")->stemmed("abal\xC4\xB1ya"));
  EXPECT_EQ(lang("tr")->stemmed("\xC4\xB0" "KI"), lang("tr")->stemmed("ik\xC4\xB1"));  // İKI

  // Only "en" has stop words, and "en-porter" shares none of them. The check under "en" ignores
  // case, as "The" shows.
  for (std::string_view spec : {"de", "tr", "xx", "zh", "th", "en-porter"}) {
    EXPECT_FALSE(lang(spec)->is_stop_word("the")) << spec;
  }
  EXPECT_TRUE(lang("en")->is_stop_word("The"));
}

// Stemming lowercases each word, and passes over the characters of the
// blocks that have no case without looking them up: every code point of
// those blocks must then be its own lowercase, alone and after a lowercase
// letter, under both foldings.
TEST(LanguageTest, CaselessBlocksStemAsTheirLowercase) {
  // Half-open ranges [first, end). Each code point follows "a" and must come out of lowercase_word
  // exactly as the full lowercase function gives it. ASSERT stops at the first mismatch and prints
  // the code point in hex.
  const std::pair<char32_t, char32_t> blocks[] = {
      {0x0590, 0x10A0}, {0x3040, 0xA000}, {0xAC00, 0xD7A4}};
  for (const auto& [first, end] : blocks) {
    for (char32_t c = first; c < end; ++c) {
      std::string word = "a";
      utf8_append(word, c);
      for (bool turkish : {false, true}) {
        std::string lowered = word;
        lowercase_word(lowered, turkish);
        ASSERT_EQ(lowered, turkish ? turkish_lowercase(word) : standard_lowercase(word))
            << std::hex << uint32_t(c);
      }
    }
  }
}

// The pipeline trims, drops stop words and stems, but keeps each token's position and index from
// tokenize. So after "The" is dropped the first kept token is #1, and input made only of
// punctuation trims to nothing.
TEST(LanguageTest, ApplyPipeline) {
  struct Case {
    std::string_view spec;
    std::string_view text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"en", "The runners, running!", {"runner@4,7#1", "run@13,7#2"}},
      {"en", "... -- !!", {}},
      {"xx", "The runners, running!", {"the@0,3#0", "runners@4,7#1", "running@13,7#2"}},
      {"zh", "(\xE6\x9D\xB1\xE4\xBA\xAC)",  // (東京)
       {"\xE6\x9D\xB1\xE4\xBA\xAC@1,2#1"}},
  };
  for (const Case& c : cases) {
    const Language& l = *lang(c.spec);
    EXPECT_EQ(dump(apply_pipeline(l, l.tokenize(c.text))), c.expected) << c.spec << " " << c.text;
  }
}

}  // namespace
}  // namespace tesk
