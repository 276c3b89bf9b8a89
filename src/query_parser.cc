// The query lexer and parser state machines and the completion of clauses.
// Lexing runs to the end first; the parser then walks the
// finished lexeme list and stops at the first failure.
#include "query_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "normalizer.h"
#include "utf8.h"
#include "work_meter.h"

namespace tesk {
namespace {

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

bool is_ascii_word(char32_t c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
         c == '_';
}

// Works on decoded code points, so lexeme start and end, and the error spans built from them,
// count characters, not bytes. start_ marks where the pending lexeme began and pos_ the next
// character to read.
class QueryLexer {
 public:
  QueryLexer(std::string_view query, std::string_view separators)
      : chars_(utf8_decode(query)), separators_(utf8_decode(separators)) {}

  std::vector<Lexeme> run() {
    const size_t n = chars_.size();
    State state = State::kScan;
    while (state != State::kDone) {
      switch (state) {
        case State::kScan:
          state = scan(n);
          break;
        // scan has already passed the ':'. Stepping back keeps it out of the field text. Example:
        // "title:foo" gives Field "title" [0,5), then the colon is skipped and the term starts at
        // 6.
        case State::kAfterColon:
          --pos_;
          emit(LexemeType::Field);
          ++pos_;
          start_ = pos_;
          state = State::kScan;
          break;
        case State::kAfterSeparator:
          // A difference of 2 or more means text precedes the separator. Example: "a b" reaches
          // here with pos_ 2, steps back to 1, emits Term "a" [0,1), then skips the space at 1. A
          // lone separator is simply dropped.
          if (pos_ - start_ >= 2) {
            --pos_;
            emit(LexemeType::Term);
          }
          if (start_ == pos_) ++pos_;
          start_ = pos_;
          state = pos_ >= n ? State::kDone : State::kScan;
          break;
        case State::kAfterTilde:
          // scan leaves start_ and pos_ both on the '~', so this skips the operator and the suffix
          // text excludes it. "a~" gives an empty EditDistance lexeme that the parser rejects.
          if (start_ == pos_) ++pos_;
          start_ = pos_;
          while (pos_ < n && is_ascii_word(chars_[pos_])) ++pos_;
          emit(LexemeType::EditDistance);
          state = State::kScan;
          break;
        case State::kAfterCaret:
          if (start_ == pos_) ++pos_;
          start_ = pos_;
          // scan_number runs first so a sign after an exponent letter, as in "^1e-3", stays in the
          // lexeme. The trailing word characters keep junk like "^2x" in the boost, which then
          // fails to parse.
          scan_number(n);
          while (pos_ < n && is_ascii_word(chars_[pos_])) ++pos_;
          emit(LexemeType::Boost);
          state = State::kScan;
          break;
        case State::kEndOfInput:
          // Flushes text pending when input ends; kAfterSeparator goes straight to kDone only when
          // nothing is pending.
          if (pos_ != start_) emit(LexemeType::Term);
          state = State::kDone;
          break;
        case State::kDone:
          break;
      }
    }
    return std::move(lexemes_);
  }

 private:
  enum class State { kScan, kAfterColon, kAfterSeparator, kAfterTilde, kAfterCaret, kEndOfInput, kDone };

  // Reads one character per call. '+' or '-' is a presence only as the first character of a
  // pending lexeme: "-a" yields Presence "-" then Term "a", but "a-b" stays one term.
  State scan(size_t n) {
    if (pos_ >= n) return State::kEndOfInput;
    const char32_t ch = chars_[pos_++];
    if ((ch == '+' || ch == '-') && pos_ - start_ == 1) {
      emit(LexemeType::Presence);
      return State::kScan;
    }
    // Records the backslash and skips the escaped character, so it never acts as an operator or
    // separator. A trailing backslash falls through as an ordinary character.
    if (ch == '\\' && pos_ < n) {
      escapes_.push_back(pos_ - 1);
      ++pos_;
      return State::kScan;
    }
    if (ch == ':') return State::kAfterColon;
    if (ch == '^' || ch == '~') {
      // Steps back onto the operator so the pending term ends before it.
      --pos_;
      if (pos_ != start_) emit(LexemeType::Term);
      return ch == '^' ? State::kAfterCaret : State::kAfterTilde;
    }
    if (std::find(separators_.begin(), separators_.end(), ch) != separators_.end()) {
      return State::kAfterSeparator;
    }
    return State::kScan;
  }

  // Digits, at most one '.', and exponent letters each optionally followed
  // by a sign: the only place a boost lexeme may hold a sign.
  void scan_number(size_t n) {
    bool seen_dot = false;
    while (pos_ < n) {
      const char32_t c = chars_[pos_];
      if (is_ascii_digit(c)) {
        ++pos_;
      } else if (c == '.' && !seen_dot) {
        seen_dot = true;
        ++pos_;
      } else if (c == 'e' || c == 'E') {
        ++pos_;
        if (pos_ < n && (chars_[pos_] == '+' || chars_[pos_] == '-')) ++pos_;
      } else {
        break;
      }
    }
  }

  // Builds the text over [start_, pos_), dropping each recorded backslash unless it precedes '\'
  // or '*'. Example: `a\:b` becomes "a:b", but `a\*` stays `a\*`. escapes_ ascends, so next_escape
  // only moves forward.
  void emit(LexemeType type) {
    const size_t end = std::min(pos_, chars_.size());
    std::string text;
    size_t next_escape = 0;
    for (size_t i = start_; i < end; ++i) {
      while (next_escape < escapes_.size() && escapes_[next_escape] < i) ++next_escape;
      if (next_escape < escapes_.size() && escapes_[next_escape] == i) {
        // An escaped backslash or star keeps its escape so that later
        // stages can still tell it from a wildcard.
        const bool keep = i + 1 < end && (chars_[i + 1] == '\\' || chars_[i + 1] == '*');
        if (!keep) continue;
      }
      utf8_append(text, chars_[i]);
    }
    escapes_.clear();
    lexemes_.push_back(Lexeme{std::move(text), start_, pos_, type});
    start_ = pos_;
  }

  std::vector<char32_t> chars_;
  std::vector<char32_t> separators_;
  std::vector<Lexeme> lexemes_;
  std::vector<size_t> escapes_;
  size_t pos_ = 0;
  size_t start_ = 0;
};

// An optional '+' and one or more ASCII digits, fitting 64 bits.
std::optional<uint64_t> parse_edit_distance(std::string_view text) {
  // from_chars rejects a leading '+', so it is stripped here. The digit loop rejects "+" alone,
  // signs and trailing text. from_chars then fails on values past 2^64 - 1.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  uint64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Only A-Z are folded, so `lower` must already be lowercase ASCII.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// The standard decimal syntax of a 64-bit float, plus the words inf,
// infinity and nan in any case.
std::optional<double> parse_boost(std::string_view text) {
  // The hand-written grammar decides which forms pass: digits, an optional '.', digits, and an
  // optional exponent with at least one digit. ".5" and "1." pass, but "." fails. The sign is
  // stripped because from_chars rejects '+'.
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (equals_ignoring_ascii_case(body, "inf") || equals_ignoring_ascii_case(body, "infinity")) {
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
  }
  if (equals_ignoring_ascii_case(body, "nan")) return std::numeric_limits<double>::quiet_NaN();

  size_t i = 0;
  size_t int_digits = 0;
  size_t frac_digits = 0;
  bool nonzero = false;
  // Example: "123.4" gives 2, since each integer digit after the first nonzero one raises it.
  // "0.004" gives -3 from the fraction branch: -(2) - 1.
  int64_t first_nonzero_exponent = 0;  // decimal exponent of the first nonzero digit
  while (i < body.size() && is_ascii_digit(body[i])) {
    if (!nonzero && body[i] != '0') {
      nonzero = true;
      first_nonzero_exponent = 0;
    } else if (nonzero) {
      ++first_nonzero_exponent;
    }
    ++int_digits;
    ++i;
  }
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && is_ascii_digit(body[i])) {
      if (!nonzero && body[i] != '0') {
        nonzero = true;
        first_nonzero_exponent = -static_cast<int64_t>(frac_digits) - 1;
      }
      ++frac_digits;
      ++i;
    }
  }
  if (int_digits == 0 && frac_digits == 0) return std::nullopt;
  int64_t exponent = 0;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
      exponent_negative = body[i] == '-';
      ++i;
    }
    if (i == body.size()) return std::nullopt;
    for (; i < body.size(); ++i) {
      if (!is_ascii_digit(body[i])) return std::nullopt;
      // Saturate: any exponent this large over- or underflows anyway.
      if (exponent < 100000000) exponent = exponent * 10 + (body[i] - '0');
    }
    if (exponent_negative) exponent = -exponent;
  }
  if (i != body.size()) return std::nullopt;

  // The syntax was checked above, so a failure here is a range error or an unconsumed tail.
  double value = 0.0;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value,
                                   std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Out of range means beyond the largest finite value or below the
    // smallest subnormal; the decimal magnitude tells which.
    value = nonzero && first_nonzero_exponent + exponent > 0
                ? std::numeric_limits<double>::infinity()
                : 0.0;
  } else if (ec != std::errc() || ptr != body.data() + body.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

// Example: {"a", "b"} gives "'a', 'b'", used in the unknown-field error.
std::string quoted_field_list(std::span<const std::string> fields) {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ", ";
    out += '\'';
    out += fields[i];
    out += '\'';
  }
  return out;
}

// Walks the lexemes with next_, filling clause_ until a lexeme that starts a new clause, or the
// end, moves it into query_. The first failure sets error_ and ends the walk.
class QueryParser {
 public:
  QueryParser(std::vector<Lexeme> lexemes, const FieldNames& fields,
              std::string_view language_code)
      : lexemes_(std::move(lexemes)), fields_(fields), language_code_(language_code) {}

  ParseResult run() {
    // A clause a term at most: the clauses are made at their size, never
    // grown to twice it.
    query_.clauses.reserve(static_cast<size_t>(std::count_if(
        lexemes_.begin(), lexemes_.end(),
        [](const Lexeme& l) { return l.type == LexemeType::Term; })));
    State state = State::kClauseStart;
    while (state != State::kDone) {
      switch (state) {
        case State::kClauseStart:
          state = clause_start();
          break;
        case State::kExpectPresence:
          state = expect_presence();
          break;
        case State::kExpectField:
          state = expect_field();
          break;
        case State::kExpectTerm:
          // Reached only after a peek saw a Term, so take() is in range. The term is normalized by
          // the language's case folding.
          clause_.term = normalize_query_term(take().text, language_code_);
          state = after_term();
          break;
        case State::kExpectEditDistance:
          state = expect_edit_distance();
          break;
        case State::kExpectBoost:
          state = expect_boost();
          break;
        case State::kDone:
          break;
      }
      // Checked after every step, so a partly built query is discarded and the error returned
      // instead.
      if (error_) return std::move(*error_);
    }
    return std::move(query_);
  }

 private:
  enum class State {
    kClauseStart,
    kExpectPresence,
    kExpectField,
    kExpectTerm,
    kExpectEditDistance,
    kExpectBoost,
    kDone,
  };

  const Lexeme* peek() const { return next_ < lexemes_.size() ? &lexemes_[next_] : nullptr; }
  const Lexeme& take() { return lexemes_[next_++]; }

  State fail(std::string message, size_t start, size_t end) {
    error_ = QueryParseError{std::move(message), start, end};
    return State::kDone;
  }

  // A clause cannot begin with a suffix: "~2 a" fails here on the EditDistance lexeme.
  State clause_start() {
    const Lexeme* next = peek();
    if (next == nullptr) return State::kDone;
    switch (next->type) {
      case LexemeType::Field:
        return State::kExpectField;
      case LexemeType::Term:
        return State::kExpectTerm;
      case LexemeType::Presence:
        return State::kExpectPresence;
      case LexemeType::EditDistance:
      case LexemeType::Boost:
        break;
    }
    return fail("expected either a field or a term, found " + std::string(display(next->type)),
                next->start, next->end);
  }

  State expect_presence() {
    const Lexeme& presence = take();
    // The lexer emits a presence lexeme only for '+' or '-', so anything but "-" is Required.
    clause_.presence = presence.text == "-" ? Presence::Prohibited : Presence::Required;
    const Lexeme* next = peek();
    if (next == nullptr) {
      return fail("expecting term or field, found nothing", presence.start, presence.end);
    }
    if (next->type == LexemeType::Field) return State::kExpectField;
    if (next->type == LexemeType::Term) return State::kExpectTerm;
    return fail("expecting term or field, found " + std::string(display(next->type)),
                next->start, next->end);
  }

  State expect_field() {
    const Lexeme& field = take();
    std::string name = unescape_term(field.text);
    if (!fields_.find(name)) {
      return fail("unrecognised field '" + name + "', possible fields: " +
                      quoted_field_list(fields_.names()),
                  field.start, field.end);
    }
    // A field prefix replaces the clause's field list with just this one name.
    clause_.fields.assign(1, std::move(name));
    const Lexeme* next = peek();
    if (next == nullptr) return fail("expecting term, found nothing", field.start, field.end);
    if (next->type == LexemeType::Term) return State::kExpectTerm;
    return fail("expecting term, found " + std::string(display(next->type)), next->start,
                next->end);
  }

  // An empty suffix is reported on the operator character before it.
  static size_t suffix_error_start(const Lexeme& lexeme) {
    // Example: "a~" has an empty suffix [2,2), so the error span becomes [1,2), covering the '~'.
    return lexeme.text.empty() && lexeme.start > 0 ? lexeme.start - 1 : lexeme.start;
  }

  State expect_edit_distance() {
    const Lexeme& lexeme = take();
    std::optional<uint64_t> value = parse_edit_distance(lexeme.text);
    if (!value) {
      return fail("edit distance must be numeric", suffix_error_start(lexeme), lexeme.end);
    }
    // after_term accepts further suffixes, so a later one overwrites: "a~1~2" ends with edit
    // distance 2.
    clause_.edit_distance = *value;
    return after_term();
  }

  State expect_boost() {
    const Lexeme& lexeme = take();
    std::optional<double> value = parse_boost(lexeme.text);
    if (!value) return fail("boost must be numeric", suffix_error_start(lexeme), lexeme.end);
    // parse_boost turns overflow into infinity and accepts "inf" and "nan". This check rejects
    // them all, so "^1e400" fails rather than being clamped by Query::clause.
    if (!std::isfinite(*value)) return fail("boost must be finite", lexeme.start, lexeme.end);
    clause_.boost = *value;
    return after_term();
  }

  // Suffix lexemes attach to the current clause. Only a lexeme that starts a new clause, or the
  // end, finishes it.
  State after_term() {
    const Lexeme* next = peek();
    if (next == nullptr) {
      finish_clause();
      return State::kDone;
    }
    switch (next->type) {
      case LexemeType::Field:
        finish_clause();
        return State::kExpectField;
      case LexemeType::Term:
        finish_clause();
        return State::kExpectTerm;
      case LexemeType::Presence:
        finish_clause();
        return State::kExpectPresence;
      case LexemeType::EditDistance:
        return State::kExpectEditDistance;
      case LexemeType::Boost:
        return State::kExpectBoost;
    }
    return State::kDone;
  }

  void finish_clause() {
    query_.clause(std::move(clause_));
    // Resets the moved-from clause so the next clause starts from default presence, fields, boost
    // and edit distance.
    clause_ = Clause();
  }

  std::vector<Lexeme> lexemes_;
  const FieldNames& fields_;
  size_t next_ = 0;
  Clause clause_;
  Query query_;
  std::string_view language_code_;
  std::optional<QueryParseError> error_;
};

}  // namespace

std::string_view display(LexemeType type) {
  switch (type) {
    case LexemeType::Field:
      return "Field";
    case LexemeType::Term:
      return "Term";
    case LexemeType::EditDistance:
      return "EditDistance";
    case LexemeType::Boost:
      return "Boost";
    case LexemeType::Presence:
      return "Presence";
  }
  return "";
}

void Query::clause(Clause clause) {
  // An empty list stays empty: it stands for every field, without a copy of
  // the names per clause.
  clause.fields = dedupe_field_names(std::move(clause.fields));
  // Non-finite boosts become 1.0, and the rest are clamped to [0, 1000000]. Example: -3 becomes 0,
  // and 5e6 becomes 1e6.
  if (!std::isfinite(clause.boost)) {
    clause.boost = 1.0;
  } else if (clause.boost < 0.0) {
    clause.boost = 0.0;
  } else if (clause.boost > 1000000.0) {
    clause.boost = 1000000.0;
  }
  // An unescaped star makes the clause a wildcard and bypasses the pipeline. An escaped star only
  // bypasses the pipeline. An empty term keeps the flags as given.
  if (!clause.term.empty()) {
    if (has_unescaped_star(clause.term)) {
      clause.has_wildcard = true;
      clause.use_pipeline = false;
    } else {
      clause.has_wildcard = false;
      if (contains_backslash_star(clause.term)) clause.use_pipeline = false;
    }
  }
  clauses.push_back(std::move(clause));
}

uint64_t Query::held_bytes() const {
  // Counts the query text plus each vector's capacity and each string's heap bytes, not their
  // sizes.
  uint64_t bytes = text_bytes + bytes_of<Clause>(clauses.capacity());
  for (const Clause& c : clauses) {
    bytes += string_heap_bytes(c.term) + bytes_of<std::string>(c.fields.capacity());
    for (const std::string& f : c.fields) bytes += string_heap_bytes(f);
  }
  return bytes;
}

std::vector<Lexeme> lex_query(std::string_view query, std::string_view separators) {
  return QueryLexer(query, separators).run();
}

ParseResult parse_query(std::string_view query, const FieldNames& fields,
                        std::string_view separators, const Language& language) {
  ParseResult parsed = QueryParser(lex_query(query, separators), fields, language.code()).run();
  if (Query* q = std::get_if<Query>(&parsed)) {
    // Counted in code points, the same unit as the lexeme offsets.
    q->characters = utf8_count(query);
    q->text_bytes = query.size();
  }
  return parsed;
}

ParseResult parse_query(std::string_view query, std::span<const std::string> field_names,
                        std::string_view separators, const Language& language) {
  return parse_query(query, FieldNames(field_names), separators, language);
}

std::string normalize_query_term(std::string_view term, std::string_view language_code) {
  const CaseFolding folding = case_folding_of(language_code);
  // With folding kBoth, the term is returned unchanged.
  if (folding == CaseFolding::kBoth) return std::string(term);
  return normalize_text_as(term, folding);
}

std::vector<std::string> dedupe_field_names(std::vector<std::string> names) {
  // Keeps the first occurrence of each name in its order: {a, b, a} becomes {a, b}. Lists of zero
  // or one name are returned as they are.
  if (names.size() < 2) return names;
  std::vector<std::string> out;
  out.reserve(names.size());
  std::unordered_set<std::string_view> seen;
  for (std::string& name : names) {
    if (seen.contains(name)) continue;
    out.push_back(std::move(name));
    seen.insert(out.back());  // `out` never reallocates: it was reserved above
  }
  return out;
}

}  // namespace tesk
