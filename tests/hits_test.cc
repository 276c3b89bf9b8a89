// Tests of the hit orders and of match recording.
#include "hits.h"
#include "ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tesk {
namespace {

// A quiet NaN makes every `<`, `>` and `==` with it false, so the cases that use it show that the
// score order still settles such hits by reference instead of losing or repeating them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// "prefix" followed by n in decimal. (Appending, unlike "literal" +
// std::string, does not trip GCC 12's false -Wrestrict warning.)
std::string numbered(std::string prefix, uint64_t n) {
  // Taking `prefix` by value lets the digits be appended in place and the copy returned;
  // numbered("r", 1000) gives "r1000".
  prefix += std::to_string(n);
  return prefix;
}

// Only the reference and the score matter to the sort tests, so `make_hits` leaves each hit's
// match part empty.
struct Scored {
  std::string ref;
  double score;
};

// Hits view their references, so each one points into `items`, which must stay alive while the
// hits are used; in the tests it lives as long as the case.
std::vector<Hit> make_hits(const std::vector<Scored>& items) {
  std::vector<Hit> hits;
  for (const Scored& s : items) hits.push_back(Hit{s.ref, {}, s.score});
  return hits;
}

// Copies each reference into an owned string, in the hits' current order, so results compare by
// value against the expected lists.
std::vector<std::string> refs_of(const std::vector<Hit>& hits) {
  std::vector<std::string> refs;
  for (const Hit& h : hits) refs.emplace_back(h.ref);
  return refs;
}

// Starting at 1000 gives every reference four digits for any n up to 9000, so byte order equals
// numeric order and the returned list is already in ascending order ("r1000" < "r1001" < … <
// "r1063").
std::vector<std::string> numbered_refs(int n) {
  std::vector<std::string> refs;
  for (int i = 0; i < n; ++i) refs.push_back(numbered("r", 1000 + i));
  return refs;
}

TEST(SortHitsByScore, OrdersByScoreThenRefBytewise) {
  struct Case {
    std::vector<Scored> input;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {{{"b", 2.5}, {"a", 2.5}, {"c", 3.0}}, {"c", "a", "b"}},
      {{{"b", 1.0}, {"ab", 1.0}, {"a", 1.0}, {"Z", 1.0}}, {"Z", "a", "ab", "b"}},
      // Bytes compare unsigned: a UTF-8 lead byte sorts after ASCII.
      {{{"\xC3\xA9", 1.0}, {"z", 1.0}}, {"z", "\xC3\xA9"}},
      {{{"x", 0.0}, {"y", -0.0}, {"w", 0.5}}, {"w", "x", "y"}},
      // A NaN score compares as equal to any score: the references decide.
      {{{"b", kNaN}, {"a", 1.0}}, {"a", "b"}},
      {{{"c", 2.0}, {"b", kNaN}, {"a", 3.0}}, {"a", "b", "c"}},
      {{{"only", 7.0}}, {"only"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<Hit> hits = make_hits(c.input);
    sort_hits_by_score(hits);
    EXPECT_EQ(refs_of(hits), c.expected);
  }
}

// The counts 20 and 21 sit on either side of what the test name calls the insertion limit, and 64
// is well above it. Seeding each shuffle with n makes every run repeat. With every score 1.5 the
// order comes only from the references, which `numbered_refs` already gives in ascending order.
TEST(SortHitsByScore, EqualScoresListByRefOnBothSidesOfTheInsertionLimit) {
  for (int n : {20, 21, 64}) {
    std::vector<std::string> refs = numbered_refs(n);
    std::vector<std::string> shuffled = refs;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(n));
    std::vector<Hit> hits;
    for (const std::string& r : shuffled) hits.push_back(Hit{r, {}, 1.5});
    sort_hits_by_score(hits);
    EXPECT_EQ(refs_of(hits), refs) << n;
  }
}

// `std::stable_sort` with the same score-then-reference rule is the reference result. Scores take
// only the five values 0, 0.25, 0.5, 0.75 and 1.
TEST(SortHitsByScore, LongListsMatchAStableReferenceSort) {
  std::mt19937 rng(7);
  for (int n : {21, 40, 41, 333, 1000}) {
    // Hits view their references, which must outlive them.
    std::vector<std::string> names;
    // The numbers are not zero-padded, so byte order differs from numeric order ("d10" sorts
    // before "d9"), and two draws can give the same name.
    for (int i = 0; i < n; ++i) names.push_back(numbered("d", rng() % 100000));
    std::vector<Hit> hits;
    for (const std::string& name : names) {
      // Few distinct scores, so most comparisons fall to the reference.
      hits.push_back(Hit{name, {}, double(rng() % 5) / 4});
    }
    // References of one listing are distinct.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.ref < b.ref; });
    // After sorting by reference, `std::unique` drops repeated names so that each reference
    // appears once and the expected order is unique.
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const Hit& a, const Hit& b) { return a.ref == b.ref; }),
               hits.end());
    // Reusing `rng` for the shuffle means the input is not already in reference order.
    std::shuffle(hits.begin(), hits.end(), rng);
    std::vector<Hit> expected = hits;
    std::stable_sort(expected.begin(), expected.end(), [](const Hit& a, const Hit& b) {
      return a.score != b.score ? a.score > b.score : a.ref < b.ref;
    });
    sort_hits_by_score(hits);
    EXPECT_EQ(refs_of(hits), refs_of(expected)) << n;
  }
}

// With NaN scores no single order is checked; the test only checks that each hit comes out exactly
// once.
TEST(SortHitsByScore, NaNScoresKeepEveryHitOnce) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (int n : {5, 20, 21, 100}) {
    std::vector<std::string> refs = numbered_refs(n);
    std::vector<Hit> hits;
    for (int i = 0; i < n; ++i) {
      // i % 3 is tested first, so i = 21 gets NaN while i = 7 and i = 14 get infinity. Because 13
      // shares no factor with 5, 20, 21 or 100, (i * 13) % n visits every index once; for n = 5 it
      // visits 0, 3, 1, 4 and 2.
      double score = i % 3 == 0 ? nan : i % 7 == 0 ? inf : double(i % 4);
      hits.push_back(Hit{refs[(i * 13) % n], {}, score});
    }
    sort_hits_by_score(hits);
    std::vector<std::string> got = refs_of(hits);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, refs) << n;
  }
}

// Each score is the reference's length, 1 for "R" and 5 for the numbered ones, so a score order
// would put "R" last; the reference order puts it first because 'R' is below 'r' in ASCII.
TEST(SortHitsByRef, AscendingBytewiseAndStable) {
  for (int n : {3, 20, 21, 200}) {
    std::vector<std::string> refs = numbered_refs(n);
    refs.push_back("R");  // upper case before lower case
    std::vector<std::string> shuffled = refs;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(n));
    std::vector<Hit> hits;
    for (const std::string& r : shuffled) hits.push_back(Hit{r, {}, double(r.size())});
    sort_hits_by_ref(hits);
    std::sort(refs.begin(), refs.end());
    EXPECT_EQ(refs_of(hits), refs) << n;
    EXPECT_EQ(hits.front().ref, "R");
  }
}

// A single hit with a NaN score and a match handle must keep its reference, its score, its shared
// block and its `last` index through both sorts.
TEST(SortHits, OneHitStaysAsItIs) {
  auto block = std::make_shared<MatchBlock>();
  std::vector<Hit> hits = {Hit{"a", {block, 7}, std::numeric_limits<double>::quiet_NaN()}};
  sort_hits_by_score(hits);
  sort_hits_by_ref(hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].ref, "a");
  EXPECT_TRUE(std::isnan(hits[0].score));
  EXPECT_EQ(hits[0].matches.block, block);
  EXPECT_EQ(hits[0].matches.last, 7u);
}

// Terms keep the order of their first recording, and each term's fields keep the order of their
// first appearance. The positions of repeated calls are merged, sorted and deduplicated:
// {5,2},{1,3} and {1,3},{0,4} give {0,4},{1,3},{5,2}.
TEST(RecordMatch, MergesSortsAndDeduplicates) {
  MatchMap m;
  record_match(m, "run", "body", std::vector<TokenPosition>{{5, 2}, {1, 3}});
  record_match(m, "run", "body", std::vector<TokenPosition>{{1, 3}, {0, 4}});
  record_match(m, "run", "title", {});
  record_match(m, "fast", "body", std::vector<TokenPosition>{{9, 4}});
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].term, "run");
  ASSERT_EQ(m[0].fields.size(), 2u);
  EXPECT_EQ(m[0].fields[0].field, "body");
  EXPECT_EQ(m[0].fields[0].positions,
            (std::vector<TokenPosition>{{0, 4}, {1, 3}, {5, 2}}));
  // A posting without positions still records its term and field.
  EXPECT_EQ(m[0].fields[1].field, "title");
  EXPECT_TRUE(m[0].fields[1].positions.empty());
  EXPECT_EQ(m[1].term, "fast");
  EXPECT_EQ(m[1].fields[0].positions, (std::vector<TokenPosition>{{9, 4}}));
}

// Position i is (i*7 % 10, 3 - i%3). The pair fixes i mod 30, so all 30 are distinct. Recording
// the list twice makes every entry a duplicate, and 30 of the 60 must be dropped.
TEST(RecordMatch, LongListsSortByStartThenLength) {
  std::vector<TokenPosition> positions;
  for (uint64_t i = 0; i < 30; ++i) positions.push_back({(i * 7) % 10, 3 - i % 3});
  MatchMap m;
  record_match(m, "t", "f", positions);
  record_match(m, "t", "f", positions);
  std::vector<TokenPosition> expected = positions;
  // Sorting by start and then by length, followed by `std::unique`, gives the one order and set
  // that `record_match` must produce.
  std::sort(expected.begin(), expected.end(), [](const TokenPosition& a, const TokenPosition& b) {
    return a.start != b.start ? a.start < b.start : a.length < b.length;
  });
  expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
  EXPECT_EQ(m[0].fields[0].positions, expected);
}

}  // namespace
}  // namespace tesk
