// Tests of query evaluation and BM25 scoring: the arithmetic to the last
// bit, presence semantics on a small English corpus, idf over all fields,
// parameter fallbacks, Turkish alternatives and match recording.
#include "search.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "hits.h"
#include "index.h"
#include "index_assembler.h"
#include "index_builder.h"
#include "index_fixtures.h"
#include "languages/language.h"
#include "normalizer.h"
#include "query_parser.h"
#include "ranking.h"
#include "utf8.h"
#include "scoring.h"
#include "step_count.h"
#include "step_counting.h"
#include "step_ratio.h"
#include "stub_language.h"
#include "tokenizer.h"

namespace tesk {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// "prefix" followed by n in decimal. (Appending, unlike "literal" +
// std::string, does not trip GCC 12's false -Wrestrict warning.)
std::string numbered(std::string prefix, uint64_t n) {
  prefix += std::to_string(n);
  return prefix;
}

// ---------------------------------------------------------------------------
// Fixtures

ClauseLists lists_of(const SearchIndex& index, std::span<const ExpandedTerm> terms,
                     const ClauseFields& fields) {
  ClauseLists lists;
  gather_clause_lists(index.inverted_index(), terms, fields, lists);
  return lists;
}

using Listed = std::vector<std::pair<std::string, double>>;

Listed listed(const std::vector<Found>& hits) {
  Listed out;
  for (const Found& h : hits) out.emplace_back(h.ref, h.score);
  return out;
}

// The fields in which `term` matched, in listed order.
std::vector<std::string> fields_of(const Found& hit, std::string_view term) {
  std::vector<std::string> fields;
  for (const FoundMatch& m : hit.matches) {
    if (m.term == term) fields.push_back(m.field);
  }
  return fields;
}

std::optional<std::vector<TokenPosition>> positions_of(const Found& hit, std::string_view term,
                                                       std::string_view field) {
  for (const FoundMatch& m : hit.matches) {
    if (m.term == term && m.field == field) return m.positions;
  }
  return std::nullopt;
}

// A language with Turkish folding in its code and no pipeline effects: the
// tokens are exactly the separator-split words of the normalized text.
LanguageHandle plain_turkish_list_language() {
  auto language = std::make_shared<StubLanguage>("en,tr");
  language->set_tokenizer([](std::string_view text) {
    return tokenize_on_separators(normalize_text(text), DEFAULT_SEPARATORS);
  });
  return language;
}

// A language that hands out fixed tokens, whatever the text.
StubLanguage fixed_tokens_language(std::vector<Token> tokens) {
  StubLanguage language("en, tr");
  language.set_tokenizer([tokens = std::move(tokens)](std::string_view) { return tokens; });
  return language;
}

// ---------------------------------------------------------------------------
// Arithmetic

TEST(Bm25Part, ExactValues) {
  const Bm25Params p = effective_bm25_params(1.2, 0.75);
  const Bm25Params k1_zero = effective_bm25_params(0.0, 0.75);
  const Bm25Params k1_huge = effective_bm25_params(1e308, 0.75);
  struct Case {
    uint32_t tf;
    double dl, avg, idf, field_boost, doc_boost;
    const Bm25Params& params;
    double expected;
  };
  const Case cases[] = {
      {1, 1, 1.0, 0.6931471805599453, 1, 1, p, 0.693},
      {3, 10, 5.0, 1.0, 1, 1, p, 1.294},  // raw 6.6 / 5.1
      {2, 4, 4.0, 1.992430164690206, 10.0, 1, p, 27.396},
      // With k1 = 0 the raw part is the idf itself, so halves can be set up
      // exactly: they round away from zero.
      {1, 1, 1.0, 0.0625, 1, 1, k1_zero, 0.063},
      {1, 1, 1.0, 0.1875, 1, 1, k1_zero, 0.188},
      {1, 1, 1.0, 0.0004999, 1, 1, k1_zero, 0.0},
      // Unusable inputs give 0.0.
      {1, 1, 1.0, 1.0, 1, 0.0, p, 0.0},
      {1, 1, 1.0, 1.0, 0.0, 1, p, 0.0},
      {0, 1, 1.0, 1.0, 1, 1, p, 0.0},
      {1, 1, 0.0, 1.0, 1, 1, p, 0.0},
      {1, 1, -1.0, 1.0, 1, 1, p, 0.0},
      {1, 1, kInf, 1.0, 1, 1, p, 0.0},
      {1, 1, kNaN, 1.0, 1, 1, p, 0.0},
      {1, 1, 1.0, -0.5, 1, 1, p, 0.0},
      {1, 1, 1.0, kNaN, 1, 1, p, 0.0},
      {1, 1, 1.0, 1.0, kInf, 1, p, 0.0},
      {1, 1, 1.0, 1.0, 1, -2.0, p, 0.0},
      {1, 1, 1.0, 1.0, 1, kNaN, p, 0.0},
      // Overflow inside the arithmetic: a part too large to round is kept
      // as it is, infinity only beyond the range of a double, never NaN.
      {1, 1, 1.0, 0.5, 1e300, 1e6, k1_zero, 1e6 * (1e300 * 0.5)},
      {1, 1, 1.0, 0.5, 1e300, 1e306, k1_zero, kInf},
      {2, 1, 1.0, 1.0, 1, 1, k1_huge, 2.0},    // (k1 + 1) x tf overflows
      {2, 4, 1.0, 1.0, 1, 1, k1_huge, 0.615},  // and so does the denominator
      {1, 4, 1.0, 1.0, 1, 1, k1_huge, 0.308},  // the denominator alone: not 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bm25_part(c.tf, c.dl, c.avg, c.idf, c.field_boost, c.doc_boost, c.params),
              c.expected)
        << c.tf << " " << c.dl << " " << c.avg << " " << c.idf;
  }
}

TEST(WeightedPart, AZeroWeightZeroesAnInfinitePart) {
  EXPECT_EQ(weighted_part(0.0, kInf), 0.0);
  EXPECT_EQ(weighted_part(kInf, 0.0), 0.0);
  EXPECT_EQ(weighted_part(0.5, kInf), kInf);
  EXPECT_EQ(weighted_part(1.5, 0.693), 1.5 * 0.693);
}

TEST(RoundHalfAway, AgreesWithTheLibraryToTheBit) {
  const double cases[] = {0.0,   -0.0,  0.4,     -0.4,   0.5,    -0.5,   1.5,      -2.5,
                          2.4999999999999996,   0.49999999999999994,    1e15 + 0.5,
                          4503599627370495.5,   -4503599627370495.5,    4503599627370496.0,
                          9007199254740993.0,   1e300,  -1e300,  kInf,  -kInf,    693.147,
                          27396.0000000001,     5e-324};
  for (double x : cases) {
    EXPECT_EQ(std::bit_cast<uint64_t>(round_half_away(x)), std::bit_cast<uint64_t>(std::round(x)))
        << x;
  }
  EXPECT_TRUE(std::isnan(round_half_away(kNaN)));
  std::mt19937_64 rng(7);
  for (int i = 0; i < 100000; ++i) {
    const double x = std::ldexp(static_cast<double>(rng() >> 11), -(static_cast<int>(rng() % 60))) *
                     (rng() % 2 ? 1.0 : -1.0);
    ASSERT_EQ(std::bit_cast<uint64_t>(round_half_away(x)), std::bit_cast<uint64_t>(std::round(x)))
        << x;
  }
}

TEST(InverseDocumentFrequency, ExactValues) {
  struct Case {
    uint64_t df, n;
    double expected;
  };
  const Case cases[] = {
      {2, 4, 0.6931471805599453},   {1, 4, 1.2039728043259361}, {1, 1, 0.28768207245178085},
      {5, 3, 0.13353139262452257},  // df counts as N
      {1, 10, 1.992430164690206},   {0, 0, std::log(2.0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(inverse_document_frequency(c.df, c.n), c.expected) << c.df << "/" << c.n;
  }
}

TEST(EffectiveBm25Params, Fallbacks) {
  struct Case {
    double k1, b, want_k1, want_b;
  };
  const Case cases[] = {
      {1.2, 0.75, 1.2, 0.75}, {2.0, 0.3, 2.0, 0.3},  {0.0, 0.0, 0.0, 0.0},
      {kInf, 1.5, 1.2, 1.0},  {-1.0, -0.2, 1.2, 0.0}, {kNaN, kNaN, 1.2, 0.75},
      {-kInf, kInf, 1.2, 0.75},
  };
  for (const Case& c : cases) {
    Bm25Params p = effective_bm25_params(c.k1, c.b);
    EXPECT_EQ(p.k1, c.want_k1) << c.k1;
    EXPECT_EQ(p.b, c.want_b) << c.b;
    EXPECT_EQ(p.k1_plus_1, c.want_k1 + 1.0);
    EXPECT_EQ(p.one_minus_b, 1.0 - c.want_b);
  }
  // A negative zero k1 counts as not negative and is kept.
  EXPECT_TRUE(std::signbit(effective_bm25_params(-0.0, 0.75).k1));
}

// ---------------------------------------------------------------------------
// Query evaluation on d1 "running fast", d2 "slow", d3 "run", d4 "fast cars"
// (English; body lengths 2, 1, 1, 2, average 1.5; "run" and "fast" each
// have df 2 of N 4, idf ln 2).

class EnglishCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    index_ = build(language("en"), {{"body", 1.0}},
                   {{"d1", {{"body", "running fast"}}},
                    {"d2", {{"body", "slow"}}},
                    {"d3", {{"body", "run"}}},
                    {"d4", {{"body", "fast cars"}}}});
  }
  IndexPtr index_;
};

TEST_F(EnglishCorpus, PresenceAndScores) {
  struct Case {
    std::string query;
    Listed expected;
  };
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"-run", {{"d2", 0.0}, {"d4", 0.0}}},
      {"-run -fast", {{"d2", 0.0}}},
      {"the", {}},
      {"+the fast", {}},
      {"-the", {{"d1", 0.0}, {"d2", 0.0}, {"d3", 0.0}, {"d4", 0.0}}},
      {"run", {{"d3", 0.803}, {"d1", 0.61}}},
      {"run run", {{"d3", 1.606}, {"d1", 1.22}}},
      {"+fast run", {{"d1", 1.22}, {"d4", 0.61}}},
      {"+run -fast", {{"d3", 0.803}}},
      {"+fast +run", {{"d1", 1.22}}},
      {"+run +slow", {}},
      // d1 and d3 are both required and prohibited.
      {"+run -running", {}},
      {"nothing", {}},
      {"+nothing run", {}},
      {"slow -nothing", {{"d2", 1.394}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listed(search(*index_, c.query)), c.expected) << c.query;
  }
}

TEST_F(EnglishCorpus, MatchesAreRecordedOnce) {
  for (std::string_view q : {"run", "run run", "+run running"}) {
    std::vector<Found> hits = search(*index_, q);
    ASSERT_EQ(hits.size(), 2u) << q;
    EXPECT_EQ(hits[1].ref, "d1");
    ASSERT_EQ(matched_terms(hits[1]).size(), 1u) << q;
    const std::optional<std::vector<TokenPosition>> p = positions_of(hits[1], "run", "body");
    ASSERT_TRUE(p.has_value()) << q;
    EXPECT_EQ(*p, (std::vector<TokenPosition>{{0, 7}})) << q;
  }
  std::vector<Found> both = search(*index_, "fast run");
  ASSERT_EQ(both.size(), 3u);
  EXPECT_EQ(both[0].ref, "d1");
  EXPECT_EQ(matched_terms(both[0]).size(), 2u);
  ASSERT_NE(positions_of(both[0], "fast", "body"), std::nullopt);
  EXPECT_EQ(*positions_of(both[0], "fast", "body"), (std::vector<TokenPosition>{{8, 4}}));
  for (const Found& h : search(*index_, "-run")) EXPECT_TRUE(h.matches.empty());
}

TEST(QueryEvaluation, DocumentFrequencyCountsEveryField) {
  IndexPtr index = build(language("en"), {{"title", 1.0}, {"body", 1.0}},
                         {{"e1", {{"title", "run"}, {"body", "x"}}},
                          {"e2", {{"title", "y"}, {"body", "run run"}}},
                          {"e3", {{"title", "z"}, {"body", "w"}}}});
  for (std::string_view q : {"title:run", "run"}) {
    Query query = parse(*index, q);
    ASSERT_EQ(query.clauses.size(), 1u);
    ClauseTerms terms = clause_terms(query.clauses[0], *index->language());
    std::vector<ExpandedTerm> e = expand_clause_terms(*index, query.clauses[0], terms);
    ASSERT_EQ(e.size(), 1u) << q;
    EXPECT_EQ(index->inverted_index().term_text(e[0].term), "run");
    EXPECT_EQ(e[0].idf, inverse_document_frequency(2, 3)) << q;
  }
  EXPECT_EQ(listed(search(*index, "title:run")).size(), 1u);
  EXPECT_EQ(listed(search(*index, "run")).size(), 2u);
}

TEST(QueryEvaluation, AnIndexTermIsScoredOncePerClause) {
  // Under "zh" the clause 東京x東京 gives the search-time terms 東京, x, 東京.
  IndexPtr index =
      build(language("zh"), {{"body", 1.0}}, {{"a", {{"body", "東京"}}}, {"b", {{"body", "x"}}}});
  const double once = score_of(search(*index, "東京"), "a");
  EXPECT_EQ(score_of(search(*index, "東京x東京"), "a"), once);
  EXPECT_EQ(score_of(search(*index, "東京 東京"), "a"), once + once);
}

TEST(QueryEvaluation, ParameterFallbacksOfTheIndex) {
  // The builder stores k1 and b as given; only the search sanitizes them.
  auto index_with = [](double k1, double b) {
    SearchIndexBuilder builder(language_from_spec("en").language);
    builder.field("body", 1.0);
    builder.set_k1(k1);
    builder.set_b(b);
    const char* texts[] = {"run", "run run fast", "slow cars", "fast run a car"};
    for (int i = 0; i < 4; ++i) {
      builder.add_document(numbered("d", i), std::vector<std::string_view>{texts[i]}, 1.0);
    }
    return std::move(builder).build();
  };
  struct Case {
    double k1, b, want_k1, want_b;
  };
  const Case cases[] = {
      {kInf, 0.75, 1.2, 0.75}, {-1.0, 0.75, 1.2, 0.75}, {kNaN, 0.75, 1.2, 0.75},
      {1.2, 1.5, 1.2, 1.0},    {1.2, -0.2, 1.2, 0.0},   {1.2, kNaN, 1.2, 0.75},
  };
  for (const Case& c : cases) {
    Listed got = listed(search(*index_with(c.k1, c.b), "run car"));
    Listed want = listed(search(*index_with(c.want_k1, c.want_b), "run car"));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got, want) << c.k1 << " " << c.b;
  }
}

// ---------------------------------------------------------------------------
// Search-time terms

TEST(ClauseTerms, WildcardFoldings) {
  const std::string isik = "I\xC5\x9EIK*";  // IŞIK*
  struct Case {
    std::string code;
    std::string query;
    std::vector<std::string> terms;
    std::vector<std::optional<TermVariant>> variants;
  };
  const Case cases[] = {
      {"en,tr",
       isik,
       {"i\xC5\x9Fik*", "\xC4\xB1\xC5\x9F\xC4\xB1k*"},
       {TermVariant{0, 0}, TermVariant{0, 1}}},
      {"tr", isik, {"\xC4\xB1\xC5\x9F\xC4\xB1k*"}, {std::nullopt}},
      {"en", isik, {"i\xC5\x9Fik*"}, {std::nullopt}},
      // Both foldings agree: one term.
      {"en,tr", "KAR*", {"kar*"}, {std::nullopt}},
  };
  for (const Case& c : cases) {
    LanguageHandle language = language_from_spec(c.code).language;
    ParseResult r = parse_query(c.query, std::vector<std::string>{"body"},
                                language->separators(), *language);
    ASSERT_TRUE(std::holds_alternative<Query>(r));
    const Clause& clause = std::get<Query>(r).clauses.at(0);
    ASSERT_FALSE(clause.use_pipeline);
    ClauseTerms t = clause_terms(clause, *language);
    EXPECT_EQ(t.terms, c.terms) << c.code;
    EXPECT_EQ(t.variants, c.variants) << c.code;
    EXPECT_TRUE(t.constraints.empty());
  }
}

TEST(ClauseTerms, PipelineVariantsGroupTokensByStart) {
  auto at = [](std::string text, uint64_t start, uint64_t ordinal) {
    const uint64_t length = text.size();
    return Token::make(std::move(text), start, length, ordinal);
  };
  Token unplaced;
  unplaced.text = "u";
  const StubLanguage language = fixed_tokens_language(
      {at("a", 0, 0), at("b", 0, 1), at("c", 4, 2), unplaced, at("d", 4, 4), at("e", 9, 5),
       at("f", 0, 6)});
  Clause clause;
  clause.term = "whatever";
  ClauseTerms t = clause_terms(clause, language);
  EXPECT_EQ(t.terms, (std::vector<std::string>{"a", "b", "c", "u", "d", "e", "f"}));
  EXPECT_EQ(t.variants, (std::vector<std::optional<TermVariant>>{
                            TermVariant{0, 0}, TermVariant{0, 1}, TermVariant{1, 0}, std::nullopt,
                            TermVariant{1, 1}, TermVariant{2, 0}, TermVariant{0, 2}}));

  // Without "tr" in a code list no term has a variant.
  LanguageHandle en = language_from_spec("en").language;
  clause.term = "running fast";
  ClauseTerms plain = clause_terms(clause, *en);
  EXPECT_EQ(plain.terms, (std::vector<std::string>{"run", "fast"}));
  EXPECT_EQ(plain.variants, (std::vector<std::optional<TermVariant>>(2)));
}

// ---------------------------------------------------------------------------
// Variant groups

TEST(ScoreClause, AlternativesCountOncePerFieldAndGroup) {
  // k1 = 0 makes every part its idf rounded: 0.8 and 1.1 below.
  IndexPtr index = assemble({language_from_spec("xx").language, {"title", "body"}, {1.0, 1.0},
                             {{"r0", 1.0, {1, 1}}, {"r1", 1.0, {1, 1}}, {"r2", 1.0, {1, 1}}},
                             {{"a", 0, 0, 1, {{0, 1}}},
                              {"b", 0, 0, 1, {{2, 1}}},
                              {"a", 0, 1, 1, {{0, 1}}},
                              {"b", 1, 1, 1, {{0, 1}}},
                              {"c", 0, 2, 1, {{0, 1}}},
                              {"a", 0, 2, 1, {{3, 1}}}},
                             3, 0.0, 0.75});
  const InvertedIndex& inv = index->inverted_index();
  auto term = [&](std::string_view text, std::optional<TermVariant> v, double idf) {
    TermPostings p = *inv.lookup(text);
    return ExpandedTerm{v, p.id(), false, false, idf};
  };
  const std::vector<ExpandedTerm> terms = {term("a", TermVariant{0, 0}, 0.8),
                                           term("b", TermVariant{0, 1}, 1.1),
                                           term("c", std::nullopt, 0.5)};
  const ClauseFields fields{false, {0, 1}};
  SearchState state;
  PhraseCache cache;
  std::vector<DocId> docs;
  score_clause(*index, effective_bm25_params(0.0, 0.75), terms, lists_of(*index, terms, fields), 1.0, {},
               cache, nullptr, state, &docs);
  EXPECT_EQ(docs, (std::vector<DocId>{0, 1, 2}));
  ASSERT_EQ(state.scores.size(), 3u);
  EXPECT_EQ(state.scores[0].score, 1.1);        // both in title: the better one
  EXPECT_EQ(state.scores[1].score, 0.8 + 1.1);  // title and body: each counts
  EXPECT_EQ(state.scores[2].score, 0.5 + 0.8);  // no variant, then the group
  // Every scored posting is recorded, the one that did not count too.
  std::vector<Found> hits = found(list_scored_hits(index, state));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[2].ref, "r0");
  EXPECT_EQ(matched_terms(hits[2]).size(), 2u);
}

TEST(ListScoredHits, OrdersAsTheHitSortAndKeepsEveryScoreBit) {
  // The listing sorts ids (radix on score keys, or by comparison when a NaN
  // or a -0.0 is present); sorting the hits by score and reference must give
  // the same order and the same score bits. Few distinct scores make ties.
  constexpr double kNaNScore = std::numeric_limits<double>::quiet_NaN();
  for (size_t n : {5u, 21u, 300u}) {
    std::vector<Row> rows;
    for (size_t d = 0; d < n; ++d) rows.push_back({numbered("r", 1000 + d), 1.0, {1}});
    IndexPtr index = assemble({language_from_spec("xx").language, {"body"}, {1.0}, rows, {}, n});
    for (double odd : {1.5, -0.0, kNaNScore, kInf}) {
      std::mt19937 rng(static_cast<unsigned>(n));
      const double pool[] = {0.0, 0.25, 3.0, 3.0000000000000004, 1e300, odd};
      SearchState state;
      std::vector<Hit> expected;
      for (size_t d = 0; d < n; ++d) {
        const double score = pool[rng() % 6];
        state.scores.push_back(DocScore{static_cast<DocId>(d), kNoRecord, score});
        expected.push_back(Hit{index->document_ref(static_cast<DocId>(d)), {}, score});
      }
      sort_hits_by_score(expected);
      const std::vector<Hit> got = list_scored_hits(index, state).to_hits();
      ASSERT_EQ(got.size(), n);
      for (size_t k = 0; k < n; ++k) {
        EXPECT_EQ(got[k].ref, expected[k].ref) << n << " " << odd << " " << k;
        EXPECT_EQ(std::bit_cast<uint64_t>(got[k].score), std::bit_cast<uint64_t>(expected[k].score))
            << n << " " << odd << " " << k;
      }
    }
  }
}

TEST(ScoreClause, ManyListsScoreAsFewDo) {
  // One clause of 40 terms in two fields (beyond the merge's list limit)
  // against the same terms as four clauses of 10: each document receives the
  // same parts in the same order, so the sums agree to the bit. The
  // alternatives are the last terms, so their group bests come last in both.
  std::mt19937 rng(3);
  std::vector<Row> rows;
  for (int d = 0; d < 60; ++d) {
    rows.push_back({numbered("r", 100 + d), 0.5 + (rng() % 4), {1 + rng() % 9, 1 + rng() % 9}});
  }
  std::vector<Entry> entries;
  for (int t = 0; t < 40; ++t) {
    for (int d = 0; d < 60; ++d) {
      if (rng() % 3 != 0) continue;
      const uint32_t tf = 1 + rng() % 3;
      entries.push_back({numbered("t", 10 + t), static_cast<uint32_t>(rng() % 2),
                         static_cast<uint32_t>(d), tf, {{rng() % 50, 2}}});
    }
  }
  IndexPtr index =
      assemble({language("xx"), {"title", "body"}, {3.0, 1.0}, rows, entries, 60});
  std::vector<ExpandedTerm> terms;
  for (int t = 0; t < 40; ++t) {
    std::optional<TermPostings> p = index->inverted_index().lookup(numbered("t", 10 + t));
    if (!p) continue;
    std::optional<TermVariant> v;
    if (t >= 30) v = TermVariant{static_cast<uint32_t>(t % 3), static_cast<uint32_t>(t / 3)};
    terms.push_back(ExpandedTerm{v, p->id(), false, false, 0.1 * (1 + t % 7)});
  }
  const ClauseFields fields{false, {0, 1}};
  const Bm25Params params = effective_bm25_params(1.2, 0.75);
  PhraseCache cache;
  ASSERT_EQ(terms.size(), 40u);
  SearchState whole, quarters;
  std::vector<DocId> whole_docs, quarter_docs;
  score_clause(*index, params, terms, lists_of(*index, terms, fields), 1.5, {}, cache, nullptr, whole,
               &whole_docs);
  const std::span<const ExpandedTerm> all(terms);
  for (size_t q = 0; q < 4; ++q) {
    const std::span<const ExpandedTerm> quarter = all.subspan(10 * q, 10);
    score_clause(*index, params, quarter, lists_of(*index, quarter, fields), 1.5, {}, cache, nullptr,
                 quarters, q == 0 ? &quarter_docs : nullptr);
  }
  order_scores(whole);
  order_scores(quarters);
  ASSERT_EQ(whole.scores.size(), quarters.scores.size());
  for (size_t i = 0; i < whole.scores.size(); ++i) {
    EXPECT_EQ(whole.scores[i].doc, quarters.scores[i].doc);
    EXPECT_EQ(whole.scores[i].score, quarters.scores[i].score) << i;
  }
  EXPECT_EQ(whole_docs.size(), whole.scores.size());
  // Both ways pass over documents outside an allowed set, and the others
  // keep their scores to the bit.
  std::vector<DocId> allowed;
  std::map<DocId, double> whole_score;
  for (const DocScore& e : whole.scores) {
    whole_score[e.doc] = e.score;
    if (e.doc % 3 == 1) allowed.push_back(e.doc);
  }
  ASSERT_FALSE(allowed.empty());
  SearchState kept_whole, kept_quarters;
  score_clause(*index, params, terms, lists_of(*index, terms, fields), 1.5, {}, cache, &allowed,
               kept_whole, nullptr);
  for (size_t q = 0; q < 4; ++q) {
    const std::span<const ExpandedTerm> quarter = all.subspan(10 * q, 10);
    score_clause(*index, params, quarter, lists_of(*index, quarter, fields), 1.5, {}, cache, &allowed,
                 kept_quarters, nullptr);
  }
  order_scores(kept_whole);
  order_scores(kept_quarters);
  for (const SearchState* kept : {&kept_whole, &kept_quarters}) {
    ASSERT_EQ(kept->scores.size(), allowed.size());
    for (size_t i = 0; i < allowed.size(); ++i) {
      EXPECT_EQ(kept->scores[i].doc, allowed[i]);
      EXPECT_EQ(kept->scores[i].score, whole_score[allowed[i]]) << i;
    }
  }
  std::vector<Found> a = found(list_scored_hits(index, whole));
  std::vector<Found> b = found(list_scored_hits(index, quarters));
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].ref, b[i].ref);
    const std::vector<std::string> terms = matched_terms(a[i]);
    ASSERT_EQ(terms, matched_terms(b[i]));
    for (const std::string& term : terms) {
      EXPECT_EQ(fields_of(a[i], term).size(), fields_of(b[i], term).size());
    }
  }
  // The same documents are prohibited whatever the number of lists.
  std::vector<DocId> reached = clause_documents(*index, lists_of(*index, terms, fields));
  EXPECT_EQ(reached, whole_docs);
  std::vector<DocId> first_quarter = clause_documents(*index, lists_of(*index, all.first(10), fields));
  EXPECT_EQ(first_quarter, quarter_docs);
}

TEST(QueryEvaluation, TurkishFoldingsScoreTheBetterAlternative) {
  // Index terms: "xi" (default folding), "xı" (Turkish), and "iı", which
  // both foldings of the wildcard "*I*" reach.
  const std::string xi = "xi", xdotless = "x\xC4\xB1", both = "i\xC4\xB1";
  IndexPtr index = assemble({plain_turkish_list_language(), {"body"}, {1.0},
                             {{"r0", 1.0, {2}}, {"r1", 1.0, {1}}, {"r2", 1.0, {1}}},
                             {{xi, 0, 0, 1, {{0, 2}}},
                              {xdotless, 0, 0, 1, {{3, 2}}},
                              {xdotless, 0, 2, 1, {{0, 2}}},
                              {both, 0, 1, 1, {{0, 2}}}},
                             3});
  std::vector<Found> wild = search(*index, "*I*");
  ASSERT_EQ(wild.size(), 3u);
  const double part_xi = score_of(search(*index, xi), "r0");
  const double part_xdotless = score_of(search(*index, xdotless), "r0");
  ASSERT_GT(part_xi, part_xdotless);  // rarer
  EXPECT_EQ(score_of(wild, "r0"), part_xi);
  EXPECT_EQ(score_of(wild, "r1"), score_of(search(*index, both), "r1"));
  // The alternative that did not count is still recorded.
  for (const Found& h : wild) {
    if (h.ref == "r0") {
      EXPECT_EQ(matched_terms(h).size(), 2u);
    }
  }
}

// ---------------------------------------------------------------------------
// Boosts, zero parts and match recording. Four documents of body length 1;
// "x" in r0 and r1 (idf ln 2, contributing 0.693).

class TinyCorpus : public ::testing::Test {
 protected:
  IndexPtr make(double doc_boost, double field_boost, bool positions = true) {
    std::vector<TokenPosition> p = positions ? std::vector<TokenPosition>{{0, 1}}
                                             : std::vector<TokenPosition>{};
    return assemble({language_from_spec("xx").language, {"body"}, {field_boost},
                     {{"r0", doc_boost, {1}}, {"r1", 1.0, {1}}, {"r2", 1.0, {1}}, {"r3", 1.0, {1}}},
                     {{"x", 0, 0, 1, p}, {"x", 0, 1, 1, p}, {"y", 0, 2, 1, p}}, 4});
  }
};

TEST_F(TinyCorpus, ClauseBoostMultipliesTheRoundedPart) {
  IndexPtr index = make(1.0, 1.0);
  struct Case {
    std::string query;
    double expected;
  };
  const Case cases[] = {
      {"x", 0.693}, {"x^2", 1.386}, {"x^1.5", 1.0394999999999999}, {"x^0", 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listed(search(*index, c.query)), (Listed{{"r0", c.expected}, {"r1", c.expected}}))
        << c.query;
  }
}

TEST_F(TinyCorpus, ZeroPartsStillMakeHitsWithMatches) {
  for (const auto& [doc_boost, field_boost] :
       std::vector<std::pair<double, double>>{{0.0, 1.0}, {1.0, 0.0}}) {
    std::vector<Found> hits = search(*make(doc_boost, field_boost), "x");
    ASSERT_EQ(hits.size(), 2u);
    const Found& r0 = hits[field_boost == 0.0 ? 0 : 1];
    EXPECT_EQ(r0.ref, "r0");
    EXPECT_EQ(r0.score, 0.0);
    ASSERT_NE(positions_of(r0, "x", "body"), std::nullopt);
    EXPECT_EQ(*positions_of(r0, "x", "body"), (std::vector<TokenPosition>{{0, 1}}));
  }
}

TEST_F(TinyCorpus, PostingsWithoutPositionsRecordEmptyLists) {
  std::vector<Found> hits = search(*make(1.0, 1.0, false), "x y");
  ASSERT_EQ(hits.size(), 3u);
  for (const Found& h : hits) {
    ASSERT_EQ(matched_terms(h).size(), 1u);
    ASSERT_EQ(h.matches.size(), 1u);
    EXPECT_EQ(h.matches[0].field, "body");
    EXPECT_TRUE(h.matches[0].positions.empty());
  }
}

TEST(QueryEvaluation, LoadedPositionsAreSortedAndUnique) {
  IndexPtr index = assemble({language_from_spec("xx").language, {"body"}, {1.0},
                             {{"r0", 1.0, {3}}},
                             {{"x", 0, 0, 3, {{5, 2}, {1, 3}, {5, 2}}}}, 1});
  std::vector<Found> hits = search(*index, "x x");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(*positions_of(hits[0], "x", "body"), (std::vector<TokenPosition>{{1, 3}, {5, 2}}));
}

// The hits of one search share one block of matches, which holds the index:
// once the last other holder lets go, the hits keep the index alive, read
// their own matches, and free it when they go.
TEST(QueryEvaluation, HitsKeepTheirIndexAliveUntilTheyGo) {
  RankedHits kept;
  std::weak_ptr<const SearchIndex> watched;
  {
    IndexPtr index = assemble({language_from_spec("xx").language, {"body", "title"}, {1.0, 1.0},
                               {{"r0", 1.0, {3, 1}}, {"r1", 1.0, {2, 1}}},
                               {{"x", 0, 0, 1, {{2, 1}}},
                                {"x", 0, 1, 1, {{0, 1}}},
                                {"y", 1, 1, 1, {{0, 1}}}},
                               1});
    watched = index;
    kept = ranked(*index, "x y");
    ASSERT_EQ(watched.use_count(), 2);  // the test's pointer and the hits' block
  }
  ASSERT_EQ(watched.use_count(), 1);
  const std::vector<Found> hits = found(kept);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].ref, "r1");
  const std::vector<std::string> m1 = matched_terms(hits[0]);
  ASSERT_EQ(m1.size(), 2u);
  EXPECT_EQ(m1[0], "x");
  EXPECT_EQ(m1[1], "y");
  EXPECT_EQ(fields_of(hits[0], "y")[0], "title");
  EXPECT_EQ(*positions_of(hits[1], "x", "body"), (std::vector<TokenPosition>{{2, 1}}));
  EXPECT_EQ(matched_terms(hits[1]).size(), 1u);
  kept = RankedHits{};
  EXPECT_TRUE(watched.expired());
}

// ---------------------------------------------------------------------------
// Ordering of many hits, NaN scores

TEST(QueryEvaluation, RequiredClausesOnlyFilterTheOptionalScores) {
  // Long lists with sparse required terms: the scoring skips far ahead in
  // the long list, over short and long gaps, and must score what it lands on
  // exactly as a search without the filter does.
  std::vector<StagedDocument> docs;
  for (int i = 0; i < 3000; ++i) {
    std::string body = i % 3 ? "common word" : "word";
    if (i % 97 == 0 || i % 1000 < 3) body += " rare";
    if (i % 5 == 0) body += " common";
    if (i % 2 == 0) body += " other";
    docs.push_back({numbered("d", 10000 + i), {{"body", body}, {"title", i % 4 ? "common" : "x"}}});
  }
  IndexPtr index = build(language("xx"), {{"title", 2.0}, {"body", 1.0}}, docs);
  std::set<std::string> rare_refs;
  for (const Found& h : search(*index, "rare")) rare_refs.emplace(h.ref);
  ASSERT_EQ(rare_refs.size(), 39u);
  // Parts are summed in clause order, so each filtered query is held against
  // the unfiltered query of the same order.
  for (auto [optional, filtered] : {std::pair{"common rare", "common +rare"},
                                    std::pair{"rare common", "+rare common"}}) {
    Listed expected;
    for (const auto& hit : listed(search(*index, optional))) {
      if (rare_refs.count(hit.first)) expected.push_back(hit);
    }
    EXPECT_EQ(listed(search(*index, filtered)), expected) << filtered;
  }
  // Two required clauses: the documents holding both, whatever the order.
  std::set<std::string> both;
  for (const Found& h : search(*index, "+other common +rare")) both.emplace(h.ref);
  std::set<std::string> even;
  for (const std::string& ref : rare_refs) {
    if (std::stoi(ref.substr(1)) % 2 == 0) even.insert(ref);
  }
  EXPECT_EQ(both, even);
}

TEST(QueryEvaluation, ManyEqualScoresListByReference) {
  std::vector<Row> rows;
  std::vector<Entry> entries;
  for (int i = 0; i < 25; ++i) {
    // Ids follow the references; the row order given does not matter.
    rows.push_back({numbered("k", 74 - i), 1.0, {1}});
    entries.push_back({"t", 0, static_cast<uint32_t>(i), 1, {{0, 1}}});
  }
  IndexPtr index = assemble({language("xx"), {"body"}, {1.0}, rows, entries, 50});
  std::vector<Found> hits = search(*index, "t");
  ASSERT_EQ(hits.size(), 25u);
  for (size_t i = 0; i < hits.size(); ++i) {
    EXPECT_EQ(hits[i].ref, numbered("k", 50 + i));
    EXPECT_EQ(hits[i].score, hits[0].score);
  }
}

TEST(QueryEvaluation, ManyHitsListInTheOrderOfSortHitsByScore) {
  // Mixed term frequencies, lengths and boosts give distinct scores, ties,
  // zeros (boost 0) and infinities (huge boosts) among hundreds of hits.
  std::vector<Row> rows;
  std::vector<Entry> entries;
  for (int i = 0; i < 600; ++i) {
    const double boost = i % 11 == 0 ? 0.0 : i % 13 == 0 ? 1e308 : 1.0 + i % 3;
    const uint32_t length = 1 + static_cast<uint32_t>(i % 7);
    rows.push_back({numbered("d", 1000 - i), boost, {length}});
    std::vector<TokenPosition> positions;
    for (uint32_t p = 0; p < 1 + static_cast<uint32_t>(i % 4) && p < length; ++p) {
      positions.push_back({p, 1});
    }
    entries.push_back({"t", 0, static_cast<uint32_t>(i),
                       static_cast<uint32_t>(positions.size()), positions});
  }
  IndexPtr index =
      assemble({language_from_spec("xx").language, {"body"}, {1e10}, rows, entries, 1200});
  std::vector<Found> hits = search(*index, "t");
  ASSERT_EQ(hits.size(), 600u);
  std::vector<Hit> expected;
  for (const Found& h : hits) expected.push_back(Hit{h.ref, {}, h.score});
  std::reverse(expected.begin(), expected.end());
  sort_hits_by_score(expected);
  for (size_t i = 0; i < hits.size(); ++i) {
    ASSERT_EQ(hits[i].ref, expected[i].ref) << i;
  }
  EXPECT_TRUE(std::isinf(hits[0].score));
  EXPECT_EQ(hits.back().score, 0.0);
}

TEST(QueryEvaluation, HugeBoostsGiveNoNaNAndEveryHitOnce) {
  // Half the parts are beyond the range of a double (infinite); a clause
  // boost of 0 makes them 0, not NaN.
  std::vector<Row> rows;
  std::vector<Entry> entries;
  for (int i = 0; i < 30; ++i) {
    rows.push_back({numbered("n", 10 + i), i % 2 ? 1e10 : 1.0, {1}});
    entries.push_back({"t", 0, static_cast<uint32_t>(i), 1, {{0, 1}}});
  }
  IndexPtr index =
      assemble({language_from_spec("xx").language, {"body"}, {1e300}, rows, entries, 60});
  for (auto [q, infinite] : {std::pair{"t^0", 0}, std::pair{"t^0 t", 15}}) {
    std::vector<Found> hits = search(*index, q);
    ASSERT_EQ(hits.size(), 30u) << q;
    std::vector<std::string> refs;
    int nans = 0;
    int infinities = 0;
    for (const Found& h : hits) {
      refs.emplace_back(h.ref);
      nans += std::isnan(h.score);
      infinities += std::isinf(h.score);
    }
    EXPECT_EQ(nans, 0) << q;
    EXPECT_EQ(infinities, infinite) << q;
    std::sort(refs.begin(), refs.end());
    EXPECT_EQ(std::unique(refs.begin(), refs.end()), refs.end()) << q;
  }
}

TEST(QueryEvaluation, UnscoredListingIncludesDocumentsWithoutFieldLengths) {
  // A document added while no field was declared has a boost only.
  SearchIndexBuilder builder(language_from_spec("en").language);
  builder.add_document("bare", {}, 1.0);
  builder.field("body", 1.0);
  builder.add_document("a", std::vector<std::string_view>{"fast"}, 1.0);
  IndexPtr index = std::move(builder).build();
  EXPECT_EQ(listed(search(*index, "-slow")), (Listed{{"a", 0.0}, {"bare", 0.0}}));
  EXPECT_EQ(listed(search(*index, "-fast")), (Listed{{"bare", 0.0}}));
}

// ---------------------------------------------------------------------------
// Work that cannot reach a hit, and memory beyond the bound.

// Equal hits, scores to the bit.
void expect_same_hits(const std::vector<Found>& a, const std::vector<Found>& b,
                      std::string_view what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].ref, b[i].ref) << what;
    EXPECT_EQ(std::bit_cast<uint64_t>(a[i].score), std::bit_cast<uint64_t>(b[i].score)) << what;
    ASSERT_EQ(a[i].matches.size(), b[i].matches.size()) << what;
    for (size_t m = 0; m < a[i].matches.size(); ++m) {
      EXPECT_EQ(a[i].matches[m].term, b[i].matches[m].term) << what;
      EXPECT_EQ(a[i].matches[m].positions, b[i].matches[m].positions) << what;
    }
  }
}

// A clause given again adds its parts again without reading its lists; the
// same clause restricted to the only field is read again. Both ways give
// the same scores, bit for bit, whatever comes between the two.
TEST(QueryEvaluation, ARepeatedClauseAddsItsPartsAgainInOrder) {
  struct Case {
    const char* language;
    const char* repeated;
    const char* read_again;
  };
  const Case cases[] = {
      {"en", "whale sea whale", "whale sea body:whale"},
      {"en", "+whale sea^2 whale sea^2 w*", "+whale sea^2 whale body:sea^2 w*"},
      {"en", "wha* -ship wha* s*~1 wha*", "wha* -ship body:wha* s*~1 body:wha*"},
      {"tr,en", "*I* sea *I* see", "*I* sea body:*I* see"},
      {"tr,en", "Işık whale Işık", "Işık whale body:Işık"},
      {"zh", "北京大学 大学 北京大学", "北京大学 大学 body:北京大学"},
  };
  const std::vector<std::string> texts = {
      "whale sea whale ship", "sea sea waves", "whale", "ship whale sea swan",
      "IŞIK ışık sea Işık whale", "北京大学 北京 大学", "大学 北京大学 sea", "seas see sea",
  };
  for (const Case& c : cases) {
    std::vector<StagedDocument> docs;
    for (size_t i = 0; i < texts.size(); ++i) {
      docs.push_back({"d" + std::to_string(i), {{"body", texts[i]}}, 1.0 + 0.25 * i});
    }
    IndexPtr index = build(language(c.language), {{"body", 1.0}}, docs);
    const std::vector<Found> repeated = search(*index, c.repeated);
    EXPECT_FALSE(repeated.empty()) << c.repeated;
    expect_same_hits(repeated, search(*index, c.read_again), c.repeated);
  }
}

// Clauses that name fields for terms an earlier such clause expanded take
// their lists from the expansion's lists by field instead of looking each
// term up: a clause after one on a field that holds nothing finds what it
// finds first, bit for bit, for one field or several (in the clause's
// order within a term) and for alternative foldings.
TEST(QueryEvaluation, ClausesNamingFieldsTakeTheListsOfEarlierOnes) {
  struct Case {
    const char* language;
    const char* term;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"en", "wh*", {"title"}},
      {"en", "wh*", {"note", "title"}},
      {"en", "s*", {"body", "note", "title"}},
      {"en", "whale", {"body"}},
      {"tr,en", "*I*", {"title", "body"}},
  };
  const char* const texts[][3] = {
      {"whale sea", "whales ship", "sea"},          {"whale ship", "whale whale", "wharf whale"},
      {"IŞIK whale", "ışık sea", "Işık"},           {"sea swan", "", "whale sea sea"},
      {"wheel", "sea whale wheel", "ship seas"},
  };
  for (const Case& c : cases) {
    std::vector<StagedDocument> docs;
    for (int i = 0; i < 200; ++i) {
      const auto& t = texts[i % 5];
      docs.push_back({numbered("d", i),
                      {{"title", t[0]}, {"body", t[1]}, {"note", t[2]}},
                      1.0 + 0.37 * i});
    }
    IndexPtr index = build(language(c.language),
                           {{"title", 10.0}, {"body", 1.0}, {"note", 2.0}, {"empty", 1.0}}, docs);
    auto clause = [&](std::vector<std::string> fields, double boost) {
      Clause out;
      out.term = c.term;
      out.fields = std::move(fields);
      out.boost = boost;
      return out;
    };
    Query alone;
    alone.clause(clause(c.fields, 1.5));
    Query after;
    after.clause(clause({"empty"}, 1.0));
    after.clause(clause(c.fields, 1.5));
    // A third clause of the same terms takes its lists by field too.
    Query third = after;
    third.clause(clause({c.fields.back()}, 2.0));
    Query third_alone = alone;
    third_alone.clause(clause({c.fields.back()}, 2.0));
    auto hits = [&](const Query& q) {
      auto searched = search_ranked(index, q);
      EXPECT_TRUE(std::holds_alternative<RankedHits>(searched)) << c.term;
      return std::holds_alternative<RankedHits>(searched)
                 ? found(std::get<RankedHits>(searched))
                 : std::vector<Found>{};
    };
    const std::vector<Found> expected = hits(alone);
    EXPECT_FALSE(expected.empty()) << c.term;
    expect_same_hits(hits(after), expected, c.term);
    expect_same_hits(hits(third), hits(third_alone), c.term);
  }
}

// Clauses that read a list an earlier clause read add their parts from the
// parts it kept, each with its own boost and phrase factor: the scores are
// those of reading the lists again, bit for bit. A clause of one part a
// document scores what it adds, so each hit's score is the sum, in the
// query's order, of its scores in the clauses searched alone (the first
// clause may add several parts), and its matches are theirs.
TEST(QueryEvaluation, ClausesReadingAListAgainAddThePartsKeptOfIt) {
  struct Case {
    const char* language;
    std::vector<const char*> clauses;
  };
  const Case cases[] = {
      {"en", {"whale^2", "sea", "whale^3", "whale"}},
      {"en", {"+sea", "whale^0.5", "-ship", "whale^1.5"}},
      // Every posting of the list is passed over: its kept parts are empty.
      {"en", {"-whale", "whale^2", "sea", "whale^3"}},
      {"zh", {"北京大学", "大学^2", "北京^3", "大学"}},
  };
  const char* const texts[] = {"whale sea", "whale whale ship", "sea 北京大学 whale",
                               "北京 大学 whale sea sea", "大学北京 whale"};
  for (const Case& c : cases) {
    std::vector<StagedDocument> docs;
    for (int i = 0; i < 60; ++i) {
      docs.push_back({numbered("d", i), {{"body", texts[i % 5]}}, 1.0 + 0.125 * (i % 7)});
    }
    IndexPtr index = build(language(c.language), {{"body", 1.0}}, docs);
    std::string query;
    std::map<std::string, double> sums;
    std::map<std::string, std::vector<FoundMatch>> matches;
    std::optional<std::set<std::string>> required;
    std::set<std::string> prohibited;
    for (const char* clause : c.clauses) {
      query += std::string(query.empty() ? "" : " ") + clause;
      std::set<std::string> refs;
      for (const Found& h : search(*index, clause[0] == '-' || clause[0] == '+' ? clause + 1 : clause)) {
        refs.insert(h.ref);
        if (clause[0] == '-') continue;
        sums[h.ref] += h.score;
        for (const FoundMatch& m : h.matches) {
          auto& kept = matches[h.ref];
          if (std::find(kept.begin(), kept.end(), m) == kept.end()) kept.push_back(m);
        }
      }
      if (clause[0] == '-') prohibited.insert(refs.begin(), refs.end());
      if (clause[0] == '+') required = refs;
    }
    const std::vector<Found> hits = search(*index, query);
    size_t expected = 0;
    for (const auto& [ref, sum] : sums) {
      expected += !prohibited.contains(ref) && (!required || required->contains(ref));
    }
    ASSERT_EQ(hits.size(), expected) << query;
    for (const Found& h : hits) {
      EXPECT_EQ(std::bit_cast<uint64_t>(h.score), std::bit_cast<uint64_t>(sums[h.ref]))
          << query << " " << h.ref;
      std::vector<FoundMatch> got = h.matches;
      std::vector<FoundMatch>& want = matches[h.ref];
      auto order = [](const FoundMatch& a, const FoundMatch& b) {
        return std::tie(a.term, a.field) < std::tie(b.term, b.field);
      };
      std::sort(got.begin(), got.end(), order);
      std::sort(want.begin(), want.end(), order);
      EXPECT_EQ(got, want) << query << " " << h.ref;
    }
  }
}

// A prohibited document, or one outside a required clause, is never scored:
// the only match records kept are those of the hits.
TEST(QueryEvaluation, DocumentsThatCannotBeHitsAreNotRecorded) {
  IndexPtr index = build(english(), {{"body", 1.0}},
                         {{"d0", {{"body", "whale ship"}}},
                          {"d1", {{"body", "whale"}}},
                          {"d2", {{"body", "whale ship sea"}}},
                          {"d3", {{"body", "sea"}}}});
  struct Case {
    const char* query;
    size_t hits;
    size_t records;
  };
  const Case cases[] = {
      {"whale -ship", 1, 1},   {"whale sea -ship", 2, 2}, {"+whale sea -ship", 1, 1},
      {"+sea whale -d*", 2, 3}, {"* -*", 0, 0},          {"+ship * -sea", 1, 2},
  };
  for (const Case& c : cases) {
    const RankedHits hits = ranked(*index, c.query);
    EXPECT_EQ(hits.ranked.size(), c.hits) << c.query;
    EXPECT_EQ(hits.block ? hits.block->records.size() : 0u, c.records) << c.query;
  }
}

// 2,000 documents that each hold 300 words once: a wildcard over them
// records more than the index takes in memory.
IndexPtr many_postings_index(std::string_view code, std::string_view prefix) {
  std::string text(prefix);
  for (int t = 0; t < 300; ++t) text += " t" + std::to_string(t);
  std::vector<StagedDocument> docs;
  for (int i = 0; i < 2000; ++i) docs.push_back({numbered("d", i), {{"body", text}}, 1.0});
  return build(language(code), {{"body", 1.0}}, docs);
}

// A search known to finish before it scores keeps every record, past the
// memory limit: they are its results.
TEST(QueryEvaluation, RecordsBeyondTheMemoryLimitAreKeptByASearchSureToFinish) {
  IndexPtr index = many_postings_index("en", "x");
  ASSERT_LT(index->memory_bytes(), 2000 * 300 * sizeof(MatchRecord));
  const RankedHits hits = ranked(*index, "t*");
  ASSERT_EQ(hits.ranked.size(), 2000u);
  EXPECT_EQ(hits.block->records.size(), 2000u * 300);
  const std::vector<Found> all = found(hits);
  EXPECT_EQ(all.front().matches.size(), 300u);
  EXPECT_EQ(all.back().matches.size(), 300u);
}

// A search that may still be refused (its phrase checks are not known
// before it verifies) holds its records as spare memory; past what the
// meter spares they are dropped and made once the scores are final, with
// the matches that recording them as they came gives.
TEST(QueryEvaluation, DroppedRecordsAreMadeOnceTheScoresAreFinal) {
  IndexPtr index = many_postings_index("zh", "中文字");
  const std::vector<Found> together = search(*index, "中文字 t*");
  const std::vector<Found> phrase = search(*index, "中文字");
  const std::vector<Found> star = search(*index, "t*");
  ASSERT_EQ(together.size(), 2000u);
  ASSERT_EQ(phrase.size(), 2000u);
  ASSERT_EQ(star.size(), 2000u);
  const RankedHits hits = ranked(*index, "中文字 t*");
  EXPECT_TRUE(hits.records_remade);
  EXPECT_FALSE(ranked(*index, "t*").records_remade);
  EXPECT_EQ(hits.block->records.size(), 2000u * 302);
  for (size_t i : {size_t{0}, size_t{999}, size_t{1999}}) {
    std::vector<FoundMatch> expected = phrase[i].matches;
    for (const Found& s : star) {
      if (s.ref == together[i].ref) {
        expected.insert(expected.end(), s.matches.begin(), s.matches.end());
      }
    }
    std::vector<FoundMatch> matches = together[i].matches;
    auto order = [](const FoundMatch& a, const FoundMatch& b) {
      return std::tie(a.term, a.field) < std::tie(b.term, b.field);
    };
    std::sort(expected.begin(), expected.end(), order);
    std::sort(matches.begin(), matches.end(), order);
    EXPECT_EQ(matches, expected) << together[i].ref;
  }
}

// A search that would hold more memory than twice what its index takes (or
// 300 bytes a query character) is refused before it allocates it.
TEST(QueryEvaluation, MemoryBeyondTheBoundIsRefused) {
  std::string run;
  for (uint32_t i = 0; i < 3000; ++i) utf8_append(run, 0x4E00 + (i * 7919) % 20000);
  auto run_in_fields = [&](size_t fields) {
    std::vector<FieldDecl> decls;
    StagedDocument doc{"d", {}, 1.0};
    for (size_t f = 0; f < fields; ++f) {
      decls.push_back({"f" + std::to_string(f), 1.0});
      doc.field_texts.emplace("f" + std::to_string(f), run);
    }
    return build(language("zh"), std::move(decls), {doc});
  };
  // Every (term, field) list of the run is read at once.
  IndexPtr many = run_in_fields(60);
  auto searched = search_ranked(many, parse(*many, run));
  ASSERT_TRUE(std::holds_alternative<QueryCostError>(searched));
  EXPECT_EQ(std::get<QueryCostError>(searched).message.rfind("query would hold at least ", 0), 0u)
      << std::get<QueryCostError>(searched).message;
  IndexPtr one = run_in_fields(1);
  EXPECT_EQ(ranked(*one, run).ranked.size(), 1u);
}

// Listing every term of an index holds a few tens of bytes a term beyond
// the results: the expanded terms at their count, not grown by doubling,
// and the walk's own text. 33,000 terms lie just past a doubling.
TEST(QueryEvaluation, ListingTermsHoldsAFewTensOfBytesATerm) {
  SKIP_WHERE_STEPS_ARE_NOT_COUNTED();
  std::mt19937 rng(20261217);
  std::set<std::string> words;
  while (words.size() < 33000) {
    std::string w;
    for (int i = 0; i < 7; ++i) w += "bcdfghjkmnpqrtvwxz"[rng() % 18];
    words.insert(w);
  }
  std::string text;
  for (const std::string& w : words) text += w + " ";
  IndexPtr index = build(english(), {{"body", 1.0}}, {{"d", {{"body", text}}, 1.0}});
  ASSERT_EQ(index->term_count(), words.size());
  for (const char* query : {"*", "+* bcd*", "*k*"}) {
    const SearchSteps s = count_search_steps(*index, query);
    ASSERT_EQ(s.hits, 1u) << query << ": " << s.describe();
    EXPECT_LE(s.beyond_results(), 48 * words.size() + (256 << 10)) << query << ": " << s.describe();
  }
}

}  // namespace
}  // namespace tesk
