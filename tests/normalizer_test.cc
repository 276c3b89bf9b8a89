// Tests of the normalizers and lowercasings (normalizer.h): the fold table,
// kana composition, Final_Sigma, Turkish rules, the ASCII fast path, and
// the "tr" test of code lists.
#include "normalizer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "unicode.h"
#include "utf8.h"

namespace tesk {
namespace {

// Writes each code point as "U+XXXX", separated by spaces, so a failed comparison shows code
// points rather than raw bytes; for example "ab" becomes "U+0061 U+0062". The loop has no
// increment of its own and relies on utf8_next to move i past each sequence.
std::string hexdump(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    char buf[16];
    // %04X pads to at least four hex digits, so code points above U+FFFF print five digits, as in
    // U+10400.
    snprintf(buf, sizeof buf, "%sU+%04X", out.empty() ? "" : " ", uint32_t(utf8_next(s, i)));
    out += buf;
  }
  return out;
}

TEST(NormalizerTest, NormalizeText) {
  struct Case {
    const char* input;
    const char* standard;
    const char* turkish;
  };
  const Case cases[] = {
      {"", "", ""},
      {"Hello World", "hello world", "hello world"},
      // Half-width katakana widened; voicing marks composed.
      {"\uFF8A\uFF9F", "\u30D1", "\u30D1"},         // ﾊﾟ -> パ
      {"\uFF76\uFF9E", "\u30AC", "\u30AC"},         // ｶﾞ -> ガ
      {"\uFF73\uFF9E", "\u30F4", "\u30F4"},         // ｳﾞ
      {"\uFF9C\uFF9E", "\u30F7", "\u30F7"},         // ﾜﾞ
      {"\uFF66\uFF9E", "\u30FA", "\u30FA"},         // ｦﾞ
      {"\uFF71\uFF9E", "\u30A2\uFF9E", "\u30A2\uFF9E"},  // ｱﾞ: no voiced form
      {"\uFF71\uFF9F", "\u30A2\uFF9F", "\u30A2\uFF9F"},
      {"\uFF9E\uFF9Fa\uFF9E", "\uFF9E\uFF9Fa\uFF9E", "\uFF9E\uFF9Fa\uFF9E"},
      {"\uFF61\uFF62\uFF64\uFF65\uFF70\uFF9D", "\u3002\u300C\u3001\u30FB\u30FC\u30F3",
       "\u3002\u300C\u3001\u30FB\u30FC\u30F3"},
      {"\uFF76\uFF9E\uFF9E", "\u30AC\uFF9E", "\u30AC\uFF9E"},  // one mark per base
      // Combining marks composed with the base before them only.
      {"\u304B\u3099", "\u304C", "\u304C"},          // か + ゛ -> が
      {"\u306F\u309A", "\u3071", "\u3071"},          // は + ゜ -> ぱ
      {"\u30DB\u309A", "\u30DD", "\u30DD"},          // ホ + ゜ -> ポ
      {"\u3046\u3099\u30A6\u3099", "\u3094\u30F4", "\u3094\u30F4"},
      {"\u30EF\u3099\u30F2\u3099", "\u30F7\u30FA", "\u30F7\u30FA"},
      {"\u304B\u309A", "\u304B\u309A", "\u304B\u309A"},  // か has no semi-voiced form
      {"\u30F0\u3099\u309D\u3099", "\u30F0\u3099\u309D\u3099", "\u30F0\u3099\u309D\u3099"},
      {"a\u3099", "a\u3099", "a\u3099"},
      {"\u3099\u304B", "\u3099\u304B", "\u3099\u304B"},
      {"\u304B\u3099\u3099", "\u304C\u3099", "\u304C\u3099"},
      {"\uFF8A\u309A", "\u30CF\u309A", "\u30CF\u309A"},  // widened base does not take U+309A
      // Full-width ASCII, signs and spaces.
      {"\uFF21\uFF22\uFF23", "abc", "abc"},
      {"\uFF01\uFF5E", "!~", "!~"},
      {"a\u3000b\u2000c\u200Ad\u202Fe\u205Ff", "a b c d e f", "a b c d e f"},
      {"a\u00A0b\u200Bc", "a\u00A0b\u200Bc", "a\u00A0b\u200Bc"},
      {"\uFFE0\uFFE1\uFFE2\uFFE3\uFFE4\uFFE5\uFFE6", "\u00A2\u00A3\u00AC\u00AF\u00A6\u00A5\u20A9",
       "\u00A2\u00A3\u00AC\u00AF\u00A6\u00A5\u20A9"},
      // Half-width Hangul to conjoining jamo; unassigned code points stay.
      {"\uFFA0\uFFA1\uFFBE\uFFC2\uFFDC", "\u1160\u1100\u1112\u1161\u1175",
       "\u1160\u1100\u1112\u1161\u1175"},
      {"\uFFBF\uFFD9", "\uFFBF\uFFD9", "\uFFBF\uFFD9"},
      // Lowercasing, standard and Turkish.
      {"\u0130", "i\u0307", "i"},
      {"I", "i", "\u0131"},
      {"\uFF29", "i", "\u0131"},  // full-width I is folded first
      {"ISTANBUL \u0130zmir", "istanbul i\u0307zmir", "\u0131stanbul izmir"},
      {"\u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2", "\u03BF\u03B4\u03BF\u03C3"},
      {"\u00C9T\u00C9", "\u00E9t\u00E9", "\u00E9t\u00E9"},
      {"\u023A\u023A\u023A", "\u2C65\u2C65\u2C65", "\u2C65\u2C65\u2C65"},  // output grows
      {"\U00010400", "\U00010428", "\U00010428"},
  };
  // Both sides go through hexdump so that a mismatch reads as code points, and the raw input is
  // appended for context.
  for (const Case& c : cases) {
    EXPECT_EQ(hexdump(normalize_text(c.input)), hexdump(c.standard)) << c.input;
    EXPECT_EQ(hexdump(normalize_text_turkish(c.input)), hexdump(c.turkish)) << c.input;
  }
}

// Σ lowers to ς only when a cased letter comes before it and none comes after. Case-ignorable
// characters on either side are skipped, and any other character ends the search. For example, in
// "ΑΣ'Α" the apostrophe is skipped and the cased Α follows, so the result is σ.
TEST(NormalizerTest, FinalSigma) {
  // {input, standard lowercase}
  const std::pair<const char*, const char*> cases[] = {
      {"\u03A3", "\u03C3"},                         // nothing cased before
      {"\u03A3\u0391", "\u03C3\u03B1"},
      {"\u0391\u03A3", "\u03B1\u03C2"},
      {"\u0391\u03A3\u0391", "\u03B1\u03C3\u03B1"},  // cased after
      {"\u0391\u03A3 \u0391", "\u03B1\u03C2 \u03B1"},
      {"\u0391'\u03A3", "\u03B1'\u03C2"},           // case-ignorable between
      {"\u0391\u0301\u03A3.", "\u03B1\u0301\u03C2."},
      {"\u0391\u03A3'\u0391", "\u03B1\u03C3'\u03B1"},
      {"\u0391\u03A3\u0301", "\u03B1\u03C2\u0301"},
      {"1\u03A3", "1\u03C3"},                       // a digit is not cased
      {"\u0391 \u03A3", "\u03B1 \u03C3"},
      {"\u0391\u03A3\u03A3", "\u03B1\u03C3\u03C2"},
      {"\u0391\u0345\u03A3", "\u03B1\u0345\u03C2"},  // U+0345: cased and case-ignorable
      {"a\u03A3", "a\u03C2"},
      {"\uFF21\u03A3", "a\u03C2"},                  // context is the folded text
      {"\u0391\u03A3\uFF21", "\u03B1\u03C3a"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(hexdump(normalize_text(input)), hexdump(expected)) << input;
  }
  // Without the fold, full-width letters are still cased.
  EXPECT_EQ(hexdump(standard_lowercase("\u0391\u03A3")), hexdump("\u03B1\u03C2"));
  // Full-width Ａ lowers to ｆ (U+FF41), which is cased, so the Σ after it still takes the final
  // form.
  EXPECT_EQ(hexdump(standard_lowercase("\uFF21\u03A3")), hexdump("\uFF41\u03C2"));
  // Turkish lowercasing has no context rule.
  EXPECT_EQ(hexdump(turkish_lowercase("\u0391\u03A3")), hexdump("\u03B1\u03C3"));
}

// The lowercasing functions change case only: width, kana voicing marks and ideographic spaces
// pass through unchanged.
TEST(NormalizerTest, LowercasingDoesNotFold) {
  EXPECT_EQ(standard_lowercase("\uFF21\uFF8A\uFF9F\u304B\u3099\u3000"),
            "\uFF41\uFF8A\uFF9F\u304B\u3099\u3000");
  EXPECT_EQ(turkish_lowercase("I\u0130\uFF29"), "\u0131i\uFF49");
  // Standard lowercasing expands İ into two code points, i followed by U+0307.
  EXPECT_EQ(standard_lowercase("I\u0130"), "ii\u0307");
}

// The word-at-a-time ASCII path must agree with the byte rule at every
// alignment and next to non-ASCII characters.
TEST(NormalizerTest, AsciiAgreesWithByteRule) {
  // A fixed seed makes every round reproducible.
  std::mt19937 rng(7);
  // '@', '[', '`' and '{' sit just outside the A–Z and a–z ranges, so an off-by-one in the range
  // test would show. The DEL and tab bytes cover other non-letters.
  const std::string alphabet = "aAzZ@[`{Ii09 -_\x7F\t";
  const std::string extra[] = {"\u00C9", "\u0130", "\uFF21"};
  for (int round = 0; round < 300; ++round) {
    std::string input, standard, turkish;
    // Lengths from 0 to 39 place runs of ASCII at many offsets and lengths relative to the
    // word-sized path.
    size_t n = rng() % 40;
    for (size_t k = 0; k < n; ++k) {
      // About one character in 13 is non-ASCII, which breaks the ASCII runs at random places.
      if (rng() % 13 == 0) {
        size_t e = rng() % 3;
        input += extra[e];
        // É lowers to é in both modes. İ becomes i plus U+0307 in standard mode and plain i in
        // Turkish mode. Ａ is folded to A and then lowered to a.
        standard += e == 0 ? "\u00E9" : e == 1 ? "i\u0307" : "a";
        turkish += e == 0 ? "\u00E9" : e == 1 ? "i" : "a";
        continue;
      }
      char b = alphabet[rng() % alphabet.size()];
      input += b;
      // ASCII uppercase plus 32 gives lowercase, for example 'Z' (90) becomes 'z' (122).
      char lower = (b >= 'A' && b <= 'Z') ? char(b + 32) : b;
      standard += lower;
      // Turkish mode differs only on I, which becomes ı (U+0131).
      turkish += b == 'I' ? std::string("\u0131") : std::string(1, lower);
    }
    ASSERT_EQ(normalize_text(input), standard) << input;
    ASSERT_EQ(normalize_text_turkish(input), turkish) << input;
  }
}

// The normalizer folds and lowercases in one pass, copying untouched
// stretches whole. A literal two-stage version over code points must agree
// on any mix of the characters that matter.
std::u32string fold_reference(const std::u32string& c) {
  // Indexed by the code point minus 0xFFE0, so U+FFE0 through U+FFE6 map in order to these seven
  // signs.
  static const char32_t kSigns[] = {0xA2, 0xA3, 0xAC, 0xAF, 0xA6, 0xA5, 0x20A9};
  // True for は, ひ, ふ, へ and ほ and for their katakana forms 0x60 higher. Their semi-voiced form is
  // always two code points later, for example は U+306F becomes ぱ U+3071.
  auto semi = [](char32_t k) {
    for (char32_t b : {0x306F, 0x3072, 0x3075, 0x3078, 0x307B}) {
      if (k == b || k == b + 0x60) return true;
    }
    return false;
  };
  std::u32string out;
  // The branches are tried in order and the first one that matches wins. A branch that composes a
  // pair consumes the mark with ++i.
  for (size_t i = 0; i < c.size(); ++i) {
    bool has_next = i + 1 < c.size();
    // U+FF9E and U+FF9F lie outside this range, so a half-width mark on its own is copied
    // unchanged by the final branch. A widened base only combines with these half-width marks,
    // never with U+3099 or U+309A.
    if (c[i] >= 0xFF61 && c[i] <= 0xFF9D) {
      char32_t w = HALFWIDTH_KATAKANA_MAP[c[i] - 0xFF61];
      if (has_next && c[i + 1] == 0xFF9E && compose_voiced_halfwidth_katakana(w)) {
        out += *compose_voiced_halfwidth_katakana(w), ++i;
      } else if (has_next && c[i + 1] == 0xFF9F && w >= 0x30A0 && semi(w)) {
        out += w + 2, ++i;
      } else {
        out += w;
      }
    } else if (c[i] == 0x3099 || c[i] == 0x309A) {
      out += c[i];
    } else if (has_next && c[i + 1] == 0x3099 && compose_voiced_kana(c[i])) {
      out += *compose_voiced_kana(c[i]), ++i;
    } else if (has_next && c[i + 1] == 0x309A && semi(c[i])) {
      out += c[i] + 2, ++i;
    } else if ((c[i] >= 0x2000 && c[i] <= 0x200A) || c[i] == 0x202F || c[i] == 0x205F ||
               c[i] == 0x3000) {
      out += U' ';
    } else if (c[i] >= 0xFF01 && c[i] <= 0xFF5E) {
      // Subtracting 0xFEE0 maps U+FF01–U+FF5E onto ASCII 0x21–0x7E, for example U+FF21 becomes
      // 'A', which is lowered later.
      out += c[i] - 0xFEE0;
    } else if (c[i] >= 0xFFA0 && c[i] <= 0xFFDC) {
      int32_t j = halfwidth_hangul_to_jamo(c[i]);
      // A negative result marks an unassigned code point, which is kept unchanged.
      out += j < 0 ? c[i] : static_cast<char32_t>(j);
    } else if (c[i] >= 0xFFE0 && c[i] <= 0xFFE6) {
      out += kSigns[c[i] - 0xFFE0];
    } else {
      out += c[i];
    }
  }
  return out;
}

std::string lower_reference(const std::u32string& c, bool turkish) {
  std::string out;
  for (size_t i = 0; i < c.size(); ++i) {
    // The Turkish rules are checked first, and the sigma context rule applies in standard mode
    // only.
    if (turkish && c[i] == U'I') {
      utf8_append(out, 0x131);
    } else if (turkish && c[i] == 0x130) {
      out += 'i';
    } else if (c[i] == 0x3A3 && !turkish) {
      bool before = false, after = false;
      // The k-- > 0 form counts down from i-1 to 0 without wrapping the unsigned index. The scan
      // stops at the first character that is cased or not case-ignorable, and before is set only
      // if that stopping character is cased. For example, in "Α'Σ" the apostrophe is skipped and Α
      // sets before.
      for (size_t k = i; k-- > 0;) {
        if (unicode::is_cased(c[k])) before = true;
        if (unicode::is_cased(c[k]) || !unicode::is_case_ignorable(c[k])) break;
      }
      for (size_t k = i + 1; k < c.size(); ++k) {
        if (unicode::is_cased(c[k])) after = true;
        if (unicode::is_cased(c[k]) || !unicode::is_case_ignorable(c[k])) break;
      }
      utf8_append(out, before && !after ? 0x3C2 : 0x3C3);
    } else {
      unicode::append_lowercase(c[i], out);
    }
  }
  return out;
}

// The expected normalize results are lower_reference applied to fold_reference. The
// lowercasing-only functions are checked against lower_reference on the unfolded code points.
TEST(NormalizerTest, OnePassMatchesTwoStages) {
  // The pool mixes kana bases with their marks, sigma context characters (including U+0345, which
  // is both cased and case-ignorable), characters that grow when lowered, and characters beyond
  // the BMP.
  const char32_t pool[] = {U'a', U'A', U'I', U' ', U'\'', U'.', 0x130, 0x3A3, 0x391, 0x3C3,
                           0x301, 0x345, 0x23A, 0xC9, 0xFF21, 0xFF29, 0xFF07, 0x3000, 0x2003,
                           0xFFE3, 0xFFA1, 0xFFBF, 0xFF76, 0xFF8A, 0xFF71, 0xFF9E, 0xFF9F,
                           0x304B, 0x306F, 0x3046, 0x30A6, 0x30DB, 0x3099, 0x309A, 0x30FC,
                           0x4E00, 0xAC00, 0x1100, 0x10400, 0x1F600};
  std::mt19937 rng(5);
  for (int round = 0; round < 3000; ++round) {
    std::u32string code_points;
    // rng() % 30 is evaluated once as the starting count, so each input has from 0 to 29 code
    // points.
    for (size_t k = rng() % 30; k > 0; --k) code_points += pool[rng() % std::size(pool)];
    std::string text;
    for (char32_t c : code_points) utf8_append(text, c);
    std::u32string folded = fold_reference(code_points);
    ASSERT_EQ(hexdump(normalize_text(text)), hexdump(lower_reference(folded, false))) << text;
    ASSERT_EQ(hexdump(normalize_text_turkish(text)), hexdump(lower_reference(folded, true)))
        << text;
    ASSERT_EQ(hexdump(standard_lowercase(text)), hexdump(lower_reference(code_points, false)))
        << text;
    ASSERT_EQ(hexdump(turkish_lowercase(text)), hexdump(lower_reference(code_points, true)))
        << text;
  }
}

// The half-width composer accepts katakana bases only, so every hiragana base expects nullopt
// there even when it has a voiced form.
TEST(NormalizerTest, ComposeVoicedKana) {
  struct Case {
    char32_t base;
    std::optional<char32_t> voiced;       // compose_voiced_kana
    std::optional<char32_t> halfwidth;    // compose_voiced_halfwidth_katakana
  };
  const Case cases[] = {
      {0x304B, 0x304C, std::nullopt},  // か
      {0x3061, 0x3062, std::nullopt},  // ち
      {0x3063, std::nullopt, std::nullopt},  // small っ
      {0x3064, 0x3065, std::nullopt},  // つ
      {0x3068, 0x3069, std::nullopt},
      {0x306A, std::nullopt, std::nullopt},  // な
      {0x306F, 0x3070, std::nullopt},
      {0x307B, 0x307C, std::nullopt},
      {0x3046, 0x3094, std::nullopt},
      {0x30AB, 0x30AC, 0x30AC},
      {0x30C1, 0x30C2, 0x30C2},
      {0x30C4, 0x30C5, 0x30C5},
      {0x30DB, 0x30DC, 0x30DC},
      {0x30A6, 0x30F4, 0x30F4},
      {0x30EF, 0x30F7, 0x30F7},
      {0x30F2, 0x30FA, 0x30FA},
      {0x30F0, std::nullopt, std::nullopt},
      {0x30F1, std::nullopt, std::nullopt},
      {0x309D, std::nullopt, std::nullopt},
      {0x30FD, std::nullopt, std::nullopt},
      {0x30A2, std::nullopt, std::nullopt},
      {U'a', std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compose_voiced_kana(c.base), c.voiced) << std::hex << uint32_t(c.base);
    EXPECT_EQ(compose_voiced_halfwidth_katakana(c.base), c.halfwidth)
        << std::hex << uint32_t(c.base);
  }
}

TEST(NormalizerTest, HalfwidthTables) {
  const std::pair<char32_t, char32_t> katakana[] = {
      {0xFF61, 0x3002}, {0xFF62, 0x300C}, {0xFF64, 0x3001}, {0xFF65, 0x30FB}, {0xFF66, 0x30F2},
      {0xFF67, 0x30A1}, {0xFF70, 0x30FC}, {0xFF71, 0x30A2}, {0xFF9D, 0x30F3},
  };
  // The table is indexed from U+FF61, the first half-width katakana code point.
  for (auto [c, w] : katakana) EXPECT_EQ(HALFWIDTH_KATAKANA_MAP[c - 0xFF61], w);
  const std::pair<char32_t, int32_t> hangul[] = {
      {0xFFA0, 0x1160}, {0xFFA1, 0x1100}, {0xFFA2, 0x1101}, {0xFFBE, 0x1112}, {0xFFC2, 0x1161},
      {0xFFDC, 0x1175},
  };
  for (auto [c, j] : hangul) EXPECT_EQ(halfwidth_hangul_to_jamo(c), j);
  // Over U+FFA0–U+FFDC, exactly the nine listed code points must return -1, and every other result
  // must lie in the jamo block U+1100–U+11FF.
  int unassigned = 0;
  for (char32_t c = 0xFFA0; c <= 0xFFDC; ++c) {
    int32_t j = halfwidth_hangul_to_jamo(c);
    if (j == -1) {
      ++unassigned;
      EXPECT_TRUE(c == 0xFFBF || c == 0xFFC0 || c == 0xFFC1 || c == 0xFFC8 || c == 0xFFC9 ||
                  c == 0xFFD0 || c == 0xFFD1 || c == 0xFFD8 || c == 0xFFD9)
          << std::hex << uint32_t(c);
    } else {
      EXPECT_TRUE(j >= 0x1100 && j <= 0x11FF) << std::hex << uint32_t(c);
    }
  }
  EXPECT_EQ(unassigned, 9);
}

// True only when the input contains a comma and one of its entries, with spaces, tabs and U+3000
// trimmed, is exactly "tr" in lowercase. A lone "tr" with no comma is false.
TEST(NormalizerTest, CodeListContainsTr) {
  const std::pair<const char*, bool> cases[] = {
      {"tr", false},       {"", false},          {"en,tr", true},   {" en , tr ", true},
      {"tr,en", true},     {"en,TR", false},     {"en,turkish", false}, {"en,", false},
      {",tr", true},       {"en,\u3000tr\t", true}, {"en,t r", false}, {",,", false},
  };
  for (const auto& [codes, expected] : cases) {
    EXPECT_EQ(code_list_contains_tr(codes), expected) << '"' << codes << '"';
  }
}

// A single code of "tr" after trimming gives kTurkish, and any list that contains "tr" gives
// kBoth. Everything else, including "TR", gives kDefault.
TEST(NormalizerTest, CaseFoldingOfCode) {
  using F = CaseFolding;
  const std::pair<const char*, F> cases[] = {
      {"tr", F::kTurkish}, {" tr\t", F::kTurkish}, {"TR", F::kDefault},   {"en", F::kDefault},
      {"", F::kDefault},   {"en,tr", F::kBoth},     {"tr,tr", F::kBoth},   {"tr,", F::kBoth},
      {"en,fr", F::kDefault},
  };
  for (const auto& [code, expected] : cases) {
    EXPECT_EQ(case_folding_of(code), expected) << '"' << code << '"';
  }
  // Only kTurkish folds the Turkish way; a list's texts fold the default way.
  EXPECT_EQ(normalize_text_as("I", F::kTurkish), "\xC4\xB1");
  EXPECT_EQ(normalize_text_as("I", F::kBoth), "i");
  EXPECT_EQ(normalize_text_as("I", F::kDefault), "i");
}

}  // namespace
}  // namespace tesk
