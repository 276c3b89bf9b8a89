// The stemmer runtime in the Snowball model: the cursor record SnowballEnv,
// the among-table searches, the grouping tests, and the cursor and edit
// primitives every stemmer is written against. The static tables and
// groupings themselves are built by among.h.
#ifndef TESK_STEMMERS_SNOWBALL_SNOWBALL_ENV_H_
#define TESK_STEMMERS_SNOWBALL_SNOWBALL_ENV_H_

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "stemmers/snowball/among.h"
#include "utf8.h"

namespace tesk {

// The longest word the runtime stems: positions are signed 32-bit offsets.
inline constexpr size_t kMaxStemWordBytes = 0x7FFFFFFF;

// The word being stemmed and five byte offsets into it. Every offset lies on
// a char boundary (a char is one code point in UTF-8) of `current`.
//   cursor          the current position
//   limit           forward tests never look at or past it
//   limit_backward  backward tests never look at or before it
//   bra, ket        the slice that the next slice edit replaces
// One env per stemming call; not shared between threads.
//
// Primitives that test return false (or 0 for the among searches) and leave
// the cursor as documented; none fails otherwise. Allocation happens only
// when an edit makes the word longer than its buffer.
//
// The word is kept with a gap of unused bytes where the last edit ended, so
// that the next edit near it moves only the bytes between the two: a loop
// that edits at a moving cursor costs the length of its edits and of its
// walk, never the rest of the word once per edit. Every position the
// primitives take or return is an offset into the word itself, gap left out.
class SnowballEnv {
 public:
  // cursor 0, limit = ket = byte length, limit_backward = bra = 0.
  // REQUIRES: `word` is valid UTF-8 of at most kMaxStemWordBytes bytes.
  explicit SnowballEnv(std::string word)
      : buf_(std::move(word)),
        gap_(static_cast<int32_t>(buf_.size())),
        gap_len_(0),
        length_(static_cast<int32_t>(buf_.size())),
        chars_(-1),
        cursor_(0),
        limit_(length_),
        limit_backward_(0),
        bra_(0),
        ket_(length_) {}

  // The whole word. Closes the gap first, which moves the bytes after the
  // last edit: a loop reads single bytes with at() and searches with find().
  const std::string& current() const {
    close_gap();
    return buf_;
  }
  // Hands the (possibly edited) word back to the caller.
  std::string release() && {
    close_gap();
    return std::move(buf_);
  }

  // The byte at `i`. REQUIRES: 0 <= i < length().
  char at(int32_t i) const { return static_cast<char>(byte_at(i)); }
  // The first position at or after `from` where the bytes of `s` stand, or
  // -1. REQUIRES: 0 <= from <= length().
  int32_t find(std::string_view s, int32_t from = 0) const;

  int32_t cursor() const { return cursor_; }
  int32_t limit() const { return limit_; }
  int32_t limit_backward() const { return limit_backward_; }
  int32_t bra() const { return bra_; }
  int32_t ket() const { return ket_; }
  // REQUIRES (all setters): the position lies on a char boundary of current.
  void set_cursor(int32_t c) { cursor_ = c; }
  void set_limit(int32_t l) { limit_ = l; }
  void set_limit_backward(int32_t lb) { limit_backward_ = lb; }
  void set_bra(int32_t b) { bra_ = b; }
  void set_ket(int32_t k) { ket_ = k; }

  // For tests: every later edit closes the gap behind it, so that the word
  // stays one run of bytes. No stem may depend on where the gap lies; a test
  // stems with and without this and compares.
  void close_gap_after_each_edit() { close_after_edit_ = true; }

  // Byte length of the whole word.
  int32_t length() const { return length_; }
  // Number of chars of the whole word: counted once, then kept by the edits.
  int32_t char_count() const {
    if (chars_ < 0) chars_ = count_chars(0, length_);
    return chars_;
  }

  // Backward mode: limit_backward = cursor, cursor = limit.
  void enter_backward_mode() {
    limit_backward_ = cursor_;
    cursor_ = limit_;
  }
  // Back to forward mode: cursor = limit_backward.
  void leave_backward_mode() { cursor_ = limit_backward_; }

  // Runs the backward step `step` (a callable returning bool) limited to the
  // region that starts at `mark`: false without running it when the cursor
  // lies before `mark`; otherwise limit_backward is `mark` while it runs and
  // is restored afterwards. Returns the step's result.
  template <typename Step>
  bool limited_b(int32_t mark, Step&& step) {
    if (cursor_ < mark) return false;
    int32_t saved = limit_backward_;
    limit_backward_ = mark;
    bool ok = step();
    limit_backward_ = saved;
    return ok;
  }

  // The among searches. Of the rows whose whole text stands at the cursor
  // (after it for find_among, before it for find_among_b), the longest is
  // tried first, then the shorter ones along its substring_i chain. A row
  // without condition, or whose condition holds, is chosen: the cursor moves
  // over its text and its result is returned. A failed condition leaves the
  // cursor where the condition put it. 0 when no row is chosen (the cursor
  // is then unchanged unless a condition moved it).
  template <typename Context, size_t N>
  int32_t find_among(const AmongTable<AmongDirection::kForward, Context, N>& table,
                     Context& context);
  template <typename Context, size_t N>
  int32_t find_among_b(const AmongTable<AmongDirection::kBackward, Context, N>& table,
                       Context& context);
  // The same for tables of rows without conditions.
  template <size_t N>
  int32_t find_among(const AmongTable<AmongDirection::kForward, EmptyContext, N>& table) {
    EmptyContext none;
    return find_among(table, none);
  }
  template <size_t N>
  int32_t find_among_b(const AmongTable<AmongDirection::kBackward, EmptyContext, N>& table) {
    EmptyContext none;
    return find_among_b(table, none);
  }

  // False when no non-empty row of the table that `starts` was made from can
  // match at the cursor; true may still find none. REQUIRES: cursor < limit.
  bool may_match(const AmongStarts& starts) const {
    const uint64_t bits = starts.second[byte_at(cursor_)];
    if (cursor_ + 1 >= length()) return bits != 0;
    return (bits >> (byte_at(cursor_ + 1) & 63)) & 1;
  }

  // False when no non-empty row of the table that `starts` was made from can
  // match at any position of [cursor, limit): a scan that searches the table
  // at every char from the cursor would only step through.
  bool may_match_ahead(const AmongStarts& starts) const {
    for (int32_t i = cursor_; i < limit_; ++i) {
      const uint64_t bits = starts.second[byte_at(i)];
      if (bits == 0) continue;
      if (i + 1 >= length() || ((bits >> (byte_at(i + 1) & 63)) & 1)) {
        return true;
      }
    }
    return false;
  }

  // Steps over the char at the cursor when no non-empty row of the table
  // that `starts` was made from can match there: a find_among at that char
  // could only choose the table's empty row. False, cursor unchanged, at
  // limit or where a row may match.
  bool skip_unstarted_char(const AmongStarts& starts) {
    if (cursor_ >= limit_ || may_match(starts)) return false;
    next_char();
    return true;
  }

  // False when no row of the backward table that `ends` was made from can
  // end at the cursor; true may still find none. At limit_backward only an
  // empty row can match.
  bool may_match_b(const AmongEnds& ends) const {
    if (cursor_ <= limit_backward_) return ends.has_empty_row;
    const unsigned char b = byte_at(cursor_ - 1);
    return (ends.last[b >> 6] >> (b & 63)) & 1;
  }

  // The backward search limited to the region that starts at `mark`: 0, with
  // nothing changed, when the cursor lies before `mark`. Otherwise ket is set
  // at the cursor and `table` is searched with limit_backward at `mark`
  // (restored afterwards); on a match bra is set where the match starts, so
  // that [bra, ket) is the matched row.
  template <typename Context, size_t N>
  int32_t find_among_b_in_region(
      int32_t mark, const AmongTable<AmongDirection::kBackward, Context, N>& table,
      Context& context) {
    if (cursor_ < mark) return 0;
    const int32_t saved = limit_backward_;
    limit_backward_ = mark;
    ket_ = cursor_;
    const int32_t among_var = find_among_b(table, context);
    if (among_var != 0) bra_ = cursor_;
    limit_backward_ = saved;
    return among_var;
  }
  template <size_t N>
  int32_t find_among_b_in_region(
      int32_t mark, const AmongTable<AmongDirection::kBackward, EmptyContext, N>& table) {
    EmptyContext none;
    return find_among_b_in_region(mark, table, none);
  }

  // False when cursor >= limit. Otherwise true when the bytes of `s` stand at
  // the cursor (they may run past limit, up to the end of the word), and the
  // cursor then moves past them. Unchanged cursor when false.
  bool eq_s(std::string_view s) {
    if (cursor_ >= limit_) return false;
    if (static_cast<size_t>(length_ - cursor_) < s.size()) return false;
    if (!equal_at(cursor_, s)) return false;
    cursor_ += static_cast<int32_t>(s.size());
    return true;
  }

  // True when the bytes of `s` end at the cursor, start on a char boundary
  // and lie at or after limit_backward; the cursor then moves back over them.
  bool eq_s_b(std::string_view s) {
    if (cursor_ - limit_backward_ < static_cast<int64_t>(s.size())) return false;
    int32_t start = cursor_ - static_cast<int32_t>(s.size());
    if (!is_char_start(start)) return false;
    if (!equal_at(start, s)) return false;
    cursor_ = start;
    return true;
  }

  // The deletion of a region rule. ket is set at the cursor; when `s` ends
  // there (as eq_s_b tests it), bra is set where it starts, and when that
  // lies at or after `mark` (by default anywhere) the slice is deleted: true,
  // the cursor at bra.
  // False, with nothing edited, otherwise; the cursor and bra may then have
  // moved to the start of `s`.
  bool delete_s_b(std::string_view s, int32_t mark = 0) {
    ket_ = cursor_;
    if (!eq_s_b(s)) return false;
    bra_ = cursor_;
    if (cursor_ < mark) return false;
    slice_del();
    return true;
  }
  // The same for the row of `table` that ends at the cursor: its result when
  // it starts at or after `mark` and was deleted, else 0. A row that starts
  // before `mark` is not deleted, even where a shorter row would fit.
  template <size_t N>
  int32_t delete_among_b(const AmongTable<AmongDirection::kBackward, EmptyContext, N>& table,
                         int32_t mark) {
    ket_ = cursor_;
    const int32_t among_var = find_among_b(table);
    if (among_var == 0) return 0;
    bra_ = cursor_;
    if (cursor_ < mark) return 0;
    slice_del();
    return among_var;
  }

  // Tests the char at the cursor; on success the cursor moves past it.
  // False at cursor >= limit. out_grouping holds for a char outside the
  // grouping (including one outside its [min, max]).
  bool in_grouping(const Grouping& g) { return test_forward(g, true); }
  bool out_grouping(const Grouping& g) { return test_forward(g, false); }
  // Tests the char before the cursor; on success the cursor moves back over
  // it. False at cursor <= limit_backward.
  bool in_grouping_b(const Grouping& g) { return test_backward(g, true); }
  bool out_grouping_b(const Grouping& g) { return test_backward(g, false); }

  // Moves forward over chars that belong to (go_in) or lie outside (go_out)
  // the grouping. True when it stops on a char that does not (cursor on that
  // char, not past it); false when it reaches limit (cursor at limit).
  bool go_in_grouping(const Grouping& g) { return go_forward(g, true); }
  bool go_out_grouping(const Grouping& g) { return go_forward(g, false); }
  // Moves backward over chars that belong to (go_in) or lie outside (go_out)
  // the grouping. True when it reaches a char that does not (cursor just
  // after that char); false when it reaches limit_backward (cursor there).
  bool go_in_grouping_b(const Grouping& g) { return go_backward(g, true); }
  bool go_out_grouping_b(const Grouping& g) { return go_backward(g, false); }

  // gopast: moves forward past the next char that belongs to (gopast_grouping)
  // or lies outside (gopast_non_grouping) the grouping. False when limit
  // comes first (cursor at limit).
  bool gopast_grouping(const Grouping& g) {
    if (!go_out_grouping(g)) return false;
    next_char();
    return true;
  }
  bool gopast_non_grouping(const Grouping& g) {
    if (!go_in_grouping(g)) return false;
    next_char();
    return true;
  }

  // The cursor forward one char. REQUIRES: cursor < limit.
  void next_char() {
    // The lead byte gives the length: the byte after the char may lie
    // across the gap.
    cursor_ += char_length(char_bytes(cursor_)[cursor_]);
  }
  // The cursor back one char. REQUIRES: cursor > 0.
  void prev_char() {
    const unsigned char* p = char_bytes_before(cursor_);
    --cursor_;
    while (cursor_ > 0 && (p[cursor_] & 0xC0) == 0x80) --cursor_;
  }

  // Moves forward `n` chars; false with the cursor unchanged when limit comes
  // first. REQUIRES: n >= 0.
  bool hop(int32_t n);
  // Moves back `n` chars; false with the cursor unchanged when
  // limit_backward comes first. REQUIRES: n >= 0.
  bool hop_back(int32_t n);

  // Replaces current[from, to) by `s`: limit moves by the adjustment
  // len(s) - (to - from), which is returned; a cursor at or after `to` moves
  // by it, a cursor inside (from, to) goes to `from`. bra, ket and
  // limit_backward stay.
  // REQUIRES: 0 <= from <= to <= length(), both on char boundaries.
  int32_t replace_s(int32_t from, int32_t to, std::string_view s);
  // replace_s(bra, ket, s), then ket = bra + len(s).
  // REQUIRES: 0 <= bra <= ket <= length().
  void slice_from(std::string_view s);
  // slice_from("").
  void slice_del() { slice_from({}); }
  // replace_s(from, to, s); then bra and ket, when at or after `from`, move
  // by the adjustment.
  void insert(int32_t from, int32_t to, std::string_view s);
  // A copy of current[bra, ket). REQUIRES: 0 <= bra <= ket <= length().
  std::string slice_to() const;

 private:
  // The bytes of the char whose first byte is `lead`.
  static int32_t char_length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  }
  // Where byte `i` of the word lies in buf_. The gap always lies on a char
  // boundary (it moves only to the ends of edits, which replace whole chars
  // by valid UTF-8, and to the cursor), so the bytes of one char never
  // straddle it: the char reads below rely on that.
  size_t physical(int32_t i) const {
    return static_cast<size_t>(i) + (i < gap_ ? 0 : gap_len_);
  }
  bool is_char_start(int32_t i) const {
    return i <= 0 || i >= length_ || (byte_at(i) & 0xC0) != 0x80;
  }
  unsigned char byte_at(int32_t i) const {
    return static_cast<unsigned char>(buf_[physical(i)]);
  }
  // A pointer p with p[j] the byte j of the word for every byte j of the
  // char that starts at `i` (char_bytes) or ends at `i` (char_bytes_before).
  const unsigned char* char_bytes(int32_t i) const {
    return reinterpret_cast<const unsigned char*>(buf_.data()) + (i < gap_ ? 0 : gap_len_);
  }
  const unsigned char* char_bytes_before(int32_t i) const {
    return reinterpret_cast<const unsigned char*>(buf_.data()) + (i <= gap_ ? 0 : gap_len_);
  }
  // The same for every byte of [c, to) (window_after) or of [from, c)
  // (window_before), so that an among search reads its window with one
  // pointer: a gap inside the window first moves to the cursor c, which
  // moves fewer bytes than the window holds. Never to the window's far end,
  // which may fall inside a char.
  const unsigned char* window_after(int32_t c, int32_t to) {
    if (c < gap_ && gap_ < to) move_gap(c);
    return reinterpret_cast<const unsigned char*>(buf_.data()) + (gap_ <= c ? gap_len_ : 0);
  }
  const unsigned char* window_before(int32_t from, int32_t c) {
    if (from < gap_ && gap_ < c) move_gap(c);
    return reinterpret_cast<const unsigned char*>(buf_.data()) + (c <= gap_ ? 0 : gap_len_);
  }

  // The code point at `i`, and the position after it.
  char32_t char_at(int32_t i, int32_t& next) const {
    const unsigned char* p = char_bytes(i);
    if (p[i] < 0x80) {
      next = i + 1;
      return p[i];
    }
    size_t j = static_cast<size_t>(i);
    char32_t c = utf8_next(as_view(p), j);
    next = static_cast<int32_t>(j);
    return c;
  }
  // The code point that ends at `i`, and the position where it starts.
  char32_t char_before(int32_t i, int32_t& start) const {
    const unsigned char* p = char_bytes_before(i);
    if (p[i - 1] < 0x80) {
      start = i - 1;
      return p[i - 1];
    }
    size_t j = static_cast<size_t>(i);
    char32_t c = utf8_prev(as_view(p), j);
    start = static_cast<int32_t>(j);
    return c;
  }
  // The word's length of bytes from `p`, one of the pointers above.
  std::string_view as_view(const unsigned char* p) const {
    return {reinterpret_cast<const char*>(p), static_cast<size_t>(length_)};
  }

  // The bytes of `s` stand at `at`. REQUIRES: at + len(s) <= length().
  bool equal_at(int32_t at, std::string_view s) const {
    const size_t n = s.size();
    if (n == 0) return true;
    const char* b = buf_.data();
    const auto a = static_cast<size_t>(at);
    const auto gap = static_cast<size_t>(gap_);
    if (a + n <= gap) return std::memcmp(b + a, s.data(), n) == 0;
    if (a >= gap) return std::memcmp(b + a + gap_len_, s.data(), n) == 0;
    const size_t head = gap - a;
    return std::memcmp(b + a, s.data(), head) == 0 &&
           std::memcmp(b + gap + gap_len_, s.data() + head, n - head) == 0;
  }
  // The chars of [from, to).
  int32_t count_chars(int32_t from, int32_t to) const;
  // Moves the gap to `at`, moving the bytes in between.
  void move_gap(int32_t at) const;
  // The gap moved to the end of the word and dropped.
  void close_gap() const {
    if (gap_len_ == 0) return;
    if (gap_ != length_) move_gap(length_);
    buf_.resize(static_cast<size_t>(length_));
    gap_len_ = 0;
  }
  // Widens the gap to at least `need` bytes.
  void grow_gap(size_t need);

  bool test_forward(const Grouping& g, bool member) {
    if (cursor_ >= limit_) return false;
    int32_t next;
    if (g.contains(char_at(cursor_, next)) != member) return false;
    cursor_ = next;
    return true;
  }
  bool test_backward(const Grouping& g, bool member) {
    if (cursor_ <= limit_backward_) return false;
    int32_t start;
    if (g.contains(char_before(cursor_, start)) != member) return false;
    cursor_ = start;
    return true;
  }
  bool go_forward(const Grouping& g, bool member) {
    bool stopped = false;
    while (cursor_ < limit_) {
      int32_t next;
      if (g.contains(char_at(cursor_, next)) != member) {
        stopped = true;
        break;
      }
      cursor_ = next;
    }
    return stopped;
  }
  bool go_backward(const Grouping& g, bool member) {
    bool stopped = false;
    while (cursor_ > limit_backward_) {
      int32_t start;
      if (g.contains(char_before(cursor_, start)) != member) {
        stopped = true;
        break;
      }
      cursor_ = start;
    }
    return stopped;
  }

  // The word: bytes [0, gap_) of it, then gap_len_ unused bytes, then the
  // rest. Only current(), release() and char_count(), which read the whole
  // word, close the gap or count it behind a const view.
  mutable std::string buf_;
  mutable int32_t gap_;
  mutable size_t gap_len_;
  int32_t length_;
  mutable int32_t chars_;  // -1 until char_count() asks
  int32_t cursor_;
  int32_t limit_;
  int32_t limit_backward_;
  int32_t bra_;
  int32_t ket_;
  bool close_after_edit_ = false;
};

// A stemmer entry point: edits the env's word in place. The flag it returns
// is the stemmer's own; callers ignore it.
using StemFn = bool (*)(SnowballEnv& env);

// Stems `word` with `fn`: builds an env over it, calls `fn` once and returns
// the env's final text. A word longer than kMaxStemWordBytes is returned
// unchanged. REQUIRES: `word` is valid UTF-8 (already lowercased as the
// stemmer expects).
std::string run_stemmer(StemFn fn, std::string word);

// Binary search over the sorted rows that remembers how many bytes already
// agreed with the rows at both ends of the interval, so that no byte of the
// word is compared twice against rows that agree on it.
template <typename Context, size_t N>
int32_t SnowballEnv::find_among(const AmongTable<AmongDirection::kForward, Context, N>& table,
                                Context& context) {
  const Among<Context>* rows = table.rows.data();
  const int32_t c = cursor_;
  const int32_t l = limit_;
  const unsigned char* word = window_after(
      c, static_cast<int32_t>(std::min<int64_t>(length_, int64_t{c} + table.longest)));
  int32_t i = 0;
  int32_t j = static_cast<int32_t>(N);
  int32_t matched_low = 0;
  int32_t matched_high = 0;
  bool first_row_done = false;
  while (true) {
    int32_t k = i + ((j - i) >> 1);
    int32_t common = std::min(matched_low, matched_high);
    const std::string_view w = rows[k].text;
    const auto len = static_cast<int32_t>(w.size());
    int diff = 0;
    // Bytes up to limit compared; a row that runs past it sorts after the word.
    for (const int32_t n = std::min(len, l - c); common < n; ++common) {
      diff = word[c + common] - static_cast<unsigned char>(w[common]);
      if (diff != 0) break;
    }
    if (diff == 0 && common < len) diff = -1;
    if (diff < 0) {
      j = k;
      matched_high = common;
    } else {
      i = k;
      matched_low = common;
    }
    if (j - i <= 1) {
      if (i > 0 || j == i || first_row_done) break;
      first_row_done = true;  // one more pass, so that row 0 is inspected
    }
  }
  while (true) {
    const Among<Context>& w = rows[i];
    const int32_t len = static_cast<int32_t>(w.text.size());
    if (matched_low >= len) {
      cursor_ = c + len;
      if (w.condition == nullptr) return w.result;
      if (w.condition(*this, context)) {
        cursor_ = c + len;
        return w.result;
      }
    }
    i = w.substring_i;
    if (i < 0) return 0;
  }
}

template <typename Context, size_t N>
int32_t SnowballEnv::find_among_b(const AmongTable<AmongDirection::kBackward, Context, N>& table,
                                  Context& context) {
  const Among<Context>* rows = table.rows.data();
  const int32_t c = cursor_;
  const int32_t lb = limit_backward_;
  const unsigned char* word = window_before(std::max(0, c - table.longest), c);
  int32_t i = 0;
  int32_t j = static_cast<int32_t>(N);
  int32_t matched_low = 0;
  int32_t matched_high = 0;
  bool first_row_done = false;
  while (true) {
    int32_t k = i + ((j - i) >> 1);
    int32_t common = std::min(matched_low, matched_high);
    const std::string_view w = rows[k].text;
    const int32_t len = static_cast<int32_t>(w.size());
    int diff = 0;
    for (const int32_t n = std::min(len, c - lb); common < n; ++common) {
      diff = word[c - 1 - common] - static_cast<unsigned char>(w[len - 1 - common]);
      if (diff != 0) break;
    }
    if (diff == 0 && common < len) diff = -1;
    if (diff < 0) {
      j = k;
      matched_high = common;
    } else {
      i = k;
      matched_low = common;
    }
    if (j - i <= 1) {
      if (i > 0 || j == i || first_row_done) break;
      first_row_done = true;
    }
  }
  while (true) {
    const Among<Context>& w = rows[i];
    const int32_t len = static_cast<int32_t>(w.text.size());
    if (matched_low >= len) {
      cursor_ = c - len;
      if (w.condition == nullptr) return w.result;
      if (w.condition(*this, context)) {
        cursor_ = c - len;
        return w.result;
      }
    }
    i = w.substring_i;
    if (i < 0) return 0;
  }
}

}  // namespace tesk

#endif  // TESK_STEMMERS_SNOWBALL_SNOWBALL_ENV_H_
