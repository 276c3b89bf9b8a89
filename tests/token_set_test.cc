// Tests of the term trie (exact, wildcard and edit-distance lookups, with a
// brute-force cross-check on random vocabularies), wildcard patterns, the
// stemming of wildcard terms and `expand_query_term`.
#include "token_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "languages/language.h"
#include "step_count.h"
#include "step_counting.h"
#include "stub_language.h"
#include "utf8.h"
#include "work_meter.h"

namespace tesk {
namespace {

// Stems by dropping a trailing "ning" ("running" -> "run"), so the tests
// see exactly where the stemmer is applied.
StubLanguage ning_stemming_language() {
  StubLanguage language("fake");
  language.set_stemmer([](std::string& word) {
    if (word.size() > 4 && word.ends_with("ning")) word.resize(word.size() - 4);
  });
  return language;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TokenSet make_set(std::vector<std::string> terms) {
  std::sort(terms.begin(), terms.end());
  return TokenSet::from_sorted_terms(terms);
}

std::vector<char32_t> chars(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) out.push_back(utf8_next(s, i));
  return out;
}

// Restricted Damerau-Levenshtein (optimal string alignment), full matrix.
uint64_t osa_distance(std::string_view a_text, std::string_view b_text) {
  const std::vector<char32_t> a = chars(a_text), b = chars(b_text);
  std::vector<std::vector<uint64_t>> d(a.size() + 1, std::vector<uint64_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                          d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// A trie as the set of its terms' prefixes, each with its children.
struct PrefixTrie {
  std::set<std::string> finals;
  std::map<std::string, std::vector<std::string>> children;  // ascending

  explicit PrefixTrie(const std::vector<std::string>& terms) : finals(terms.begin(), terms.end()) {
    std::set<std::string> nodes;
    for (const std::string& t : terms) {
      for (size_t i = 0; i < t.size();) {
        utf8_next(t, i);
        nodes.insert(t.substr(0, i));
      }
    }
    for (const std::string& node : nodes) {
      size_t parent = node.size() - 1;
      while ((node[parent] & 0xC0) == 0x80) --parent;
      children[node.substr(0, parent)].push_back(node);
    }
  }
  // Every prefix but a whole term has children.
  bool has(const std::string& prefix) const {
    return finals.count(prefix) != 0 || children.count(prefix) != 0;
  }
};

// The terms `text` matches, in the order the wildcard lookup lists them
// (a clause's scores add up in it): states (prefix, pattern index) taken
// depth first off a stack, a marker pushing its own prefix at the next
// index and then each child, a literal its one child; with two or more
// markers a state is taken once.
std::vector<std::string> wildcard_walk_order(const PrefixTrie& trie, std::string_view text) {
  const WildcardPattern pattern = build_wildcard_pattern(text);
  const bool once = std::count(pattern.begin(), pattern.end(), ANY_RUN) >= 2;
  std::set<std::pair<std::string, size_t>> taken;
  std::vector<std::pair<std::string, size_t>> stack{{"", 0}};
  std::vector<std::string> out;
  while (!stack.empty()) {
    const auto [prefix, index] = stack.back();
    stack.pop_back();
    if (once && !taken.insert({prefix, index}).second) continue;
    if (index == pattern.size()) {
      if (trie.finals.count(prefix)) out.push_back(prefix);
    } else if (pattern[index] != ANY_RUN) {
      std::string next = prefix;
      utf8_append(next, pattern[index]);
      if (trie.has(next)) stack.push_back({next, index + 1});
    } else {
      stack.push_back({prefix, index + 1});
      const auto it = trie.children.find(prefix);
      if (it == trie.children.end()) continue;
      for (const std::string& c : it->second) stack.push_back({c, index});
    }
  }
  return out;
}

// Whether `term` matches `pattern`, by recursion over both.
bool glob_matches(const WildcardPattern& p, size_t i, const std::vector<char32_t>& t, size_t j) {
  if (i == p.size()) return j == t.size();
  if (p[i] == ANY_RUN) {
    for (size_t k = j; k <= t.size(); ++k) {
      if (glob_matches(p, i + 1, t, k)) return true;
    }
    return false;
  }
  return j < t.size() && t[j] == p[i] && glob_matches(p, i + 1, t, j + 1);
}

TEST(TokenSetTest, EmptySetFindsNothing) {
  for (const TokenSet& set : {TokenSet(), TokenSet::from_sorted_terms(std::vector<std::string>{})}) {
    EXPECT_EQ(set.node_count(), 1u);
    EXPECT_TRUE(set.lookup_exact("").empty());
    EXPECT_TRUE(set.lookup_exact("a").empty());
    EXPECT_TRUE(set.lookup_wildcard("*").empty());
    EXPECT_TRUE(set.lookup_edit_distance("a", 3).empty());
  }
}

TEST(TokenSetTest, ExactLookup) {
  const TokenSet set = make_set({"a", "ab", "abc", "b", "ba", "xy", "é", "éa", "日本"});
  struct Case {
    const char* text;
    bool found;
  } cases[] = {{"ab", true},  {"abc", true}, {"é", true},   {"日本", true}, {"", false},
               {"x", false},  {"abcd", false}, {"日", false}, {"e", false}};
  for (const Case& c : cases) {
    std::vector<std::string> expected;
    if (c.found) expected.push_back(c.text);
    EXPECT_EQ(set.lookup_exact(c.text), expected) << c.text;
  }
  // The empty term makes the root final.
  EXPECT_EQ(make_set({"", "a"}).lookup_exact(""), std::vector<std::string>{""});
}

TEST(TokenSetTest, InputOrderAndRepeatsDoNotChangeTheSet) {
  const std::vector<std::string> shuffled = {"ba", "abc", "b", "ab", "ba", "a", "éa", "é"};
  const TokenSet from_shuffled = TokenSet::from_sorted_terms(shuffled);
  const TokenSet from_sorted = make_set({"a", "ab", "abc", "b", "ba", "é", "éa"});
  EXPECT_EQ(from_shuffled.node_count(), from_sorted.node_count());
  EXPECT_EQ(sorted(from_shuffled.lookup_wildcard("*")), sorted(from_sorted.lookup_wildcard("*")));
  EXPECT_EQ(sorted(from_shuffled.lookup_wildcard("*")),
            (std::vector<std::string>{"a", "ab", "abc", "b", "ba", "é", "éa"}));
}

TEST(TokenSetTest, WildcardPatterns) {
  struct Case {
    const char* text;
    WildcardPattern expected;
  } cases[] = {
      {"", {}},
      {"a**b", {U'a', ANY_RUN, U'b'}},
      {"a\\*", {U'a', U'*'}},                           // a\*
      {"a\\\\*", {U'a', U'\\', ANY_RUN}},               // a\\*
      {"a\\\\\\*", {U'a', U'\\', U'*'}},                // a\\\*
      {"*\\\\*", {ANY_RUN, U'\\', ANY_RUN}},
      {"\\\\**", {U'\\', ANY_RUN}},                     // a later star merges
      {"a\\b\\", {U'a', U'\\', U'b', U'\\'}},
      {"a\\\\\\b", {U'a', U'\\', U'\\', U'b'}},
      {"é*", {U'é', ANY_RUN}},
  };
  for (const Case& c : cases) EXPECT_EQ(build_wildcard_pattern(c.text), c.expected) << c.text;
}

TEST(TokenSetTest, WildcardLookup) {
  const TokenSet set =
      make_set({"", "a", "a*", "a\\", "a\\b", "ab", "abc", "axb", "b", "ba", "éa", "éé"});
  struct Case {
    const char* text;
    std::vector<std::string> expected;
  } cases[] = {
      {"*", {"", "a", "a*", "a\\", "a\\b", "ab", "abc", "axb", "b", "ba", "éa", "éé"}},
      {"a*b", {"a\\b", "ab", "axb"}},
      {"a**b", {"a\\b", "ab", "axb"}},
      {"*b*", {"a\\b", "ab", "abc", "axb", "b", "ba"}},
      {"a\\*", {"a*"}},                      // a\* : only the literal star
      {"a\\\\*", {"a\\", "a\\b"}},           // a\\* : terms starting with a backslash
      {"a\\\\", {"a\\"}},
      {"ab", {"ab"}},
      {"*é", {"éé"}},
      {"é*a", {"éa"}},
      {"q*", {}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sorted(set.lookup_wildcard(c.text)), sorted(c.expected)) << c.text;
  }
}

TEST(TokenSetTest, EditDistanceLookup) {
  const TokenSet set = make_set({"ab", "a", "abc", "b", "ba", "xy", "abcd", "acbd", "éte", "ete"});
  struct Case {
    const char* text;
    uint64_t k;
    std::vector<std::string> expected;
  } cases[] = {
      // "ba" is one transposition away.
      {"ab", 1, {"a", "ab", "abc", "b", "ba"}},
      {"abcd", 1, {"abc", "abcd", "acbd"}},
      // Optimal string alignment, not full Damerau-Levenshtein: "ca" is 3
      // edits from "abc" (2 with unrestricted transpositions).
      {"ca", 2, {"a", "ab", "b", "ba", "xy"}},
      {"été", 1, {"éte"}},
      {"été", 2, {"éte", "ete"}},
      {"zzzzzz", 2, {}},
      {"ab", 0, {"ab"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sorted(set.lookup_edit_distance(c.text, c.k)), sorted(c.expected))
        << c.text << "~" << c.k;
  }
  // The empty term is reachable from short texts; the bound is inclusive.
  EXPECT_EQ(sorted(make_set({"", "ab"}).lookup_edit_distance("a", 1)),
            (std::vector<std::string>{"", "ab"}));
  EXPECT_EQ(make_set({"abc"}).lookup_edit_distance("", 3), std::vector<std::string>{"abc"});
  EXPECT_TRUE(make_set({"abc"}).lookup_edit_distance("", 2).empty());
  // A huge bound matches everything and does not overflow.
  EXPECT_EQ(sorted(make_set({"", "xyz", "q"}).lookup_edit_distance("ab", UINT64_MAX)),
            (std::vector<std::string>{"", "q", "xyz"}));
}

// On random small vocabularies both pattern lookups agree with a scan, and
// list in their walks' orders: wildcards in the stack walk's, edit
// distances ascending. Long words give long single-child paths.
TEST(TokenSetTest, LookupsAgreeWithBruteForce) {
  std::mt19937 rng(20240611);
  const std::vector<std::string> alphabet = {"a", "b", "c", "é", "\\", "*"};
  auto random_word = [&](size_t max_length) {
    std::string w;
    const size_t length = std::uniform_int_distribution<size_t>(0, max_length)(rng);
    for (size_t i = 0; i < length; ++i) {
      w += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
    }
    return w;
  };
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> vocabulary;
    const size_t size = std::uniform_int_distribution<size_t>(0, 150)(rng);
    for (size_t i = 0; i < size; ++i) vocabulary.push_back(random_word(round % 2 ? 9 : 40));
    std::sort(vocabulary.begin(), vocabulary.end());
    vocabulary.erase(std::unique(vocabulary.begin(), vocabulary.end()), vocabulary.end());
    const TokenSet set = TokenSet::from_sorted_terms(vocabulary);
    const PrefixTrie trie(vocabulary);

    for (int q = 0; q < 60; ++q) {
      const std::string text = random_word(12);
      const WildcardPattern pattern = build_wildcard_pattern(text);
      std::vector<std::string> expected;
      for (const std::string& term : vocabulary) {
        if (glob_matches(pattern, 0, chars(term), 0)) expected.push_back(term);
      }
      const std::vector<std::string> listed = set.lookup_wildcard(text);
      EXPECT_EQ(sorted(listed), expected) << "wildcard " << text;
      // The order's check is slow: on a third of the texts, and the same
      // between stars.
      if (q % 3 == 0) {
        EXPECT_EQ(listed, wildcard_walk_order(trie, text)) << "wildcard " << text;
        const std::string infix = "*" + text + "*";
        EXPECT_EQ(set.lookup_wildcard(infix), wildcard_walk_order(trie, infix)) << infix;
      }

      // Large bounds take the walk's shortcuts: whole subtrees within the
      // bound, and bounds beyond any two texts' distance.
      std::vector<uint64_t> distances;
      for (const std::string& term : vocabulary) distances.push_back(osa_distance(term, text));
      for (uint64_t k : {uint64_t{1}, uint64_t{2}, uint64_t{3}, uint64_t{6}, uint64_t{9},
                         uint64_t{13}, uint64_t{100}}) {
        expected.clear();
        for (size_t t = 0; t < vocabulary.size(); ++t) {
          if (distances[t] <= k) expected.push_back(vocabulary[t]);
        }
        EXPECT_EQ(set.lookup_edit_distance(text, k), expected) << "distance " << text << "~" << k;
      }
    }
  }
}

// A walk down a long word holds its text and a few frames and rows, not a
// frame or a row a character, and holds from its meter what it allocates:
// prefixes, infixes, suffixes and an edit distance on a word of 100,000
// letters, beside a word that branches from it half way.
TEST(TokenSetTest, AWalkDownALongWordHoldsItsTextNotAFrameALetter) {
  SKIP_WHERE_STEPS_ARE_NOT_COUNTED();
  std::mt19937 rng(20261217);
  std::string word;
  for (int i = 0; i < 100000; ++i) word += "ab"[rng() % 2];
  std::string edited = word;
  edited[700] = edited[700] == 'a' ? 'b' : 'a';
  const TokenSet set = make_set({word, word.substr(0, 50000) + "c", "ab", "ba"});
  struct Case {
    std::string text;
    std::optional<uint64_t> distance;
  } cases[] = {{word.substr(0, 2) + "*", {}}, {"*" + word.substr(90000), {}}, {"*ab*", {}},
               {"*a*b*", {}}, {edited, 2}, {edited, 30}};
  for (const Case& c : cases) {
    WorkMeter meter(WorkLimits{0, 0, uint64_t{1} << 40, uint64_t{1} << 40});
    size_t found = 0;
    auto count = [&](std::string_view term) { found += term == word; };
    step_count::reset();
    if (c.distance) {
      set.for_each_within_distance(c.text, *c.distance, count, &meter);
    } else {
      set.for_each_wildcard(c.text, count, &meter);
    }
    const uint64_t peak = step_count::peak_bytes();
    const std::string shown = c.text.substr(0, 8) + "~" + std::to_string(c.distance.value_or(0));
    ASSERT_FALSE(meter.exhausted()) << shown;
    EXPECT_EQ(found, 1u) << shown;
    EXPECT_LE(peak, 4 * (word.size() + c.text.size()) + (64 << 10)) << shown;
    EXPECT_LE(peak, step_count::charged_bytes() + (4 << 10)) << shown;
  }
}

// What a walk of the whole trie charges is known from the trie alone: the
// cells limit leaves room for it on any index. Bigrams (nearly a term a
// node), words that share long prefixes, every prefix of a word a term, a
// lone long word.
TEST(TokenSetTest, AWholeWalkChargesNoMoreThanTheTrieSays) {
  std::mt19937 rng(20261218);
  std::vector<std::string> bigrams, prefixed, prefixes, lone = {std::string(5000, 'q')};
  for (int i = 0; i < 3000; ++i) {
    std::string pair;
    utf8_append(pair, 0x4E00 + rng() % 300);
    utf8_append(pair, 0x4E00 + rng() % 300);
    bigrams.push_back(pair);
  }
  const std::string stem(3000, 'x');
  for (int i = 0; i < 300; ++i) prefixed.push_back(stem + std::to_string(rng()));
  for (size_t n = 1; n <= 2000; ++n) prefixes.push_back(stem.substr(0, n));
  for (const auto* terms : {&bigrams, &prefixed, &prefixes, &lone}) {
    const TokenSet set = make_set(*terms);
    WorkMeter meter(WorkLimits{0, 0, uint64_t{1} << 40, uint64_t{1} << 40});
    size_t listed = 0;
    set.for_each_wildcard("*", [&](std::string_view) { ++listed; }, &meter);
    EXPECT_EQ(listed, std::set<std::string>(terms->begin(), terms->end()).size());
    EXPECT_LE(meter.used(WorkMeter::kTrieCells), set.whole_walk_cells()) << terms->front();
    EXPECT_GE(meter.used(WorkMeter::kTrieCells), set.whole_walk_cells() / 2) << terms->front();
  }
}

TEST(TokenSetTest, StemWildcardTerm) {
  const StubLanguage language = ning_stemming_language();
  struct Case {
    const char* term;
    const char* clause_term;
    const char* expected;
  } cases[] = {
      {"running*", "running*", "run*"},
      {"**running**", "**running**", "*run*"},
      {"*running", "*running", "*run"},
      {"run*ning*", "run*ning*", "run**"},  // the middle, stars and all, is one word
      {"***", "***", "***"},
      {"running*", "x\\*y", "running*"},        // an escaped star anywhere stops stemming
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stem_wildcard_term(c.term, c.clause_term, language), c.expected) << c.term;
  }
}

TEST(TokenSetTest, ExpandQueryTerm) {
  const StubLanguage language = ning_stemming_language();
  const TokenSet set =
      make_set({"a", "a*", "ab", "abc", "abd", "b", "ba", "run", "runs", "running", "xy"});
  struct Case {
    const char* term;
    std::optional<uint64_t> edit_distance;
    std::vector<std::string> expected;
  } cases[] = {
      {"ab", 1, {"a", "a*", "ab", "abc", "abd", "b", "ba"}},
      {"ab", std::nullopt, {"ab"}},
      {"ab*", 1, {"ab", "abc", "abd"}},       // the wildcard wins over the distance
      {"running*", std::nullopt, {"run", "runs", "running"}},
      {"*", std::nullopt, {"a", "a*", "ab", "abc", "abd", "b", "ba", "run", "runs", "running", "xy"}},
      {"a\\*", std::nullopt, {"a*"}},        // escaped star: exact lookup of "a*"
      {"a\\*", 1, {"a", "a*", "ab"}},         // distance on the unescaped text
      {"a", 3, {"a"}},                        // capped to 0: exact
      {"a", 0, {"a"}},
      {"abx", 5, {"a", "a*", "ab", "abc", "abd", "b", "ba"}},  // capped to 2
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sorted(expand_query_term(set, language, ExpansionRule::of(c.term, c.edit_distance),
                                       c.term)),
              sorted(c.expected))
        << c.term;
  }
}

TEST(TokenSetTest, ExpandUsesTheClauseTermForTheWildcardTest) {
  // The search-time text may differ from the clause's term (after folding);
  // the wildcard decision follows the clause.
  const StubLanguage language = ning_stemming_language();
  const TokenSet set = make_set({"ab", "abc", "ab*"});
  EXPECT_EQ(sorted(expand_query_term(set, language, ExpansionRule::of("AB*", std::nullopt), "ab*")),
            (std::vector<std::string>{"ab", "ab*", "abc"}));
  EXPECT_EQ(expand_query_term(set, language, ExpansionRule::of("ab", std::nullopt), "ab*"),
            std::vector<std::string>{"ab*"});
}

TEST(TokenSetTest, EnglishStemsWildcardMiddles) {
  const LanguageHandle english = language_for_code("en").language;
  EXPECT_EQ(stem_wildcard_term("running*", "running*", *english), "run*");
  EXPECT_EQ(stem_wildcard_term("running*", "running\\**", *english), "running*");
}

}  // namespace
}  // namespace tesk
