// Tests of the stemmer runtime: among tables built at compile time and their
// searches, grouping tests, cursor moves and slice edits, on tiny hand-made
// tables and words.
#include "stemmers/snowball/snowball_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fault.h"
#include "step_count.h"
#include "step_counting.h"
#include "utf8.h"

namespace tesk {
namespace {

struct TestContext {
  int32_t mark = 0;  // the lowest cursor at which cursor_at_mark holds
  int calls = 0;
};

bool fail_at_once(SnowballEnv&, TestContext& ctx) {
  ++ctx.calls;
  return false;
}

bool cursor_at_mark(SnowballEnv& env, TestContext& ctx) {
  ++ctx.calls;
  return env.cursor() >= ctx.mark;
}

bool back_two_and_fail(SnowballEnv& env, TestContext& ctx) {
  ++ctx.calls;
  env.hop_back(2);
  return false;
}

// The env over `word` with the given cursor and limits (-1: as made).
SnowballEnv make_env(std::string word, int32_t cursor = 0, int32_t limit = -1,
                     int32_t limit_backward = 0) {
  SnowballEnv env(std::move(word));
  if (limit >= 0) env.set_limit(limit);
  env.set_limit_backward(limit_backward);
  env.set_cursor(cursor);
  return env;
}

TEST(AmongTable, IsSortedAndLinkedAtCompileTime) {
  // Backward order compares the last bytes first; the two bytes of ä are
  // C3 A4, so it sorts after every ASCII-final text.
  constexpr auto table = make_among_b({{"ies", 1}, {"s", 2}, {"", 3}, {"es", 4}, {"\xC3\xA4", 5}});
  static_assert(table.size() == 5);
  struct Row {
    std::string_view text;
    int32_t substring_i;
    int32_t result;
  };
  const std::vector<Row> expected = {
      {"", -1, 3}, {"s", 0, 2}, {"es", 1, 4}, {"ies", 2, 1}, {"\xC3\xA4", 0, 5}};
  ASSERT_EQ(table.rows.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(table.rows[i].text, expected[i].text) << i;
    EXPECT_EQ(table.rows[i].substring_i, expected[i].substring_i) << i;
    EXPECT_EQ(table.rows[i].result, expected[i].result) << i;
  }

  constexpr auto forward = make_among({{"gener"}, {"ge", 2}, {"past"}, {"g", 3}});
  EXPECT_EQ(forward.rows[0].text, "g");
  EXPECT_EQ(forward.rows[1].text, "ge");
  EXPECT_EQ(forward.rows[1].substring_i, 0);
  EXPECT_EQ(forward.rows[2].text, "gener");
  EXPECT_EQ(forward.rows[2].substring_i, 1);
  EXPECT_EQ(forward.rows[3].substring_i, -1);
}

TEST(AmongTable, SkipUnstartedCharStepsOnlyWhereNoRowStarts) {
  constexpr auto table = make_among({{"\xC3\x9F", 1}, {"ae", 2}, {"qu"}, {"", 5}});
  constexpr AmongStarts starts = among_starts(table);
  // Outside the set only the empty row can be chosen.
  SnowballEnv env("xae");
  EXPECT_EQ(env.find_among(table), 5);
  EXPECT_EQ(env.cursor(), 0);
  // So the search is skipped there, and only there.
  EXPECT_TRUE(env.skip_unstarted_char(starts));
  EXPECT_EQ(env.cursor(), 1);
  EXPECT_FALSE(env.skip_unstarted_char(starts));
  EXPECT_EQ(env.cursor(), 1);
  SnowballEnv two_bytes("\xC4\x89x");  // ĉ is stepped over whole
  EXPECT_TRUE(two_bytes.skip_unstarted_char(starts));
  EXPECT_EQ(two_bytes.cursor(), 2);
  SnowballEnv at_limit("x");
  at_limit.set_limit(0);
  EXPECT_FALSE(at_limit.skip_unstarted_char(starts));
  EXPECT_EQ(at_limit.cursor(), 0);
}

TEST(AmongTable, MayMatchAheadLooksAtEveryPositionBeforeLimit) {
  constexpr auto table = make_among({{"\xC3\xA1", 1}, {"qu", 2}, {"", 3}});
  constexpr AmongStarts starts = among_starts(table);
  struct Case {
    std::string word;
    int32_t cursor;
    int32_t limit;  // -1: the word's end
    bool may_match;
  };
  const std::vector<Case> cases = {
      {"casa", 0, -1, false},
      {"qua", 0, -1, true},
      {"mas\xC3\xA1", 0, -1, true},      // á at the end
      {"ma\xC3\xB1" "a", 0, -1, false},  // ñ shares only the lead byte of á
      {"qa", 0, -1, false},              // q without u
      {"quasi", 1, -1, false},           // qu lies before the cursor
      {"casqu", 0, 3, false},            // and here after limit
      {"", 0, -1, false},
  };
  for (const Case& c : cases) {
    SnowballEnv env = make_env(c.word, c.cursor, c.limit);
    EXPECT_EQ(env.may_match_ahead(starts), c.may_match) << c.word;
    EXPECT_EQ(env.cursor(), c.cursor) << c.word;
  }
}

TEST(AmongTable, MayMatchBTestsTheByteBeforeTheCursor) {
  constexpr auto table = make_among_b({{"\xC3\xA4", 1}, {"es", 2}, {"q", 3}});
  constexpr AmongEnds ends = among_ends(table);
  struct Case {
    std::string word;
    int32_t cursor;
    int32_t limit_backward;
    bool may_match;
  };
  const std::vector<Case> cases = {
      {"des", 3, 0, true},        // s ends a row
      {"dex", 3, 0, false},       // no row ends in x
      {"xs", 1, 0, false},        // the byte before the cursor decides, not the last
      {"z\xC3\xA4", 3, 0, true},  // the last byte of a two-byte char
      {"s", 1, 1, false},         // at limit_backward no non-empty row fits
      {"", 0, 0, false},
  };
  for (const Case& c : cases) {
    SnowballEnv env = make_env(c.word, c.cursor, -1, c.limit_backward);
    EXPECT_EQ(env.may_match_b(ends), c.may_match) << c.word << " " << c.cursor;
    // Where it says no, the search finds nothing either.
    if (!c.may_match) {
      EXPECT_EQ(env.find_among_b(table), 0) << c.word;
    }
  }
  // A table with an empty row may match anywhere, at limit_backward too.
  constexpr AmongEnds with_empty = among_ends(make_among_b({{"es", 2}, {"", 4}}));
  SnowballEnv at_start = make_env("x", 0);
  EXPECT_TRUE(at_start.may_match_b(with_empty));
  SnowballEnv after_x = make_env("x", 1);
  EXPECT_TRUE(after_x.may_match_b(with_empty));
}

struct SearchCase {
  std::string word;
  int32_t cursor;
  int32_t limit;  // -1: the word's end
  int32_t limit_backward;
  int32_t mark;
  int32_t expected_result;
  int32_t expected_cursor;
};

constexpr auto kForward = make_among<TestContext>({
    {"", 9}, {"a", 1}, {"ab", 2}, {"abc", 3, fail_at_once}, {"b", 4}, {"\xC3\xA4", 5},
});
constexpr auto kForwardNoEmpty = make_among<TestContext>({{"ab", 1}, {"cd", 2}});

TEST(FindAmong, ChoosesTheLongestRowWhoseConditionHolds) {
  const std::vector<SearchCase> cases = {
      {"abcd", 0, -1, 0, 0, 2, 2},  // abc's condition fails, ab decides
      {"abd", 0, -1, 0, 0, 2, 2},
      {"ax", 0, -1, 0, 0, 1, 1},
      {"xab", 1, -1, 0, 0, 2, 3},
      {"\xC3\xA4x", 0, -1, 0, 0, 5, 2},
      {"x", 0, -1, 0, 0, 9, 0},   // only the empty row matches
      {"", 0, -1, 0, 0, 9, 0},    // the empty word
      {"abc", 0, 1, 0, 0, 1, 1},  // a row never reaches past limit
      {"ab", 2, -1, 0, 0, 9, 2},  // at limit
  };
  for (const SearchCase& c : cases) {
    SnowballEnv env = make_env(c.word, c.cursor, c.limit);
    TestContext ctx;
    EXPECT_EQ(env.find_among(kForward, ctx), c.expected_result) << c.word;
    EXPECT_EQ(env.cursor(), c.expected_cursor) << c.word;
  }
  const std::vector<SearchCase> no_empty_row = {
      {"", 0, -1, 0, 0, 0, 0}, {"x", 0, -1, 0, 0, 0, 0}, {"cd", 0, -1, 0, 0, 2, 2},
      {"c", 0, -1, 0, 0, 0, 0}, {"abx", 0, 2, 0, 0, 1, 2},
  };
  for (const SearchCase& c : no_empty_row) {
    SnowballEnv env = make_env(c.word, c.cursor, c.limit);
    TestContext ctx;
    EXPECT_EQ(env.find_among(kForwardNoEmpty, ctx), c.expected_result) << c.word;
    EXPECT_EQ(env.cursor(), c.expected_cursor) << c.word;
  }
}

constexpr auto kBackward = make_among_b<TestContext>({
    {"s", 1}, {"es", 2, cursor_at_mark}, {"ies", 3, fail_at_once}, {"", 7},
});
// "z\xC3\xA4" (zä) has no shorter row in its chain.
constexpr auto kBackwardNoEmpty = make_among_b<TestContext>({
    {"z\xC3\xA4", 5, back_two_and_fail}, {"q", 8},
});

TEST(FindAmongB, FailedConditionsGiveWayAndKeepTheirCursor) {
  const std::vector<SearchCase> cases = {
      {"cries", 5, -1, 0, 0, 2, 3},  // ies fails, es holds
      {"cries", 5, -1, 0, 4, 1, 4},  // ies and es fail, s decides
      {"cars", 4, -1, 0, 0, 1, 3},
      {"car", 3, -1, 0, 0, 7, 3},    // only the empty row: cursor unchanged
      {"", 0, -1, 0, 0, 7, 0},
      {"cries", 5, -1, 4, 0, 1, 4},  // limit_backward hides "es"
      {"cries", 3, -1, 0, 0, 7, 3},  // searched from inside the word
  };
  for (const SearchCase& c : cases) {
    SnowballEnv env = make_env(c.word, c.cursor, c.limit, c.limit_backward);
    TestContext ctx;
    ctx.mark = c.mark;
    EXPECT_EQ(env.find_among_b(kBackward, ctx), c.expected_result) << c.word << " " << c.mark;
    EXPECT_EQ(env.cursor(), c.expected_cursor) << c.word << " " << c.mark;
  }

  // The condition steps back over two chars (a, then the two bytes of ö)
  // before failing; nothing resets the cursor.
  SnowballEnv env = make_env("\xC3\xB6" "az\xC3\xA4", 6);
  TestContext ctx;
  EXPECT_EQ(env.find_among_b(kBackwardNoEmpty, ctx), 0);
  EXPECT_EQ(env.cursor(), 0);
  EXPECT_EQ(ctx.calls, 1);
}

// Rows over a, b and ä nested in every way; results are row numbers.
constexpr AmongRow<EmptyContext> kNestedRows[] = {
    {"", 1},    {"a", 2},    {"b", 3},     {"ab", 4},           {"ba", 5},
    {"aba", 6}, {"bab", 7},  {"bb", 8},    {"\xC3\xA4", 9},     {"a\xC3\xA4", 10},
    {"\xC3\xA4" "b", 11},    {"ab\xC3\xA4" "a", 12},            {"bbb", 13},
    {"aab", 14}, {"baa", 15},
};
constexpr auto kNestedForward = make_among(kNestedRows);
constexpr auto kNestedBackward = make_among_b(kNestedRows);

TEST(FindAmong, AgreesWithTheLongestMatchOnEveryShortWord) {
  const std::vector<std::string> letters = {"a", "b", "\xC3\xA4"};
  std::vector<std::string> words = {""};
  for (size_t begin = 0, length = 0; length < 4; ++length) {
    const size_t end = words.size();
    for (size_t i = begin; i < end; ++i) {
      for (const std::string& l : letters) words.push_back(words[i] + l);
    }
    begin = end;
  }
  for (const std::string& w : words) {
    int32_t best_prefix = 0, best_prefix_len = -1, best_suffix = 0, best_suffix_len = -1;
    for (const AmongRow<EmptyContext>& row : kNestedRows) {
      const auto len = static_cast<int32_t>(row.text.size());
      if (w.starts_with(row.text) && len > best_prefix_len) {
        best_prefix = row.result;
        best_prefix_len = len;
      }
      if (w.ends_with(row.text) && len > best_suffix_len) {
        best_suffix = row.result;
        best_suffix_len = len;
      }
    }
    SnowballEnv forward(w);
    EXPECT_EQ(forward.find_among(kNestedForward), best_prefix) << w;
    EXPECT_EQ(forward.cursor(), best_prefix_len) << w;
    SnowballEnv backward(w);
    backward.set_cursor(backward.limit());
    EXPECT_EQ(backward.find_among_b(kNestedBackward), best_suffix) << w;
    EXPECT_EQ(backward.cursor(), static_cast<int32_t>(w.size()) - best_suffix_len) << w;
  }
}

TEST(AmongStarts, NeverHidesARowThatMatches) {
  constexpr auto table =
      make_among({{"", 1}, {"ab", 2}, {"c", 3}, {"\xC3\xA4", 4}, {"\xC3\xA5x", 5}});
  constexpr AmongStarts starts = among_starts(table);
  // x a b c ä å x å: no row starts at x or b; the last å may start åx.
  const std::string word = "xabc\xC3\xA4\xC3\xA5x\xC3\xA5";
  const std::vector<int32_t> hidden = {0, 2, 8};
  for (int32_t at = 0; at < static_cast<int32_t>(word.size()); ++at) {
    if ((static_cast<unsigned char>(word[at]) & 0xC0) == 0x80) continue;
    SnowballEnv env = make_env(word, at);
    const bool may = env.may_match(starts);
    if (std::find(hidden.begin(), hidden.end(), at) != hidden.end()) {
      EXPECT_FALSE(may) << at;
    } else {
      EXPECT_TRUE(may) << at;
    }
    if (env.find_among(table) > 1) {
      EXPECT_TRUE(may) << at;
    }
  }
}

TEST(Grouping, IsABitmapOverTheLettersRange) {
  constexpr Grouping g = grouping<"ay\xC3\xA4">;  // a y ä
  static_assert(g.min == U'a' && g.max == U'\u00E4');
  static_assert(g.bitmap.size() == (0xE4 - 0x61) / 8 + 1);
  const std::vector<std::pair<char32_t, bool>> cases = {
      {U'a', true},       {U'y', true},       {U'\u00E4', true}, {U'b', false},
      {U'`', false},      {U'\u00E5', false}, {U'\u00F6', false}, {U'\u4E00', false},
  };
  for (const auto& [c, member] : cases) EXPECT_EQ(g.contains(c), member) << uint32_t(c);
}

using GroupingOp = bool (SnowballEnv::*)(const Grouping&);

TEST(GroupingTests, MoveOverWholeCharsWithinTheLimits) {
  constexpr Grouping vowels = grouping<"ae\xC3\xA4">;  // a e ä
  constexpr Grouping only_y = grouping<"y">;
  struct Case {
    const char* name;
    GroupingOp op;
    const Grouping* g;
    std::string word;
    int32_t cursor;
    int32_t limit;  // -1: the word's end
    int32_t limit_backward;
    bool expected;
    int32_t expected_cursor;
  };
  const std::vector<Case> cases = {
      {"in", &SnowballEnv::in_grouping, &vowels, "\xC3\xA4" "b", 0, -1, 0, true, 2},
      {"in", &SnowballEnv::in_grouping, &vowels, "ba", 0, -1, 0, false, 0},
      {"in", &SnowballEnv::in_grouping, &vowels, "ab", 0, 0, 0, false, 0},
      {"out", &SnowballEnv::out_grouping, &vowels, "\xC3\xA4" "b", 0, -1, 0, false, 0},
      {"out", &SnowballEnv::out_grouping, &vowels, "\xC3\xB6" "a", 0, -1, 0, true, 2},  // ö
      {"out", &SnowballEnv::out_grouping, &vowels, "b", 1, -1, 0, false, 1},
      {"in_b", &SnowballEnv::in_grouping_b, &vowels, "b\xC3\xA4", 3, -1, 0, true, 1},
      {"in_b", &SnowballEnv::in_grouping_b, &vowels, "ba", 2, -1, 1, true, 1},
      {"in_b", &SnowballEnv::in_grouping_b, &vowels, "ab", 1, -1, 1, false, 1},
      {"out_b", &SnowballEnv::out_grouping_b, &vowels, "ab", 2, -1, 0, true, 1},
      {"out_b", &SnowballEnv::out_grouping_b, &vowels, "b\xC3\xA4", 3, -1, 0, false, 3},
      {"go_in", &SnowballEnv::go_in_grouping, &vowels, "a\xC3\xA4" "bc", 0, -1, 0, true, 3},
      {"go_in", &SnowballEnv::go_in_grouping, &vowels, "a\xC3\xA4", 0, -1, 0, false, 3},
      {"go_in", &SnowballEnv::go_in_grouping, &vowels, "aab", 0, 2, 0, false, 2},
      {"go_out", &SnowballEnv::go_out_grouping, &vowels, "bc\xC3\xA4", 0, -1, 0, true, 2},
      {"go_out", &SnowballEnv::go_out_grouping, &vowels, "bc", 0, -1, 0, false, 2},
      {"go_out_b", &SnowballEnv::go_out_grouping_b, &only_y, "xyz", 3, -1, 0, true, 2},
      {"go_out_b", &SnowballEnv::go_out_grouping_b, &only_y, "xz", 2, -1, 0, false, 0},
      {"go_out_b", &SnowballEnv::go_out_grouping_b, &only_y, "yxz", 3, -1, 1, false, 1},
      {"go_in_b", &SnowballEnv::go_in_grouping_b, &vowels, "b\xC3\xA4" "a", 4, -1, 0, true, 1},
      {"go_in_b", &SnowballEnv::go_in_grouping_b, &vowels, "ea", 2, -1, 0, false, 0},
      {"gopast", &SnowballEnv::gopast_grouping, &vowels, "bc\xC3\xA4" "d", 0, -1, 0, true, 4},
      {"gopast", &SnowballEnv::gopast_grouping, &vowels, "bca", 0, 2, 0, false, 2},
      {"gopast_non", &SnowballEnv::gopast_non_grouping, &vowels, "a\xC3\xA4" "bc", 0, -1, 0,
       true, 4},
      {"gopast_non", &SnowballEnv::gopast_non_grouping, &vowels, "ae", 0, -1, 0, false, 2},
  };
  for (const Case& c : cases) {
    SnowballEnv env = make_env(c.word, c.cursor, c.limit, c.limit_backward);
    EXPECT_EQ((env.*c.op)(*c.g), c.expected) << c.name << " " << c.word;
    EXPECT_EQ(env.cursor(), c.expected_cursor) << c.name << " " << c.word;
  }
}

TEST(EqS, ComparesBytesWithTheStatedLimitRules) {
  struct Case {
    bool backward;
    std::string word;
    int32_t cursor;
    int32_t limit;  // -1: the word's end
    int32_t limit_backward;
    std::string s;
    bool expected;
    int32_t expected_cursor;
  };
  const std::vector<Case> cases = {
      {false, "abcd", 1, 2, 0, "bcd", true, 4},  // may run past limit
      {false, "abcd", 2, 2, 0, "c", false, 2},   // but not start at it
      {false, "abcd", 2, 2, 0, "", false, 2},
      {false, "abcd", 1, -1, 0, "", true, 1},
      {false, "ab", 1, -1, 0, "bc", false, 1},   // never past the word
      {false, "abcd", 0, -1, 0, "abd", false, 0},
      {true, "abcd", 4, -1, 1, "bcd", true, 1},
      {true, "abcd", 4, -1, 2, "bcd", false, 4},  // fewer bytes after limit_backward
      {true, "abcd", 3, -1, 0, "bcd", false, 3},
      {true, "\xC3\xA4", 2, -1, 0, "\xA4", false, 2},  // would end off a char boundary
      {true, "x\xC3\xA4", 3, -1, 0, "\xC3\xA4", true, 1},
  };
  for (const Case& c : cases) {
    SnowballEnv env = make_env(c.word, c.cursor, c.limit, c.limit_backward);
    EXPECT_EQ(c.backward ? env.eq_s_b(c.s) : env.eq_s(c.s), c.expected) << c.word << " " << c.s;
    EXPECT_EQ(env.cursor(), c.expected_cursor) << c.word << " " << c.s;
  }
}

TEST(Hop, CountsCharsAndStopsAtTheLimits) {
  struct Case {
    bool backward;
    int32_t cursor;
    int32_t limit;  // -1: the word's end
    int32_t limit_backward;
    int32_t n;
    bool expected;
    int32_t expected_cursor;
  };
  // "aäb": a at 0, ä at 1..3, b at 3.
  const std::vector<Case> cases = {
      {false, 0, -1, 0, 2, true, 3},  {false, 0, -1, 0, 3, true, 4},
      {false, 0, -1, 0, 4, false, 0}, {false, 0, 1, 0, 2, false, 0},
      {false, 1, -1, 0, 0, true, 1},  {true, 4, -1, 0, 2, true, 1},
      {true, 4, -1, 0, 3, true, 0},   {true, 4, -1, 1, 3, false, 4},
  };
  for (const Case& c : cases) {
    SnowballEnv env = make_env("a\xC3\xA4" "b", c.cursor, c.limit, c.limit_backward);
    EXPECT_EQ(c.backward ? env.hop_back(c.n) : env.hop(c.n), c.expected) << c.cursor << " " << c.n;
    EXPECT_EQ(env.cursor(), c.expected_cursor) << c.cursor << " " << c.n;
  }
  SnowballEnv env("a\xC3\xA4" "b");
  EXPECT_EQ(env.char_count(), 3);
  env.set_cursor(1);
  env.next_char();
  EXPECT_EQ(env.cursor(), 3);
  env.prev_char();
  EXPECT_EQ(env.cursor(), 1);
}

TEST(ReplaceS, MovesCursorAndLimitButNotTheSliceMarks) {
  struct Case {
    int32_t cursor;
    int32_t from;
    int32_t to;
    std::string s;
    std::string expected_word;
    int32_t expected_cursor;
    int32_t expected_adjustment;
  };
  const std::vector<Case> cases = {
      {3, 1, 4, "X", "aXef", 1, -2},     // inside the slice: to its start
      {4, 1, 4, "X", "aXef", 2, -2},     // at its end: shifted
      {6, 1, 4, "X", "aXef", 4, -2},
      {1, 1, 4, "X", "aXef", 1, -2},     // at its start: unchanged
      {0, 1, 4, "", "aef", 0, -3},
      {2, 2, 2, "XYZ", "abXYZcdef", 5, 3},  // inserting at the cursor
      {5, 2, 4, "XY", "abXYef", 5, 0},
  };
  for (const Case& c : cases) {
    SnowballEnv env = make_env("abcdef", c.cursor);
    env.set_bra(2);
    env.set_ket(5);
    env.set_limit_backward(1);
    EXPECT_EQ(env.replace_s(c.from, c.to, c.s), c.expected_adjustment);
    EXPECT_EQ(env.current(), c.expected_word);
    EXPECT_EQ(env.cursor(), c.expected_cursor) << c.cursor << " " << c.s;
    EXPECT_EQ(env.limit(), 6 + c.expected_adjustment);
    EXPECT_EQ(env.bra(), 2);
    EXPECT_EQ(env.ket(), 5);
    EXPECT_EQ(env.limit_backward(), 1);
  }
}

TEST(SliceEdits, KeepTheSliceMarksInStep) {
  SnowballEnv env("abcdef");
  env.set_bra(2);
  env.set_ket(4);
  EXPECT_EQ(env.slice_to(), "cd");
  env.slice_from("XYZ");
  EXPECT_EQ(env.current(), "abXYZef");
  EXPECT_EQ(env.bra(), 2);
  EXPECT_EQ(env.ket(), 5);
  env.slice_del();
  EXPECT_EQ(env.current(), "abef");
  EXPECT_EQ(env.ket(), 2);
  EXPECT_EQ(env.limit(), 4);

  struct Case {
    int32_t at;  // insert(at, at, "e")
    int32_t bra, ket, expected_bra, expected_ket;
  };
  const std::vector<Case> cases = {
      {3, 3, 3, 4, 4},  // bra == ket == the insertion point: both shift
      {1, 2, 4, 3, 5},
      {3, 2, 4, 2, 5},
      {5, 2, 4, 2, 4},
  };
  for (const Case& c : cases) {
    SnowballEnv e("abcdef");
    e.set_cursor(c.at);
    e.set_bra(c.bra);
    e.set_ket(c.ket);
    e.insert(e.cursor(), e.cursor(), "e");
    EXPECT_EQ(e.bra(), c.expected_bra) << c.at;
    EXPECT_EQ(e.ket(), c.expected_ket) << c.at;
    EXPECT_EQ(e.cursor(), c.at + 1);
  }
}

TEST(SliceEdits, OutsideTheWordAreInternalFaults) {
  SnowballEnv env("abc");
  env.set_bra(2);
  env.set_ket(1);
  EXPECT_THROW(env.slice_from("x"), InternalFault);
  EXPECT_THROW(env.slice_to(), InternalFault);
  EXPECT_THROW(env.replace_s(1, 4, "x"), InternalFault);
  EXPECT_EQ(env.current(), "abc");
}

TEST(LimitedB, RunsTheStepInsideTheRegionOnly) {
  SnowballEnv env("abcdef");
  env.set_cursor(6);
  int runs = 0;
  EXPECT_TRUE(env.limited_b(2, [&] {
    ++runs;
    EXPECT_EQ(env.limit_backward(), 2);
    return env.hop_back(4) && !env.hop_back(1);
  }));
  EXPECT_EQ(env.limit_backward(), 0);
  env.set_cursor(1);
  EXPECT_FALSE(env.limited_b(2, [&] { return ++runs > 0; }));
  EXPECT_EQ(runs, 1);
}

TEST(FindAmongBInRegion, MatchesOnlyRowsThatStartInTheRegion) {
  constexpr auto table = make_among_b({{"s", 1}, {"es", 2}, {"ies", 3}});
  struct Case {
    int32_t mark;
    int32_t expected_result;
    int32_t expected_bra;  // -1: bra untouched
  };
  // "fries" ends in ies (from 2), es (from 3) and s (from 4).
  const std::vector<Case> cases = {
      {0, 3, 2}, {2, 3, 2}, {3, 2, 3}, {4, 1, 4},
      {5, 0, -1},  // the region is empty
      {6, 0, -1},  // the cursor lies before the mark
  };
  for (const Case& c : cases) {
    SnowballEnv env = make_env("fries", 5);
    env.set_limit_backward(1);
    env.set_bra(-1);
    env.set_ket(-1);
    EXPECT_EQ(env.find_among_b_in_region(c.mark, table), c.expected_result) << c.mark;
    EXPECT_EQ(env.limit_backward(), 1) << c.mark;
    EXPECT_EQ(env.bra(), c.expected_bra) << c.mark;
    EXPECT_EQ(env.ket(), c.mark <= 5 ? 5 : -1) << c.mark;
    EXPECT_EQ(env.cursor(), c.expected_result != 0 ? c.expected_bra : 5) << c.mark;
  }
}

TEST(DeleteSB, DeletesTheTextBeforeTheCursorWhenItStartsAtTheMark) {
  SnowballEnv env("cat's");
  env.set_cursor(5);
  EXPECT_FALSE(env.delete_s_b("'"));  // s, not ', ends at the cursor
  EXPECT_EQ(env.current(), "cat's");
  EXPECT_EQ(env.cursor(), 5);
  EXPECT_TRUE(env.delete_s_b("s"));
  EXPECT_TRUE(env.delete_s_b("'"));
  EXPECT_EQ(env.current(), "cat");
  EXPECT_EQ(env.cursor(), 3);
  EXPECT_EQ(env.bra(), 3);
  EXPECT_EQ(env.ket(), 3);
  EXPECT_EQ(env.limit(), 3);
  // Not across limit_backward, nor from inside a char.
  SnowballEnv limited = make_env("ab", 2, -1, 1);
  EXPECT_FALSE(limited.delete_s_b("ab"));
  SnowballEnv split("\xC3\xA4");
  split.set_cursor(2);
  EXPECT_FALSE(split.delete_s_b("\xA4"));
  EXPECT_EQ(split.current(), "\xC3\xA4");
  // Starting before the mark, it stays, though the cursor moved over it.
  SnowballEnv region = make_env("icat", 4);
  EXPECT_FALSE(region.delete_s_b("at", 3));
  EXPECT_EQ(region.current(), "icat");
  EXPECT_EQ(region.cursor(), 2);
  EXPECT_TRUE(region.delete_s_b("ic", 0));
  EXPECT_EQ(region.current(), "at");
}

TEST(DeleteAmongB, DeletesTheLongestRowOnlyWhenItStartsAtTheMark) {
  constexpr auto table = make_among_b({{"s", 1}, {"es", 2}});
  struct Case {
    std::string word;
    int32_t mark;
    int32_t expected_result;
    std::string expected_word;
  };
  const std::vector<Case> cases = {
      {"boxes", 3, 2, "box"},
      {"boxes", 4, 0, "boxes"},  // es starts before the mark; s is not tried
      {"boxes", 5, 0, "boxes"},
      {"box", 0, 0, "box"},
  };
  for (const Case& c : cases) {
    SnowballEnv env(c.word);
    env.set_cursor(env.limit());
    EXPECT_EQ(env.delete_among_b(table, c.mark), c.expected_result) << c.word << c.mark;
    EXPECT_EQ(env.current(), c.expected_word) << c.word << c.mark;
  }
}

TEST(RunStemmer, ReturnsTheFinalTextAndKeepsAnUneditedBuffer) {
  std::string word(40, 'w');
  const char* buffer = word.data();
  std::string same = run_stemmer([](SnowballEnv&) { return false; }, std::move(word));
  EXPECT_EQ(same, std::string(40, 'w'));
  EXPECT_EQ(same.data(), buffer);  // no copy was made

  std::string edited = run_stemmer(
      [](SnowballEnv& env) {
        env.set_bra(1);
        env.slice_from("\xC3\xA4");
        return true;
      },
      "abc");
  EXPECT_EQ(edited, "a\xC3\xA4");
}

// Edits anywhere in the word, and every read and search between them,
// against a plain string edited the same way: the reads look through the gap
// that the edits and searches leave, and a char never straddles it.
TEST(SliceEdits, ReadsAgreeWithThePlainWordAfterEveryEdit) {
  const std::vector<std::string> pieces = {"",  "a", "b", "\xC3\xA4", "\xE4\xB8\xAD",
                                           "\xF0\x9D\x84\x9E", "ab", "\xC3\xA4" "a"};
  constexpr Grouping g = grouping<"a\xC3\xA4\xE4\xB8\xAD">;  // a ä 中
  std::mt19937 rng(34);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  auto boundaries = [](const std::string& w) {
    std::vector<int32_t> b;
    for (size_t i = 0; i <= w.size(); ++i) {
      if (i == w.size() || (static_cast<unsigned char>(w[i]) & 0xC0) != 0x80) {
        b.push_back(static_cast<int32_t>(i));
      }
    }
    return b;
  };
  for (int round = 0; round < 300; ++round) {
    std::string plain;
    for (size_t n = pick(10); n > 0; --n) plain += pieces[pick(pieces.size())];
    SnowballEnv env(plain);
    const bool count_first = round % 2 == 0;  // a count kept by the edits, or made after them
    if (count_first) env.char_count();
    for (int step = 0; step < 20; ++step) {
      std::vector<int32_t> b = boundaries(plain);
      int32_t from = b[pick(b.size())];
      int32_t to = b[pick(b.size())];
      if (from > to) std::swap(from, to);
      std::string text;
      for (size_t n = pick(3); n > 0; --n) text += pieces[pick(pieces.size())];
      env.replace_s(from, to, text);
      plain.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), text);
      const std::string where = "round " + std::to_string(round) + " step " + std::to_string(step);

      ASSERT_EQ(env.length(), static_cast<int32_t>(plain.size())) << where;
      for (size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(env.at(static_cast<int32_t>(i)), plain[i]) << where;
      }
      EXPECT_EQ(env.char_count(), static_cast<int32_t>(utf8_count(plain))) << where;
      b = boundaries(plain);
      env.set_limit(env.length());
      env.set_limit_backward(0);
      // An among search each way first: a search moves a gap out of the
      // bytes it reads, and those may begin or end inside a char.
      const int32_t ahead = b[pick(b.size())];
      const int32_t behind = b[pick(b.size())];
      int32_t prefix = 0, prefix_len = 0, suffix = 0, suffix_len = 0;
      for (const AmongRow<EmptyContext>& row : kNestedRows) {
        const auto len = static_cast<int32_t>(row.text.size());
        if (std::string_view(plain).substr(ahead).starts_with(row.text) && len >= prefix_len) {
          prefix = row.result;
          prefix_len = len;
        }
        if (std::string_view(plain).substr(0, behind).ends_with(row.text) && len >= suffix_len) {
          suffix = row.result;
          suffix_len = len;
        }
      }
      env.set_cursor(ahead);
      EXPECT_EQ(env.find_among(kNestedForward), prefix) << where;
      EXPECT_EQ(env.cursor(), ahead + prefix_len) << where;
      env.set_cursor(behind);
      EXPECT_EQ(env.find_among_b(kNestedBackward), suffix) << where;
      EXPECT_EQ(env.cursor(), behind - suffix_len) << where;
      // Walks over every char, both ways, and the grouping moves.
      env.set_cursor(0);
      for (size_t k = 1; k < b.size(); ++k) {
        env.next_char();
        ASSERT_EQ(env.cursor(), b[k]) << where;
      }
      for (size_t k = b.size() - 1; k > 0; --k) {
        env.prev_char();
        ASSERT_EQ(env.cursor(), b[k - 1]) << where;
      }
      const int32_t at = b[pick(b.size())];
      // Membership read from the plain word, char by char.
      std::vector<bool> in;
      for (size_t k = 0; k + 1 < b.size(); ++k) {
        size_t i = static_cast<size_t>(b[k]);
        in.push_back(g.contains(utf8_next(plain, i)));
      }
      for (const bool member : {true, false}) {
        size_t stop = 0;
        while (stop < in.size() && in[stop] == member) ++stop;
        env.set_cursor(0);
        EXPECT_EQ(member ? env.go_in_grouping(g) : env.go_out_grouping(g), stop < in.size())
            << where;
        EXPECT_EQ(env.cursor(), b[stop]) << where;
        size_t back = in.size();
        while (back > 0 && in[back - 1] == member) --back;
        env.set_cursor(env.limit());
        EXPECT_EQ(member ? env.go_in_grouping_b(g) : env.go_out_grouping_b(g), back > 0) << where;
        EXPECT_EQ(env.cursor(), b[back]) << where;
      }
      // Searches, comparisons and slices across the gap.
      for (const std::string& p : pieces) {
        for (const std::string& q : {p, p + "a", "a" + p}) {
          const size_t found = plain.find(q, static_cast<size_t>(at));
          EXPECT_EQ(env.find(q, at), found == std::string::npos ? -1 : static_cast<int32_t>(found))
              << where << " " << q;
          env.set_cursor(at);
          EXPECT_EQ(env.eq_s(q), at < env.limit() && plain.compare(at, q.size(), q) == 0) << where;
          env.set_cursor(at);
          const auto start = at - static_cast<int32_t>(q.size());
          const bool ends = start >= 0 && plain.compare(start, q.size(), q) == 0 &&
                            std::find(b.begin(), b.end(), start) != b.end();
          EXPECT_EQ(env.eq_s_b(q), ends) << where << " " << q;
        }
      }
      env.set_bra(std::min(at, from));
      env.set_ket(std::max(at, from));
      EXPECT_EQ(env.slice_to(), plain.substr(env.bra(), env.ket() - env.bra())) << where;
      if (step % 7 == 6) {
        EXPECT_EQ(env.current(), plain) << where;
      }
    }
    EXPECT_EQ(std::move(env).release(), plain);
  }
}

// Replaces each char of the word by `s`, moving forward.
bool replace_each_char(SnowballEnv& env, std::string_view s) {
  while (env.cursor() < env.limit()) {
    env.set_bra(env.cursor());
    env.next_char();
    env.set_ket(env.cursor());
    env.slice_from(s);
  }
  return true;
}

// A loop that edits at a moving cursor, or asks for the length after every
// edit, costs steps linear in the word: an edit moves only the bytes between
// it and the one before.
TEST(SliceEdits, EditsAtAMovingCursorCostTheirOwnLength) {
  SKIP_WHERE_STEPS_ARE_NOT_COUNTED();
  struct Case {
    const char* what;
    std::string word;
    bool (*loop)(SnowballEnv&);
    std::string expected;
  };
  const size_t n = 20000;
  auto repeat = [n](std::string_view unit) {
    std::string w;
    for (size_t i = 0; i < n; ++i) w += unit;
    return w;
  };
  const Case cases[] = {
      {"forward, shorter", repeat("\xC3\xA4"),
       [](SnowballEnv& env) { return replace_each_char(env, "a"); }, repeat("a")},
      {"forward, longer", repeat("a"),
       [](SnowballEnv& env) { return replace_each_char(env, "\xC3\xA4"); },
       repeat("\xC3\xA4")},
      {"backward, deleting every other char", repeat("ab"),
       [](SnowballEnv& env) {
         env.set_cursor(env.limit());
         while (env.cursor() > 0) {
           env.set_ket(env.cursor());
           env.prev_char();
           env.set_bra(env.cursor());
           env.slice_del();
           env.prev_char();
         }
         return true;
       },
       repeat("a")},
      {"at the start, each time", repeat("a"),
       [](SnowballEnv& env) {
         while (env.length() > 1) env.replace_s(0, 1, "");
         return true;
       },
       "a"},
      {"the length after each edit at the end", repeat("\xD9\x87"),
       [](SnowballEnv& env) {
         while (env.char_count() > 1) {
           env.set_cursor(env.limit());
           env.set_ket(env.cursor());
           env.prev_char();
           env.set_bra(env.cursor());
           env.slice_del();
         }
         return true;
       },
       "\xD9\x87"},
  };
  for (const Case& c : cases) {
    step_count::reset();
    const size_t bytes = c.word.size();
    EXPECT_EQ(run_stemmer(c.loop, c.word), c.expected) << c.what;
    EXPECT_LE(step_count::total(), 32 * bytes) << c.what;
  }
}

}  // namespace
}  // namespace tesk
