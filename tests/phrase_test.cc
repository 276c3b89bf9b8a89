// Tests of phrase constraints: cutting query tokens into runs, verifying a
// run against stored positions, and the factor with its per-clause cache.
#include "phrase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "hits.h"
#include "index.h"
#include "index_assembler.h"
#include "index_builder.h"
#include "index_fixtures.h"
#include "languages/language.h"
#include "query_parser.h"
#include "search.h"

namespace tesk {
namespace {

LanguageHandle zh() { return language("zh"); }

// The constraints that a query term gives under the index's pipeline.
std::vector<PhraseConstraint> constraints_of(const SearchIndex& index, std::string_view query) {
  ParseResult r = parse_query(query, index.field_table(), index.language()->separators(),
                              *index.language());
  const Query& q = std::get<Query>(r);
  EXPECT_EQ(q.clauses.size(), 1u);
  return clause_terms(q.clauses.at(0), *index.language()).constraints;
}

DocId doc(const SearchIndex& index, std::string_view ref) { return *index.find_document(ref); }

TEST(BuildPhraseConstraints, CutsRunsOfOverlappingSegmentedTokens) {
  auto at = [](std::string text, uint64_t start, uint64_t length) {
    return Token::make(std::move(text), start, length, 0);
  };
  Token unplaced;
  unplaced.text = "京都";
  struct Case {
    std::string name;
    std::vector<Token> tokens;
    std::vector<std::vector<std::string>> terms;
    std::vector<std::vector<uint64_t>> offsets;
  };
  const std::vector<Case> cases = {
      {"bigram chain", {at("東京", 0, 2), at("京都", 1, 2), at("都市", 2, 2)},
       {{"東京", "京都", "都市"}}, {{0, 1, 2}}},
      {"single token", {at("東", 0, 1)}, {}, {}},
      // No start lies strictly inside a token of length 1.
      {"length one", {at("東", 0, 1), at("京", 1, 1)}, {}, {}},
      {"same start", {at("東京", 0, 2), at("東京", 0, 2)}, {}, {}},
      {"gap", {at("東京", 0, 2), at("京都", 3, 2)}, {}, {}},
      {"not segmented breaks the run",
       {at("東京", 0, 2), at("京都", 1, 2), at("ab", 2, 2), at("大阪", 4, 2), at("阪府", 5, 2)},
       {{"東京", "京都"}, {"大阪", "阪府"}}, {{0, 1}, {0, 1}}},
      {"no position breaks the run", {at("東京", 0, 2), unplaced, at("京都", 1, 2)}, {}, {}},
      {"empty term", {at("", 0, 2), at("京都", 1, 2)}, {}, {}},
      {"repeated term", {at("東東", 7, 2), at("東東", 8, 2)}, {{"東東", "東東"}}, {{0, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<PhraseConstraint> got = build_phrase_constraints(c.tokens, *zh());
    ASSERT_EQ(got.size(), c.terms.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].terms, c.terms[i]) << c.name;
      EXPECT_EQ(got[i].offsets, c.offsets[i]) << c.name;
    }
  }
}

TEST(FlushPhrase, EmptiesTheBufferAndNeedsTwoEntries) {
  std::vector<PhraseConstraint> constraints;
  std::vector<PhraseRunEntry> buffer = {{"東京", 4, 2}};
  flush_phrase(buffer, constraints);
  EXPECT_TRUE(buffer.empty());
  EXPECT_TRUE(constraints.empty());
  buffer = {{"東京", 4, 2}, {"京都", 5, 2}};
  flush_phrase(buffer, constraints);
  EXPECT_TRUE(buffer.empty());
  ASSERT_EQ(constraints.size(), 1u);
  EXPECT_EQ(constraints[0].offsets, (std::vector<uint64_t>{0, 1}));
}

// "a" 東京都 holds the chain; "b" 京都と東京 holds both bigrams apart; "c"
// 東京 京都 likewise, with the same length as "a"; "d" holds only 東京.
class TokyoCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    index_ = build(zh(), {{"body", 1.0}},
                   {{"a", {{"body", "東京都"}}},
                    {"b", {{"body", "京都と東京"}}},
                    {"c", {{"body", "東京 京都"}}},
                    {"d", {{"body", "東京"}}}});
    body_ = *index_->find_field("body");
  }
  IndexPtr index_;
  FieldId body_ = 0;
};

TEST_F(TokyoCorpus, QueryGivesOneConstraint) {
  std::vector<PhraseConstraint> c = constraints_of(*index_, "東京都");
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].terms, (std::vector<std::string>{"東京", "京都"}));
  EXPECT_EQ(c[0].offsets, (std::vector<uint64_t>{0, 1}));
  EXPECT_TRUE(constraints_of(*index_, "東").empty());
}

TEST_F(TokyoCorpus, FactorDoublesOnlyWhereThePhraseStands) {
  std::vector<PhraseConstraint> c = constraints_of(*index_, "東京都");
  const InvertedIndex& inv = index_->inverted_index();
  struct Case {
    std::string ref;
    double factor;
  };
  for (const Case& k : {Case{"a", 2.0}, Case{"b", 1.0}, Case{"c", 1.0}, Case{"d", 1.0}}) {
    PhraseCache cache;
    const DocId d = doc(*index_, k.ref);
    EXPECT_EQ(phrase_factor(c, cache, "東京", body_, d, inv), k.factor) << k.ref;
    EXPECT_EQ(phrase_factor(c, cache, "京都", body_, d, inv), k.factor) << k.ref;
    // A term of no constraint keeps factor 1.
    EXPECT_EQ(phrase_factor(c, cache, "都", body_, d, inv), 1.0) << k.ref;
  }
  // Equal lengths and frequencies: the phrase doubles every part exactly.
  std::vector<Found> hits = search(*index_, "東京都");
  EXPECT_EQ(hits.front().ref, "a");
  EXPECT_EQ(score_of(hits, "a"), 2.0 * score_of(hits, "c"));
}

TEST_F(TokyoCorpus, TwoVerifiedConstraintsGiveFactorFour) {
  std::vector<PhraseConstraint> c = constraints_of(*index_, "東京都x東京都");
  ASSERT_EQ(c.size(), 2u);
  PhraseCache cache;
  const InvertedIndex& inv = index_->inverted_index();
  EXPECT_EQ(phrase_factor(c, cache, "東京", body_, doc(*index_, "a"), inv), 4.0);
  EXPECT_EQ(phrase_factor(c, cache, "東京", body_, doc(*index_, "c"), inv), 1.0);
}

// A verdict, false or true, is read from the cache by the constraint's other
// term in the same field and document, which shows in the phrase checks
// charged: a lookup, where verifying again would walk every start of the
// anchor. Here both terms stand 300 times apart before the phrase does, if
// at all.
TEST(PhraseFactor, ResultsAreCachedFalseOnesToo) {
  std::string apart;
  for (int i = 0; i < 300; ++i) apart += "東京 京都 ";
  for (const auto& [text, factor] : {std::pair{apart, 1.0}, std::pair{apart + "東京都", 2.0}}) {
    IndexPtr index = build(zh(), {{"body", 1.0}}, {{"e", {{"body", text}}}});
    const FieldId body = *index->find_field("body");
    const DocId d = doc(*index, "e");
    const InvertedIndex& inv = index->inverted_index();
    std::vector<PhraseConstraint> c = constraints_of(*index, "東京都");
    WorkMeter meter(WorkLimits{0, uint64_t{1} << 40, 0, uint64_t{1} << 40});
    PhraseCache cache;
    EXPECT_EQ(phrase_factor(c, cache, "東京", body, d, inv, &meter), factor);
    const uint64_t verifying = meter.used(WorkMeter::kPhraseChecks);
    EXPECT_GE(verifying, 300u) << factor;
    EXPECT_EQ(cache.find(0, body, d), std::optional<bool>(factor == 2.0));
    EXPECT_EQ(phrase_factor(c, cache, "京都", body, d, inv, &meter), factor);
    EXPECT_LE(meter.used(WorkMeter::kPhraseChecks) - verifying, 4u) << factor;
    EXPECT_EQ(cache.find(0, body + 1, d), std::nullopt);
  }
}

// Constraints checked against exact stored positions (as read from bytes).
IndexPtr with_positions(
    const std::map<std::string, std::vector<TokenPosition>>& positions_of_terms) {
  SearchIndexAssembler a(zh(), {"body"}, std::vector<double>{1.0});
  a.add_row("r", 1.0, std::vector<uint64_t>{9});
  for (const auto& [term, positions] : positions_of_terms) {
    a.begin_term(term);
    a.begin_group(0);
    a.add_posting(0, static_cast<uint32_t>(std::max<size_t>(positions.size(), 1)), positions);
  }
  return a.finish(1, 1.2, 0.75);
}

TEST(PhraseConstraintVerify, AgainstStoredPositions) {
  const uint64_t kMax = UINT64_MAX;
  struct Case {
    std::string name;
    std::map<std::string, std::vector<TokenPosition>> postings;
    PhraseConstraint constraint;
    bool verified;
  };
  const std::vector<Case> cases = {
      {"unsorted starts with repeats",
       {{"A", {{5, 2}, {1, 2}, {5, 9}}}, {"B", {{6, 2}}}}, {{"A", "B"}, {0, 1}}, true},
      {"lengths are ignored", {{"A", {{3, 0}}}, {"B", {{4, 7}}}}, {{"A", "B"}, {0, 1}}, true},
      {"wrong distance", {{"A", {{1, 2}, {3, 2}}}, {"B", {{5, 2}}}}, {{"A", "B"}, {0, 1}}, false},
      {"three terms", {{"A", {{0, 1}, {7, 1}}}, {"B", {{8, 1}}}, {"C", {{2, 1}, {10, 1}}}},
       {{"A", "B", "C"}, {0, 1, 3}}, true},
      // The anchor (fewest starts) is B; its start 0 lies before its offset
      // and is skipped (0 - 1 would wrap to the start of the last A).
      {"anchor before its offset", {{"A", {{1, 1}, {2, 1}, {kMax, 1}}}, {"B", {{0, 1}}}},
       {{"A", "B"}, {0, 1}}, false},
      // 5 + (2^64 - 3) wraps to 2, where B stands: absent, not a match.
      {"sum beyond 64 bits", {{"A", {{5, 1}}}, {"B", {{2, 1}}}}, {{"A", "B"}, {0, kMax - 2}},
       false},
      {"term missing", {{"A", {{0, 1}}}}, {{"A", "B"}, {0, 1}}, false},
      {"no positions", {{"A", {}}, {"B", {}}}, {{"A", "B"}, {0, 1}}, false},
      {"repeated term", {{"A", {{4, 1}, {5, 1}}}}, {{"A", "A"}, {0, 1}}, true},
  };
  for (const Case& c : cases) {
    IndexPtr index = with_positions(c.postings);
    EXPECT_EQ(c.constraint.verify(index->inverted_index(), 0, 0), c.verified) << c.name;
    // Another field or document never verifies.
    EXPECT_FALSE(c.constraint.verify(index->inverted_index(), 1, 0)) << c.name;
    EXPECT_FALSE(c.constraint.verify(index->inverted_index(), 0, 1)) << c.name;
  }
}

TEST(PhraseConstraintVerify, AgreesWithTryingEveryBase) {
  // Random start sets and constraints (terms repeat, offsets have gaps)
  // against the definition: some base puts every term on one of its starts.
  std::mt19937 rng(11);
  const std::vector<std::string> names = {"A", "B", "C"};
  int verified = 0;
  for (int round = 0; round < 300; ++round) {
    std::map<std::string, std::vector<TokenPosition>> postings;
    std::map<std::string, std::set<uint64_t>> starts;
    for (const std::string& t : names) {
      for (int i = 0, n = static_cast<int>(rng() % 6); i < n; ++i) {
        const uint64_t p = rng() % 16;
        postings[t].push_back({p, 1});
        starts[t].insert(p);
      }
    }
    PhraseConstraint c;
    uint64_t offset = 0;
    for (int i = 0, n = 2 + static_cast<int>(rng() % 3); i < n; ++i) {
      c.terms.push_back(names[rng() % names.size()]);
      c.offsets.push_back(offset);
      offset += 1 + rng() % 3;
    }
    bool expected = false;
    for (uint64_t base = 0; base < 16 && !expected; ++base) {
      expected = true;
      for (size_t i = 0; i < c.terms.size(); ++i) {
        expected = expected && starts[c.terms[i]].count(base + c.offsets[i]) > 0;
      }
    }
    verified += expected;
    IndexPtr index = with_positions(postings);
    EXPECT_EQ(c.verify(index->inverted_index(), 0, 0), expected) << round;
  }
  EXPECT_GT(verified, 10);  // the table is not all misses
}

TEST(PhraseFactor, IndexWithoutPositionsNeverVerifies) {
  IndexPtr index = with_positions({{"東京", {}}, {"京都", {}}});
  std::vector<Found> hits = search(*index, "東京都");
  ASSERT_EQ(hits.size(), 1u);
  PhraseCache cache;
  std::vector<PhraseConstraint> c = constraints_of(*index, "東京都");
  EXPECT_EQ(phrase_factor(c, cache, "東京", 0, 0, index->inverted_index()), 1.0);
  // Same score as with the phrase split in two clauses, which has no
  // constraint at all.
  EXPECT_EQ(hits[0].score, search(*index, "東京 京都")[0].score);
}

}  // namespace
}  // namespace tesk
