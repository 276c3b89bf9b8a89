// Tests of script segmentation (languages/cjk.h): script classes, combining
// marks, bigrams of units and whole script runs.
#include "languages/cjk.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "languages/language.h"
#include "normalizer.h"
#include "utf8.h"

namespace tesk {
namespace {

using SC = ScriptClass;

// "text@start+length" per token, joined by " | "; checks the ordinals.
std::string dump(const std::vector<Token>& tokens) {
  // Tokens are joined by " | " only between them, so an empty vector dumps as "", which the first
  // bigram case expects.
  std::string out;
  for (size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    // Each token's ordinal must equal its place in the vector. EXPECT rather than ASSERT lets the
    // dump finish, and a failure names the token's text.
    EXPECT_EQ(t.index, k) << t.text;
    if (!out.empty()) out += " | ";
    out += t.text;
    out += '@';
    // Every token's position is dereferenced, so each token the segmenters return must carry one;
    // start and length count characters.
    out += std::to_string(t.position->start);
    out += '+';
    out += std::to_string(t.position->length);
  }
  return out;
}

// Most cases come in pairs on a range's edge, the last code point of a class and the next one:
// 0x0E5B is Thai and 0x0E5C is kOther; 0x4DBF is Han and 0x4DC0 is kOther.
TEST(CjkTest, ScriptClass) {
  struct Case {
    char32_t c;
    SC expected;
  };
  const Case cases[] = {
      {U'a', SC::kOther},       {0x0E00, SC::kOther},     {0x0E01, SC::kThai},
      {0x0E5B, SC::kThai},      {0x0E5C, SC::kOther},     {0x0E81, SC::kLao},
      {0x0EDF, SC::kLao},       {0x0F00, SC::kTibetan},   {0x0FDA, SC::kTibetan},
      {0x0FDB, SC::kOther},     {0x1000, SC::kMyanmar},   {0x109F, SC::kMyanmar},
      {0x1100, SC::kHangul},    {0x11FF, SC::kHangul},    {0x1780, SC::kKhmer},
      {0x17F9, SC::kKhmer},     {0x17FA, SC::kOther},     {0x19E0, SC::kKhmer},
      {0x3004, SC::kOther},     {0x3005, SC::kHan},       {0x3006, SC::kOther},
      {0x3007, SC::kHan},       {0x3040, SC::kOther},     {0x3041, SC::kHiragana},
      {0x3099, SC::kHiragana},  {0x309F, SC::kHiragana},  {0x30A0, SC::kOther},
      {0x30A1, SC::kKatakana},  {0x30FA, SC::kKatakana},  {0x30FB, SC::kOther},
      {0x30FC, SC::kKatakana},  {0x30FF, SC::kKatakana},  {0x3130, SC::kHangul},
      {0x31F0, SC::kKatakana},  {0x3400, SC::kHan},       {0x4DBF, SC::kHan},
      {0x4DC0, SC::kOther},     {0x4E00, SC::kHan},       {0x9FFF, SC::kHan},
      {0xA960, SC::kHangul},    {0xA9E0, SC::kMyanmar},   {0xAA7F, SC::kMyanmar},
      {0xAC00, SC::kHangul},    {0xD7A3, SC::kHangul},    {0xD7A4, SC::kOther},
      {0xD7B0, SC::kHangul},    {0xD7FF, SC::kHangul},    {0xF900, SC::kHan},
      {0xFAFF, SC::kHan},       {0xFF76, SC::kOther},     {0x20000, SC::kHan},
      {0x2A6DF, SC::kHan},      {0x2A6E0, SC::kOther},    {0x2A700, SC::kHan},
      {0x2EBEF, SC::kHan},      {0x30000, SC::kHan},      {0x3134F, SC::kHan},
      {0x31350, SC::kOther},    {0x10FFFF, SC::kOther},
  };
  for (const Case& c : cases) {
    // On failure the code point is printed in hex.
    EXPECT_EQ(script_class(c.c), c.expected) << std::hex << uint32_t(c.c);
  }
}

// 0x3099 is both a combining mark and a word character here, while 0x0301 is neither. Its code
// point is also a mark in Unicode, but this classification does not count it.
TEST(CjkTest, CombiningMarksAndWordChars) {
  const char32_t marks[] = {0x0E31, 0x0E34, 0x0E3A, 0x0E47, 0x0E4E, 0x0EB1, 0x0EBC, 0x0EC8,
                            0x0F18, 0x0F35, 0x0F3F, 0x0F71, 0x0F84, 0x0F86, 0x0F8D, 0x0FBC,
                            0x0FC6, 0x102B, 0x103E, 0x108F, 0x109D, 0x17B4, 0x17D3, 0x17DD,
                            0x3099, 0x309A};
  const char32_t others[] = {0x0E30, 0x0E32, 0x0E3B, 0x0E4F, 0x0F36, 0x0F85, 0x0FBD, 0x103F,
                             0x109E, 0x17DC, 0x3098, 0x309B, 0x0301, 0xA9E5, U'a'};
  for (char32_t c : marks) EXPECT_TRUE(is_combining_mark(c)) << std::hex << uint32_t(c);
  for (char32_t c : others) EXPECT_FALSE(is_combining_mark(c)) << std::hex << uint32_t(c);
  // Word characters here include a digit, '_', 0x00B2, Han, a Thai mark (0x0E48) and 0x3099.
  for (char32_t c : {U'a', U'Z', U'7', U'_', char32_t{0x00B2}, char32_t{0x4E00},
                     char32_t{0x0E48}, char32_t{0x3099}}) {
    EXPECT_TRUE(is_word_char(c)) << std::hex << uint32_t(c);
  }
  for (char32_t c : {U'-', U' ', U'!', char32_t{0x3002}, char32_t{0x0301}}) {
    EXPECT_FALSE(is_word_char(c)) << std::hex << uint32_t(c);
  }
}

// The class list chooses which scripts are split into bigrams. Runs of other segmented scripts
// stay whole, and the remaining text splits on the default separators.
TEST(CjkTest, SegmentBigrams) {
  const std::vector<SC> han = {SC::kHan};
  const std::vector<SC> ja = {SC::kHan, SC::kHiragana, SC::kKatakana};
  const std::vector<SC> ko = {SC::kHangul, SC::kHan};
  const std::vector<SC> thai = {SC::kThai};
  struct Case {
    std::string_view text;
    // Held by reference: the named vectors above outlive the cases.
    const std::vector<SC>& classes;
    std::string expected;
  };
  // Worked example: three Han characters give the overlapping pairs @0+2 and @1+2, and a single
  // one gives @0+1. Hiragana, when only Han is asked for, stays one token @0+4.
  const Case cases[] = {
      {"", han, ""},
      {"\u6771\u4EAC\u90FD", han, "\u6771\u4EAC@0+2 | \u4EAC\u90FD@1+2"},
      {"\u6771", han, "\u6771@0+1"},
      {"\u6771\u4EAC tower", han, "\u6771\u4EAC@0+2 | tower@3+5"},
      {"\u3072\u3089\u304C\u306A", han, "\u3072\u3089\u304C\u306A@0+4"},
      {"\u691C\u7D22\u30A8\u30F3\u30B8\u30F3", ja,
       "\u691C\u7D22@0+2 | \u30A8\u30F3@2+2 | \u30F3\u30B8@3+2 | \u30B8\u30F3@4+2"},
      {"\uD55C\uAD6D\uC5B4", ko, "\uD55C\uAD6D@0+2 | \uAD6D\uC5B4@1+2"},
      {"\u0E17\u0E35\u0E48\u0E19\u0E35\u0E48", thai, "\u0E17\u0E35\u0E48\u0E19\u0E35\u0E48@0+6"},
      {"\u0E17\u0E35\u0E48", thai, "\u0E17\u0E35\u0E48@0+3"},
      {"\u0E01\u0E48\u0E02\u0E03", thai, "\u0E01\u0E48\u0E02@0+3 | \u0E02\u0E03@2+2"},
      // Normalized first: positions count characters of the normalized text.
      {"\uFF76\uFF9E\uFF72\uFF84\uFF9E", ja, "\u30AC\u30A4@0+2 | \u30A4\u30C9@1+2"},
      {"\u304B\u3099\u304D", ja, "\u304C\u304D@0+2"},
      // A Han run widened by U+30FC: two units, one bigram.
      {"\u6771\u30FC", han, "\u6771\u30FC@0+2"},
      {"\u6771\u30FC\u4EAC", han, "\u6771\u30FC@0+2 | \u30FC\u4EAC@1+2"},
      // A voiced mark that could not compose stays inside its unit.
      {"\u30A2\u3099\u30A4", ja, "\u30A2\u3099\u30A4@0+3"},
      // No bigram spans two runs.
      {"\u6771\u4EAC\u30A8\u30F3", ja, "\u6771\u4EAC@0+2 | \u30A8\u30F3@2+2"},
      {"\u6771\u30A8", ja, "\u6771@0+1 | \u30A8@1+1"},
      // Segmented runs of classes not asked for stay whole.
      {"\u0E01\u0E02 \u6771\u4EAC", han, "\u0E01\u0E02@0+2 | \u6771\u4EAC@3+2"},
      // Other runs split on the default separators only.
      {"\uFF21-b\u00A0c\u3000d,\u6771", han, "a@0+1 | b@2+1 | c@4+1 | d,@6+2 | \u6771@8+1"},
      {"\u6771\u3002\u4EAC", han, "\u6771@0+1 | \u3002@1+1 | \u4EAC@2+1"},
      {"x\u3099", han, "x@0+1 | \u3099@1+1"},
  };
  for (const Case& c : cases) {
    // dump also checks that the ordinals run 0, 1, 2, ...
    EXPECT_EQ(dump(segment_bigrams(c.text, c.classes)), c.expected) << c.text;
  }
}

TEST(CjkTest, SegmentScriptRuns) {
  struct Case {
    std::string_view text, separators;
    std::string expected;
  };
  const Case cases[] = {
      {"hello \u4E16\u754C", DEFAULT_SEPARATORS, "hello@0+5 | \u4E16\u754C@6+2"},
      {"ab\u4E16\u754Ccd ef", DEFAULT_SEPARATORS,
       "ab@0+2 | \u4E16\u754C@2+2 | cd@4+2 | ef@7+2"},
      {"\u6771\u4EAC\u30A8\u30F3\u0E01\u0E48", DEFAULT_SEPARATORS,
       "\u6771\u4EAC@0+2 | \u30A8\u30F3@2+2 | \u0E01\u0E48@4+2"},
      {"\u304B\u30FC\u3099", "", "\u304B\u30FC\u3099@0+3"},
      {"a b", "", "a b@0+3"},
      {"\uFF21", " ", "\uFF21@0+1"},  // not normalized here
      {"a;\u6771;b", ";", "a@0+1 | \u6771@2+1 | b@4+1"},
  };
  for (const Case& c : cases) {
    // With no separators only script changes split, so "a b" stays one token @0+3.
    EXPECT_EQ(dump(segment_script_runs(c.text, c.separators)), c.expected) << c.text;
  }
}

// On any mix of scripts, every token is the slice of the normalized text its
// position names, and the ordinals run 0, 1, 2, ...
TEST(CjkTest, TokensAreSlicesOfTheNormalizedText) {
  // The pool mixes letters, separators, Han, kana, Hangul, Southeast Asian scripts, combining
  // marks, and forms that normalization rewrites, such as 0xFF21 (read as "a" in a bigram case).
  const char32_t pool[] = {U'a', U'B', U' ', U'-', 0x00A0, 0x4E00, 0x4EAC, 0x3042, 0x304B,
                           0x3099, 0x309A, 0x30A2, 0x30FC, 0x30FB, 0xAC00, 0x1100, 0x0E01,
                           0x0E48, 0x0E81, 0x0F40, 0x0F71, 0x1000, 0x102B, 0x1780, 0x17B6,
                           0xFF76, 0xFF9E, 0xFF9F, 0xFF21, 0x3000, 0x3005, 0x20000, 0x00E9};
  const std::vector<SC> all = {SC::kHan,  SC::kHiragana, SC::kKatakana, SC::kHangul, SC::kThai,
                               SC::kLao,  SC::kKhmer,    SC::kMyanmar,  SC::kTibetan};
  // A fixed seed gives every run the same 500 texts; the failing text is printed.
  std::mt19937 rng(11);
  for (int round = 0; round < 500; ++round) {
    std::string text;
    // Each text has 0 to 23 code points, so empty input is covered too.
    for (size_t k = rng() % 24; k > 0; --k) utf8_append(text, pool[rng() % std::size(pool)]);
    // segment_bigrams is given the raw text and normalizes it itself, as the half-width bigram
    // case shows. segment_script_runs does not normalize, so it is given this normalized text.
    std::string normalized = normalize_text(text);
    std::vector<SC> classes;
    // A random subset of the segmented classes, possibly empty, selects which scripts become
    // bigrams.
    for (SC m : all) {
      if (rng() % 2) classes.push_back(m);
    }
    for (const auto& tokens : {segment_bigrams(text, classes),
                               segment_script_runs(normalized, DEFAULT_SEPARATORS)}) {
      for (size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        ASSERT_EQ(t.index, k) << text;
        // No token may be empty: a zero length would slice nothing and hide a bad start.
        ASSERT_GT(t.position->length, 0u) << text;
        // Positions count characters, so they become byte offsets before slicing.
        size_t begin = utf8_offset_of_char(normalized, t.position->start);
        size_t end = utf8_offset_of_char(normalized, t.position->start + t.position->length);
        // The token's text must be exactly the slice its position names. A segmenter that drops,
        // adds or reorders characters fails here.
        ASSERT_EQ(t.text, normalized.substr(begin, end - begin)) << text;
      }
    }
  }
}

}  // namespace
}  // namespace tesk
