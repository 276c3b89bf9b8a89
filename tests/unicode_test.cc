// Tests of the generated character tables (unicode.h): spot checks of each
// property, and a full comparison against the UCD files when they are
// installed; and of the out-of-line UTF-8 helpers (utf8.h).
#include "unicode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "utf8.h"

namespace tesk::unicode {
namespace {

using GC = GeneralCategory;

// Spot checks cover both ends of the CJK and Hangul blocks (0x4E00..0x9FFF, 0xAC00..0xD7A3), which
// UnicodeData lists as First/Last ranges rather than one line each. They also check that values at
// or above 0x110000, up to 0xFFFFFFFF, fall back to Cn instead of indexing past the tables.
TEST(UnicodeTest, GeneralCategory) {
  struct Case {
    char32_t c;
    GC expected;
  };
  const Case cases[] = {
      {U'A', GC::kLu},       {U'a', GC::kLl},      {U'0', GC::kNd},      {U'_', GC::kPc},
      {U' ', GC::kZs},       {0x00, GC::kCc},      {0xAD, GC::kCf},      {0x01C5, GC::kLt},
      {0x02B0, GC::kLm},     {0x4E00, GC::kLo},    {0x0301, GC::kMn},    {0x0903, GC::kMc},
      {0x20DD, GC::kMe},     {0x2160, GC::kNl},    {0x00B2, GC::kNo},    {0x2028, GC::kZl},
      {0x2029, GC::kZp},     {0xD800, GC::kCs},    {0xE000, GC::kCo},    {0x10FFFD, GC::kCo},
      {0x0378, GC::kCn},     {0xFFFF, GC::kCn},    {0x110000, GC::kCn},  {0xFFFFFFFF, GC::kCn},
      {0x9FFF, GC::kLo},     {0xAC00, GC::kLo},    {0xD7A3, GC::kLo},    {0x20000, GC::kLo},
      {0x1F600, GC::kSo},    {U'$', GC::kSc},      {U'^', GC::kSk},      {U'+', GC::kSm},
  };
  for (const Case& c : cases) {
    // The code point is streamed in hex so that a failing case names the character it checked.
    EXPECT_EQ(general_category(c.c), c.expected) << std::hex << uint32_t(c.c);
  }
}

// There is no column for is_alphanumeric: it is expected to equal alphabetic || numeric. So a row
// such as 0x2160, which is both alphabetic and numeric, checks the combination too.
TEST(UnicodeTest, Properties) {
  struct Case {
    char32_t c;
    bool white_space, alphabetic, numeric, cased, case_ignorable, grapheme_extend;
  };
  const Case cases[] = {
      {U' ', true, false, false, false, false, false},
      {0x85, true, false, false, false, false, false},
      {0xA0, true, false, false, false, false, false},
      {0x3000, true, false, false, false, false, false},
      {0x200B, false, false, false, false, true, false},  // zero width space is Cf, not White_Space
      {U'a', false, true, false, true, false, false},
      {U'5', false, false, true, false, false, false},
      {0x00B2, false, false, true, false, false, false},
      {0x2160, false, true, true, true, false, false},    // Roman numeral: Nl, Other_Uppercase
      {0x0301, false, false, false, false, true, true},
      {0x0345, false, true, false, true, true, true},     // both cased and case-ignorable
      {U'\'', false, false, false, false, true, false},
      {U'.', false, false, false, false, true, false},
      {0x4E00, false, true, false, false, false, false},
      {0x0E48, false, false, false, false, true, true},
      {0x3099, false, false, false, false, true, true},
      {0x110000, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    // One trace covers all seven expectations of an iteration, so any failure shows the code point
    // in hex.
    SCOPED_TRACE(testing::Message() << std::hex << uint32_t(c.c));
    EXPECT_EQ(is_white_space(c.c), c.white_space);
    EXPECT_EQ(is_alphabetic(c.c), c.alphabetic);
    EXPECT_EQ(is_numeric(c.c), c.numeric);
    EXPECT_EQ(is_alphanumeric(c.c), c.alphabetic || c.numeric);
    EXPECT_EQ(is_cased(c.c), c.cased);
    EXPECT_EQ(is_case_ignorable(c.c), c.case_ignorable);
    EXPECT_EQ(is_grapheme_extend(c.c), c.grapheme_extend);
  }
}

// Rows include mappings that change length: 0x0130 lowers to two code points, and 0x023A (two
// UTF-8 bytes) lowers to 0x2C65 (three bytes).
TEST(UnicodeTest, Lowercase) {
  struct Case {
    char32_t c;
    std::u32string expected;
  };
  const Case cases[] = {
      {U'A', U"a"},         {U'a', U"a"},          {U'1', U"1"},
      {0x0130, U"i\u0307"}, {0x03A3, U"\u03C3"},   {0x212A, U"k"},        // Kelvin sign
      {0x2126, U"\u03C9"},  {0x1E9E, U"\u00DF"},   {0x023A, U"\u2C65"},   // 2 bytes to 3
      {0x13A0, U"\uAB70"},  {0x10400, U"\U00010428"}, {0x1F88, U"\u1F80"},
      {0x4E00, U"\u4E00"},
  };
  for (const Case& c : cases) {
    std::string expected;
    // Expected code points are encoded with utf8_append, so the result is compared as UTF-8 bytes.
    for (char32_t e : c.expected) utf8_append(expected, e);
    // The "x" prefix checks that append_lowercase appends to out and does not overwrite it.
    std::string out = "x";
    append_lowercase(c.c, out);
    EXPECT_EQ(out, "x" + expected) << std::hex << uint32_t(c.c);
  }
}

// The UCD files the tables were generated from, when installed and of the
// same version.
std::filesystem::path ucd_dir() {
  // The first line of DerivedCoreProperties.txt must contain "-" + version() + ".txt". A missing
  // file leaves first empty, the search fails, and the empty path makes both full tests skip.
  std::filesystem::path dir = "/usr/share/unicode";
  std::ifstream in(dir / "DerivedCoreProperties.txt");
  std::string first;
  std::getline(in, first);
  std::string needle = "-";
  needle.append(version()).append(".txt");
  if (first.find(needle) == std::string::npos) return {};
  return dir;
}

// Data lines of a UCD file split at ";", fields trimmed, comments dropped.
std::vector<std::vector<std::string>> read_ucd(const std::filesystem::path& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // find returns npos when there is no '#', and substr(0, npos) then keeps the whole line.
    line = line.substr(0, line.find('#'));
    if (trim_white_space(line).empty()) continue;
    std::vector<std::string> fields;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, ';')) fields.emplace_back(trim_white_space(field));
    rows.push_back(std::move(fields));
  }
  return rows;
}

// std::stoul throws on text that is not hex, which fails the test rather than yielding a wrong
// code point.
char32_t hex(const std::string& s) { return static_cast<char32_t>(std::stoul(s, nullptr, 16)); }

TEST(UnicodeTest, MatchesUnicodeDataForEveryCodePoint) {
  std::filesystem::path dir = ucd_dir();
  if (dir.empty()) GTEST_SKIP() << "UCD files of this version not installed";
  // The index of each name must equal its GeneralCategory value, since the enum is compared as an
  // int. Index 0 is Cn, so code points UnicodeData never lists keep the zero the vector starts
  // with.
  const char* names[] = {"Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd",
                         "Nl", "No", "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm",
                         "Sc", "Sk", "So", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co"};
  std::vector<uint8_t> category(0x110000, 0);
  std::map<char32_t, char32_t> lower;
  char32_t range_first = 0;
  for (const auto& f : read_ucd(dir / "UnicodeData.txt")) {
    char32_t c = hex(f[0]);
    // A name not in the list gives index 30 (the end), which the assertion below rejects.
    uint8_t cat = static_cast<uint8_t>(std::find(std::begin(names), std::end(names), f[2]) -
                                       std::begin(names));
    ASSERT_LT(cat, 30) << f[2];
    // A "<..., First>" line only records where a range starts. The matching "<..., Last>" line
    // then fills every code point from there up to its own.
    if (f[1].ends_with(", First>")) {
      range_first = c;
      continue;
    }
    char32_t first = f[1].ends_with(", Last>") ? range_first : c;
    for (char32_t k = first; k <= c; ++k) category[k] = cat;
    // Field 13 holds the simple lowercase mapping. Code points without one are left out of the map
    // and expected to lower to themselves.
    if (!f[13].empty()) lower[c] = hex(f[13]);
  }
  for (const auto& f : read_ucd(dir / "SpecialCasing.txt")) {
    // A non-empty fifth field is a condition list, such as a final sigma or a language. Those
    // mappings depend on context and are skipped.
    if (f.size() > 5 && !f[4].empty()) continue;  // conditional
    std::u32string mapped;
    std::stringstream ss(f[1]);
    std::string part;
    while (ss >> part) mapped.push_back(hex(part));
    // Only one-to-one mappings replace the simple ones. Longer ones, like 0x0130's, are left out,
    // which is why that code point is skipped below.
    if (mapped.size() == 1) lower[hex(f[0])] = mapped[0];
  }
  // ASSERT stops at the first mismatch instead of reporting up to 0x110000 failures.
  for (char32_t c = 0; c < 0x110000; ++c) {
    ASSERT_EQ(static_cast<int>(general_category(c)), category[c]) << std::hex << uint32_t(c);
    if (c == 0x0130) continue;  // several code points: the spot checks cover it
    auto it = lower.find(c);
    std::string expected, out;
    utf8_append(expected, it == lower.end() ? c : it->second);
    append_lowercase(c, out);
    ASSERT_EQ(out, expected) << std::hex << uint32_t(c);
  }
}

// White_Space comes from PropList.txt and the other four properties from
// DerivedCoreProperties.txt. Lines naming any other property are ignored.
TEST(UnicodeTest, MatchesPropertyFilesForEveryCodePoint) {
  std::filesystem::path dir = ucd_dir();
  if (dir.empty()) GTEST_SKIP() << "UCD files of this version not installed";
  std::map<std::string, std::vector<bool>> props;
  for (const char* p : {"White_Space", "Alphabetic", "Cased", "Case_Ignorable", "Grapheme_Extend"}) {
    props[p].assign(0x110000, false);
  }
  for (const char* file : {"PropList.txt", "DerivedCoreProperties.txt"}) {
    for (const auto& f : read_ucd(dir / file)) {
      auto it = props.find(f[1]);
      if (it == props.end()) continue;
      // The first field is either one code point or a range written "first..last", both ends
      // inclusive.
      size_t dots = f[0].find("..");
      char32_t first = hex(f[0].substr(0, dots));
      char32_t last = dots == std::string::npos ? first : hex(f[0].substr(dots + 2));
      for (char32_t c = first; c <= last; ++c) it->second[c] = true;
    }
  }
  // These references stay valid because no further keys are inserted into the map once these
  // lookups are done.
  const auto& white_space = props["White_Space"];
  const auto& alphabetic = props["Alphabetic"];
  const auto& cased = props["Cased"];
  const auto& case_ignorable = props["Case_Ignorable"];
  const auto& grapheme_extend = props["Grapheme_Extend"];
  for (char32_t c = 0; c < 0x110000; ++c) {
    ASSERT_EQ(is_white_space(c), white_space[c]) << std::hex << uint32_t(c);
    ASSERT_EQ(is_alphabetic(c), alphabetic[c]) << std::hex << uint32_t(c);
    ASSERT_EQ(is_cased(c), cased[c]) << std::hex << uint32_t(c);
    ASSERT_EQ(is_case_ignorable(c), case_ignorable[c]) << std::hex << uint32_t(c);
    ASSERT_EQ(is_grapheme_extend(c), grapheme_extend[c]) << std::hex << uint32_t(c);
  }
}

// Cases include overlong forms, surrogates, values above U+10FFFF and truncated sequences. An
// embedded NUL is valid because the length comes from the string_view, not a terminator.
TEST(Utf8Test, Valid) {
  struct Case {
    std::string_view bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"abc", true},
      {"caf\xC3\xA9", true},
      {"\xE6\x9D\xB1", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xF4\x8F\xBF\xBF", true},       // U+10FFFF
      {"\x80", false},                    // lone continuation byte
      {"\xC3", false},                    // truncated
      {"\xE6\x9D", false},
      {"\xC0\xAF", false},                // overlong
      {"\xE0\x80\xAF", false},
      {"\xF0\x80\x80\xAF", false},
      {"\xED\xA0\x80", false},            // surrogate
      {"\xF4\x90\x80\x80", false},        // beyond U+10FFFF
      {"\xFF", false},
      {"a\xC3(", false},
      {std::string_view("a\0b", 3), true},
  };
  for (const Case& c : cases) {
    // PrintToString escapes the raw bytes, so invalid sequences stay readable in the failure
    // message.
    EXPECT_EQ(utf8_valid(c.bytes), c.valid) << testing::PrintToString(std::string(c.bytes));
  }
}

// Trimming follows the White_Space property, so multibyte separators such as U+00A0, U+3000,
// U+2029 and U+0085 are removed, while U+200B is not.
TEST(Utf8Test, TrimWhiteSpace) {
  struct Case {
    std::string_view text, expected;
  };
  const Case cases[] = {
      {"", ""},
      {"  ", ""},
      {" a b ", "a b"},
      {"\t\n\u00A0\u3000x\u2029\u0085", "x"},
      {"\u200Bx", "\u200Bx"},  // zero width space is not White_Space
  };
  for (const Case& c : cases) EXPECT_EQ(trim_white_space(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace tesk::unicode
