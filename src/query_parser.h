// The query language: the lexer and the parser that turn a query string into
// a `Query` of `Clause`s or a `QueryParseError`. The escape helpers it shares
// with the term expansion are term_escape.h; evaluating a query is not done
// here.
// All offsets count characters (code points) of the query, never bytes.
#ifndef TESK_QUERY_PARSER_H_
#define TESK_QUERY_PARSER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "field_names.h"
#include "languages/language.h"
#include "term_escape.h"

namespace tesk {

// The kinds of lexeme a query is cut into.
enum class LexemeType : uint8_t {
  Field = 0,
  Term = 1,
  EditDistance = 2,
  Boost = 3,
  Presence = 4,
};

// The name of a lexeme kind as query error messages show it: "Field",
// "Term", "EditDistance", "Boost" or "Presence".
std::string_view display(LexemeType type);

// One lexeme: its text (escapes applied as the lexer keeps them: an escaped
// backslash or star stays escaped, any other escaped character stands
// alone), its span [start, end) in characters of the query, and its kind.
struct Lexeme {
  std::string text;
  size_t start = 0;
  size_t end = 0;
  LexemeType type = LexemeType::Term;

  friend bool operator==(const Lexeme&, const Lexeme&) = default;
};

// Whether a clause may, must or must not match.
enum class Presence : uint8_t {
  Optional = 0,
  Required = 1,    // "+"
  Prohibited = 2,  // "-"
};

// One clause of a query. After `Query::clause`, `fields` holds each name
// once and is empty for a clause without a field restriction, which searches
// every field of the index; `boost` lies in [0, 1000000], and the two flags
// describe `term`: `has_wildcard` when it holds an unescaped '*', in which
// case `use_pipeline` is false; `use_pipeline` is also false for a term
// holding "\*".
struct Clause {
  std::optional<uint64_t> edit_distance;
  std::string term;  // normalized at parse time, escapes kept
  std::vector<std::string> fields;
  double boost = 1.0;
  bool use_pipeline = true;
  bool has_wildcard = false;
  Presence presence = Presence::Optional;

  friend bool operator==(const Clause&, const Clause&) = default;
};

// A parsed query: its clauses in query order.
struct Query {
  std::vector<Clause> clauses;
  // The length of the query text in characters: a search may hold memory in
  // proportion to it.
  uint64_t characters = 0;
  // Its length in bytes: its caller holds the text while it is searched.
  uint64_t text_bytes = 0;

  // Completes `clause` (repeated fields collapse, the boost is clamped, the
  // wildcard and pipeline flags are set) and appends it to `clauses`.
  void clause(Clause clause);

  // The bytes the query holds beyond its own object: its clauses, their
  // terms and field names, and the text it was parsed from. A search holds
  // them as its own memory.
  uint64_t held_bytes() const;
};

// A query that does not parse: the message and the offending span
// [start, end) in characters of the query.
struct QueryParseError {
  std::string message;
  size_t start = 0;
  size_t end = 0;

  friend bool operator==(const QueryParseError&, const QueryParseError&) = default;
};

using ParseResult = std::variant<Query, QueryParseError>;

// Parses `query` against the index's field names (`SearchIndex::field_table`),
// cutting clauses at the characters of `separators` (the language's
// `separators()`), and folds each term with `normalize_query_term` under
// `language`'s code. A `field:` restriction must name one of `fields`. Pure;
// safe to call from any number of threads.
// REQUIRES: `query`, the names and `separators` are valid UTF-8.
ParseResult parse_query(std::string_view query, const FieldNames& fields,
                        std::string_view separators, const Language& language);
// The same against a list of names (repeats allowed: first occurrences count).
ParseResult parse_query(std::string_view query, std::span<const std::string> field_names,
                        std::string_view separators, const Language& language);

// The lexer pass of `parse_query` on its own: the lexemes of `query` in
// order. Never fails.
// REQUIRES: `query` and `separators` are valid UTF-8.
std::vector<Lexeme> lex_query(std::string_view query, std::string_view separators);

// Parse-time folding of a term under the language code `language_code`: kept
// unchanged when the code is a list holding "tr" (the search folds those
// itself), `normalize_text_turkish` when the trimmed code is exactly "tr",
// else `normalize_text`.
std::string normalize_query_term(std::string_view term, std::string_view language_code);

// `names` with only the first occurrence of each name (bytewise), order kept.
std::vector<std::string> dedupe_field_names(std::vector<std::string> names);

}  // namespace tesk

#endif  // TESK_QUERY_PARSER_H_
