// Tests of the quoted form of texts and the plain decimal form of floats.
#include "text_forms.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tesk {
namespace {

struct QuoteCase {
  std::string text;
  std::string expected;
};

TEST(QuotedTest, Table) {
  const std::vector<QuoteCase> cases = {
      {"", R"("")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\u00A0b", R"("a\u{a0}b")"},
      {"back\\slash", R"("back\\slash")"},
      {"it's", R"("it's")"},
      {std::string("t\tr\rn\nz\0.", 9), R"("t\tr\rn\nz\0.")"},
      {"\x01\x1F\x7F", R"("\u{1}\u{1f}\u{7f}")"},
      {"\u0085", R"("\u{85}")"},  // C1 control
      {"a b", R"("a b")"},         // the ASCII space is the one kept Zs
      {"a\u3000b\u2009c", R"("a\u{3000}b\u{2009}c")"},
      {"\u2028\u2029", R"("\u{2028}\u{2029}")"},                  // Zl, Zp
      {"\u200B\u200D\uFEFF\u00AD", R"("\u{200b}\u{200d}\u{feff}\u{ad}")"},  // Cf
      {"\uE000\U0010FFFD", R"("\u{e000}\u{10fffd}")"},           // Co
      {"\u0378\U0010FFFF", R"("\u{378}\u{10ffff}")"},            // Cn
      // Combining marks are escaped wherever they stand, even after a base.
      {"e\u0301", R"("e\u{301}")"},
      {"\u0301x", R"("\u{301}x")"},
      {"\u304B\u3099", R"("か\u{3099}")"},
      {"\uFF76\uFF9E", R"("ｶ\u{ff9e}")"},  // Lm, but Grapheme_Extend
      {"\u0E01\u0E34", R"("ก\u{e34}")"},
      // Printable non-ASCII characters stay as they are.
      {"日本語 Ωμέγα ﬁ ½ €", R"("日本語 Ωμέγα ﬁ ½ €")"},
      {"\U0001F600", "\"\U0001F600\""},
      {"\u0130\u0131", "\"\u0130\u0131\""},
  };
  for (const QuoteCase& c : cases) {
    EXPECT_EQ(quoted(c.text), c.expected) << c.expected;
  }
}

TEST(QuotedTest, AppendKeepsWhatIsThere) {
  std::string out = "field ";
  append_quoted(out, "a\"b");
  EXPECT_EQ(out, R"(field "a\"b")");
}

TEST(QuotedTest, Lists) {
  EXPECT_EQ(quoted_list({}), "[]");
  const std::vector<std::string> one = {"title"};
  EXPECT_EQ(quoted_list(one), R"(["title"])");
  const std::vector<std::string> three = {"title", "", "a\"b\u00A0"};
  EXPECT_EQ(quoted_list(three), R"(["title", "", "a\"b\u{a0}"])");
}

TEST(PlainDecimalTest, Table) {
  const std::vector<std::pair<double, std::string>> cases = {
      {1.0, "1"},
      {2.0, "2"},
      {0.5, "0.5"},
      {1.25, "1.25"},
      {0.125, "0.125"},
      {0.1, "0.1"},
      {1e-7, "0.0000001"},
      {1.5e-10, "0.00000000015"},
      {1e22, "10000000000000000000000"},
      {1e23, "100000000000000000000000"},
      {123456789.0, "123456789"},
      {9007199254740993.0, "9007199254740992"},
      // The fewest significant digits, not the exact binary value.
      {123456789012345680000.0, "123456789012345680000"},
      {1.0 / 3.0, "0.3333333333333333"},
      {-2.5, "-2.5"},
      {0.0, "0"},
      {-0.0, "-0"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(plain_decimal(value), expected) << expected;
  }
}

// Every finite double, the extremes included, reads back exactly from its
// plain form, which never holds an exponent.
TEST(PlainDecimalTest, RoundTripsWithoutExponent) {
  std::vector<double> values = {
      std::numeric_limits<double>::max(),    -std::numeric_limits<double>::max(),
      std::numeric_limits<double>::min(),    std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::epsilon(), 4.35e-300, 6.02214076e23,
  };
  std::mt19937_64 rng(20240501);
  for (int k = 0; k < 20000; ++k) {
    uint64_t bits = rng();
    double d;
    static_assert(sizeof d == sizeof bits);
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) values.push_back(d);
  }
  for (double d : values) {
    const std::string text = plain_decimal(d);
    ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    double back = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(ec, std::errc()) << text;
    ASSERT_EQ(end, text.data() + text.size()) << text;
    ASSERT_EQ(back, d) << text;
  }
  EXPECT_EQ(plain_decimal(std::numeric_limits<double>::max()),
            "17976931348623157" + std::string(292, '0'));
  const std::string tiny = plain_decimal(std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(tiny, "0." + std::string(323, '0') + "5");
}

}  // namespace
}  // namespace tesk
