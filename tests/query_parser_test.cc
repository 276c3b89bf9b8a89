// Tests of the query lexer, the parser (through a compact dump of the parsed
// clauses), every parse error with its character span, clause completion and
// the escape helpers.
#include "query_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "stub_language.h"

namespace tesk {
namespace {

// Only the language's code matters to the parser: a `StubLanguage` of that
// code stands in for it.

const std::vector<std::string> kFields = {"title", "body"};

// Wraps parse_query with the default separators and a StubLanguage of code "en", whose code
// decides how terms are case-folded; tests that need other fields, separators or codes call
// parse_query directly.
ParseResult parse(std::string_view query, const std::vector<std::string>& fields = kFields) {
  return parse_query(query, fields, DEFAULT_SEPARATORS, StubLanguage("en"));
}

// One clause as "<presence>[<fields>]<term>^<boost>~<distance> <flags>",
// leaving out the fields when there is no restriction, a boost of 1,
// an absent distance, and flags W (wildcard) / P (no pipeline) when unset.
std::string dump(const Query& query) {
  // Builds the compact form the tables below compare against, so an empty query dumps as "" and
  // each clause after the first is preceded by " | ".
  std::string out;
  for (const Clause& c : query.clauses) {
    if (!out.empty()) out += " | ";
    // An optional clause gets no sign; only required and prohibited ones are marked.
    if (c.presence == Presence::Required) out += '+';
    if (c.presence == Presence::Prohibited) out += '-';
    if (!c.fields.empty()) {
      out += '[';
      // Fields are joined with commas in the clause's own order, after completion has removed
      // repeats.
      for (size_t i = 0; i < c.fields.size(); ++i) out += (i ? "," : "") + c.fields[i];
      out += ']';
    }
    out += c.term;
    // %g gives the shortest form of the boost, so a boost clamped to 1e6 dumps as "1e+06" and 0.5
    // as "0.5"; a boost of exactly 1 is left out.
    if (c.boost != 1.0) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "^%g", c.boost);
      out += buf;
    }
    // The distance is an optional, so this tests for presence: a distance of 0 would still print
    // as "~0".
    if (c.edit_distance) out += "~" + std::to_string(*c.edit_distance);
    // The space and flags appear only when a flag is set, so plain clauses end at their term,
    // boost or distance.
    if (c.has_wildcard || !c.use_pipeline) {
      out += ' ';
      if (c.has_wildcard) out += 'W';
      if (!c.use_pipeline) out += 'P';
    }
  }
  return out;
}

// The table shows the parsing rules: a later boost or distance replaces an earlier one
// ("foo^2^3~1~4" keeps ^3 and ~4), '-' inside a word splits it while '+' does not, a boost that
// underflows ("1e-400") becomes 0, and a star makes the clause a wildcard that skips the pipeline.
TEST(QueryParserTest, ParsesClauses) {
  struct Case {
    const char* query;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"title:foo^2~1 -bar", "[title]foo^2~1 | -bar"},
      {"a-b", "a | b"},
      {"-b", "-b"},
      {"a+b", "a+b"},
      {"+a -b c", "+a | -b | c"},
      {"- a", "-a"},
      {"a\tb\nc", "a | b | c"},
      {"FOO", "foo"},
      {"Ｆｏｏ", "foo"},
      {"foo^2^3~1~4", "foo^3~4"},
      {"foo~4^3", "foo^3~4"},
      {"foo^2000000", "foo^1e+06"},
      {"foo^0", "foo^0"},
      {"foo^.5 bar^5.", "foo^0.5 | bar^5"},
      {"foo^1.5e+1", "foo^15"},
      {"foo^1e-400", "foo^0"},
      {"foo^2 bar", "foo^2 | bar"},
      {"title:foo body:bar", "[title]foo | [body]bar"},
      {"-title:foo", "-[title]foo"},
      {"a\\:b", "a:b"},
      {"a\\ b", "a b"},
      {"a\\-b", "a-b"},
      {"foo\\", "foo\\"},
      {"a\\*", "a\\* P"},
      {"a*", "a* WP"},
      {"a\\\\*", "a\\\\* WP"},
      {"*", "* WP"},
  };
  for (const Case& c : cases) {
    ParseResult result = parse(c.query);
    // The streamed message runs only when the assertion fails, so std::get reads the error only
    // when the result holds one.
    ASSERT_TRUE(std::holds_alternative<Query>(result))
        << c.query << ": " << std::get<QueryParseError>(result).message;
    EXPECT_EQ(dump(std::get<Query>(result)), c.expected) << c.query;
  }
}

TEST(QueryParserTest, CompletesClauseFieldsAndKeepsFirstFieldOccurrences) {
  // "title" is listed twice, yet the error message below names it once: the parser lists each
  // field only at its first occurrence.
  const std::vector<std::string> repeated = {"title", "body", "title"};
  ParseResult result =
      parse_query("title:foo^2~1 -bar", repeated, DEFAULT_SEPARATORS, StubLanguage("en"));
  ASSERT_TRUE(std::holds_alternative<Query>(result));
  const Query& q = std::get<Query>(result);
  ASSERT_EQ(q.clauses.size(), 2u);
  // The expected clause relies on Clause's defaults for every member not set here, so a change to
  // those defaults changes what this test expects.
  Clause first;
  first.term = "foo";
  first.fields = {"title"};
  first.boost = 2.0;
  first.edit_distance = 1;
  EXPECT_EQ(q.clauses[0], first);
  Clause second;  // no restriction: every field
  second.term = "bar";
  second.presence = Presence::Prohibited;
  EXPECT_EQ(q.clauses[1], second);
  ParseResult unknown = parse_query("nope:x", repeated, DEFAULT_SEPARATORS, StubLanguage("en"));
  ASSERT_TRUE(std::holds_alternative<QueryParseError>(unknown));
  EXPECT_EQ(std::get<QueryParseError>(unknown).message,
            "unrecognised field 'nope', possible fields: 'title', 'body'");
}

// Spans count characters, not bytes: "été:x" reports 0..3 although each é is two bytes. An empty
// boost or distance after a term points at the '^' or '~' itself ("foo^" gives 3..4), while a lone
// "^" or "~" gives an empty span at 1..1.
TEST(QueryParserTest, ReportsErrorsWithCharacterSpans) {
  struct Case {
    const char* query;
    const char* message;
    size_t start;
    size_t end;
  } cases[] = {
      {"+", "expecting term or field, found nothing", 0, 1},
      {"++a", "expecting term or field, found Presence", 1, 2},
      {"+^2", "expecting term or field, found Boost", 2, 3},
      {"title:", "expecting term, found nothing", 0, 5},
      {"title:title:x", "expecting term, found Field", 6, 11},
      {"title:-foo", "expecting term, found Presence", 6, 7},
      {"title:~1", "expecting term, found EditDistance", 7, 8},
      {"nope:foo", "unrecognised field 'nope', possible fields: 'title', 'body'", 0, 4},
      {":foo", "unrecognised field '', possible fields: 'title', 'body'", 0, 0},
      {"ti\\:tle:foo", "unrecognised field 'ti:tle', possible fields: 'title', 'body'", 0, 7},
      {"foo title:bar nope:x", "unrecognised field 'nope', possible fields: 'title', 'body'",
       14, 18},
      {"^2 foo", "expected either a field or a term, found Boost", 1, 2},
      {"~1", "expected either a field or a term, found EditDistance", 1, 2},
      {"foo^", "boost must be numeric", 3, 4},
      {"^", "expected either a field or a term, found Boost", 1, 1},
      {"foo^abc", "boost must be numeric", 4, 7},
      {"foo^-1", "boost must be numeric", 3, 4},
      {"foo^1.2.3", "boost must be numeric", 4, 9},
      {"foo^1e", "boost must be numeric", 4, 6},
      {"foo^inf", "boost must be finite", 4, 7},
      {"foo^NaN", "boost must be finite", 4, 7},
      {"foo^Infinity", "boost must be finite", 4, 12},
      {"foo^1e400", "boost must be finite", 4, 9},
      {"foo~", "edit distance must be numeric", 3, 4},
      {"~", "expected either a field or a term, found EditDistance", 1, 1},
      {"a ~", "edit distance must be numeric", 2, 3},
      {"foo~x", "edit distance must be numeric", 4, 5},
      {"foo~+3", "edit distance must be numeric", 3, 4},  // '+' is not taken
      {"foo~1.5", "edit distance must be numeric", 4, 7},
      {"foo~99999999999999999999", "edit distance must be numeric", 4, 24},
      {"été:x", "unrecognised field 'été', possible fields: 'title', 'body'", 0, 3},
      {"日本語^", "boost must be numeric", 3, 4},
      {"été x~y", "edit distance must be numeric", 6, 7},
  };
  for (const Case& c : cases) {
    ParseResult result = parse(c.query);
    ASSERT_TRUE(std::holds_alternative<QueryParseError>(result)) << c.query;
    // The whole error is compared, so the message, start and end must all agree.
    EXPECT_EQ(std::get<QueryParseError>(result), (QueryParseError{c.message, c.start, c.end}))
        << c.query;
  }
}

TEST(QueryParserTest, UnknownFieldMessageWithoutFields) {
  // With no fields at all the list after "possible fields: " is empty.
  ParseResult result = parse("a:b", {});
  ASSERT_TRUE(std::holds_alternative<QueryParseError>(result));
  EXPECT_EQ(std::get<QueryParseError>(result).message,
            "unrecognised field 'a', possible fields: ");
}

TEST(QueryParserTest, LexemesAndSpans) {
  // A field's span ends before the ':', and boost and distance spans start after the '^' or '~'.
  // An escaped ':' loses its backslash in the lexeme text ("b:c"), but an escaped '*' keeps it
  // ("fo\\*o"); both spans still cover the backslash.
  std::vector<Lexeme> expected = {
      {"+", 0, 1, LexemeType::Presence},    {"title", 1, 6, LexemeType::Field},
      {"fo\\*o", 7, 12, LexemeType::Term},  {"2", 13, 14, LexemeType::Boost},
      {"1", 15, 16, LexemeType::EditDistance}, {"b:c", 17, 21, LexemeType::Term},
  };
  EXPECT_EQ(lex_query("+title:fo\\*o^2~1 b\\:c", DEFAULT_SEPARATORS), expected);
  // A separator list of its own: '-' is no longer one, '+' inside a lexeme
  // is ordinary, and the '-' that starts a lexeme is still an operator.
  expected = {{"a-b+c", 0, 5, LexemeType::Term},
              {"-", 6, 7, LexemeType::Presence},
              {"d", 7, 8, LexemeType::Term}};
  // With ";" as the only separator, the '-' at the start of "-d" is still read as an operator and
  // gets a span of its own.
  EXPECT_EQ(lex_query("a-b+c;-d", ";"), expected);
}

// Query::clause completes each clause it takes: a negative boost becomes 0, NaN and both
// infinities become 1, anything above 1e6 becomes 1e6, and repeated fields are dropped after their
// first occurrence ("b","b","a","b" gives "b","a").
TEST(QueryParserTest, ClauseCompletionClampsBoost) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double boost;
    double expected;
  } cases[] = {{-2.0, 0.0},  {std::nan(""), 1.0}, {inf, 1.0},   {-inf, 1.0},
               {2e6, 1e6},   {1e6, 1e6},          {3.5, 3.5},   {0.0, 0.0}};
  for (const Case& c : cases) {
    Query q;
    Clause clause;
    clause.term = "x";
    clause.boost = c.boost;
    clause.fields = {"b", "b", "a", "b"};
    q.clause(std::move(clause));
    EXPECT_EQ(q.clauses.at(0).boost, c.expected) << c.boost;
    EXPECT_EQ(q.clauses.at(0).fields, (std::vector<std::string>{"b", "a"}));
  }
}

// The code is trimmed (" tr " acts as "tr"). "tr" alone folds IŞIK to dotless ışık, "en" folds it
// to işik, and the unknown "xx" still folds fullwidth letters. With two codes, in either order,
// the term comes back as given.
TEST(QueryParserTest, NormalizesTermsByLanguageCode) {
  struct Case {
    const char* code;
    const char* term;
    const char* expected;
  } cases[] = {
      {"en", "IŞIK", "işik"},     {"tr", "IŞIK", "ışık"},   {" tr ", "IŞIK", "ışık"},
      {"en,tr", "IŞIK", "IŞIK"},  {"tr,en", "Ｆｏｏ", "Ｆｏｏ"}, {"xx", "Ｆｏｏ", "foo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalize_query_term(c.term, c.code), c.expected) << c.code << " " << c.term;
  }
  // The parser folds with the language it is given.
  ParseResult result = parse_query("IŞIK", kFields, DEFAULT_SEPARATORS, StubLanguage("tr"));
  ASSERT_TRUE(std::holds_alternative<Query>(result));
  EXPECT_EQ(std::get<Query>(result).clauses.at(0).term, "ışık");
}

// A run of n backslashes before '*' unescapes to floor(n/2) backslashes, and the star is a
// wildcard when n is even. Before any other character the run becomes ceil(n/2).
// contains_backslash_star is true whenever any backslash comes before a star, whatever the run's
// parity.
TEST(QueryParserTest, EscapeHelpers) {
  struct Case {
    const char* text;
    const char* unescaped;
    bool unescaped_star;
    bool backslash_star;
  } cases[] = {
      {"abc", "abc", false, false},
      {"*", "*", true, false},
      {"a\\*", "a*", false, true},             // a\*
      {"a\\\\*", "a\\*", true, true},          // a\\*  : one backslash, then a wildcard
      {"a\\\\\\*", "a\\*", false, true},       // a\\\* : one backslash, literal star
      {"a\\b", "a\\b", false, false},          // a lone backslash before a letter stays
      {"a\\\\b", "a\\b", false, false},
      {"a\\\\\\b", "a\\\\b", false, false},    // ceil(3 / 2) = 2
      {"\\", "\\", false, false},
      {"\\\\", "\\", false, false},
      {"\\**", "**", true, true},              // the second star is unescaped
      {"é\\*ü*", "é*ü*", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unescape_term(c.text), c.unescaped) << c.text;
    EXPECT_EQ(has_unescaped_star(c.text), c.unescaped_star) << c.text;
    EXPECT_EQ(contains_backslash_star(c.text), c.backslash_star) << c.text;
  }
}

TEST(QueryParserTest, DedupeFieldNames) {
  // First occurrences are kept in order, and the empty name is deduplicated like any other.
  EXPECT_EQ(dedupe_field_names({"b", "a", "b", "", "a", ""}),
            (std::vector<std::string>{"b", "a", ""}));
  EXPECT_EQ(dedupe_field_names({}), std::vector<std::string>{});
}

// These names are the ones the parse errors print after "found", as in "found Boost".
TEST(QueryParserTest, LexemeTypeNames) {
  EXPECT_EQ(display(LexemeType::Field), "Field");
  EXPECT_EQ(display(LexemeType::Term), "Term");
  EXPECT_EQ(display(LexemeType::EditDistance), "EditDistance");
  EXPECT_EQ(display(LexemeType::Boost), "Boost");
  EXPECT_EQ(display(LexemeType::Presence), "Presence");
}

}  // namespace
}  // namespace tesk
