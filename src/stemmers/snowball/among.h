// The static data of the stemmers: among tables (rows sorted and linked by
// their longest matching shorter row at compile time) and character
// groupings (bitmaps built at compile time from a list of letters). The
// searches over this data live in snowball_env.h.
#ifndef TESK_STEMMERS_SNOWBALL_AMONG_H_
#define TESK_STEMMERS_SNOWBALL_AMONG_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace tesk {

class SnowballEnv;

// The per-word state of a stemmer that has none.
struct EmptyContext {};

// A row condition: called by the among search after the row's text matched,
// with the cursor at the far end of that text. It may move the cursor; the
// search does not reset it when the condition fails.
template <typename Context>
using AmongCondition = bool (*)(SnowballEnv& env, Context& context);

// One row as a stemmer writes it: its text (UTF-8), the value the search
// returns when the row is chosen, and an optional condition.
template <typename Context>
struct AmongRow {
  std::string_view text;
  int32_t result = -1;
  AmongCondition<Context> condition = nullptr;
};

// One row of a sorted table. `substring_i` is the index of the row whose text
// is the longest proper prefix (forward tables) or suffix (backward tables) of
// this row's text, -1 when there is none.
template <typename Context>
struct Among {
  std::string_view text;
  int32_t substring_i;
  int32_t result;
  AmongCondition<Context> condition;
};

enum class AmongDirection { kForward, kBackward };

// A sorted, linked table of N rows, searched by SnowballEnv::find_among
// (forward) or SnowballEnv::find_among_b (backward). The direction is part of
// the type so that a table can only be searched the way it was sorted.
template <AmongDirection Direction, typename Context, size_t N>
struct AmongTable {
  std::array<Among<Context>, N> rows;
  int32_t longest = 0;  // bytes of the longest row: how far a search reads
  static constexpr size_t size() { return N; }
};

namespace among_internal {

// Sorts the rows by key and links each to its longest proper prefix
// (suffix). Tables of thousands of rows must stay within the compilers'
// limits on constant evaluation, so this works on plain arrays and pointers
// (every call, std::array::operator[] included, costs evaluation steps), and
// most key comparisons compare the first eight key bytes packed into an
// integer.
template <AmongDirection D, typename Context, size_t N>
consteval AmongTable<D, Context, N> make_table(const AmongRow<Context> (&rows)[N]) {
  constexpr bool kForward = D == AmongDirection::kForward;
  const char* text[N] = {};
  size_t length[N] = {};
  uint64_t head[N] = {};
  for (size_t i = 0; i < N; ++i) {
    text[i] = rows[i].text.data();
    length[i] = rows[i].text.size();
    for (size_t b = 0; b < 8; ++b) {
      unsigned char byte = 0;
      if (b < length[i]) {
        byte = static_cast<unsigned char>(kForward ? text[i][b] : text[i][length[i] - 1 - b]);
        if (byte == 0) throw "among text holds a NUL byte";  // stops the compilation
      }
      head[i] = (head[i] << 8) | byte;
    }
  }
  // Byte i of the key of row x: counted from the start, or from the end.
  auto key = [&](size_t x, size_t i) {
    return static_cast<unsigned char>(kForward ? text[x][i] : text[x][length[x] - 1 - i]);
  };
  auto less = [&](size_t x, size_t y) {
    if (head[x] != head[y]) return head[x] < head[y];
    // Equal heads and no NUL bytes: the first eight key bytes agree.
    const size_t n = length[x] < length[y] ? length[x] : length[y];
    for (size_t i = 8; i < n; ++i) {
      if (key(x, i) != key(y, i)) return key(x, i) < key(y, i);
    }
    return length[x] < length[y];
  };

  // Bottom-up merge sort of the row numbers.
  size_t order[N] = {};
  size_t merged[N] = {};
  for (size_t i = 0; i < N; ++i) order[i] = i;
  for (size_t width = 1; width < N; width *= 2) {
    for (size_t lo = 0; lo < N; lo += 2 * width) {
      const size_t mid = lo + width < N ? lo + width : N;
      const size_t hi = lo + 2 * width < N ? lo + 2 * width : N;
      size_t i = lo, j = mid, out = lo;
      while (i < mid && j < hi) merged[out++] = less(order[j], order[i]) ? order[j++] : order[i++];
      while (i < mid) merged[out++] = order[i++];
      while (j < hi) merged[out++] = order[j++];
    }
    for (size_t i = 0; i < N; ++i) order[i] = merged[i];
  }

  // The first n key bytes of rows x and y agree.
  auto agree = [&](size_t x, size_t y, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (key(x, i) != key(y, i)) return false;
    }
    return true;
  };
  auto is_key_part = [&](size_t part, size_t whole) {
    return length[part] < length[whole] && agree(part, whole, length[part]);
  };
  // In key order, the rows that are prefixes (suffixes) of a row all lie on
  // the chain of prefixes of the row before it: a stack of that chain (as
  // sorted positions) links every row in linear time.
  AmongTable<D, Context, N> table{};
  size_t chain[N] = {};
  size_t depth = 0;
  for (size_t k = 0; k < N; ++k) {
    const size_t row = order[k];
    if (k > 0 && length[row] == length[order[k - 1]] && agree(row, order[k - 1], length[row])) {
      throw "among table holds the same text twice";  // stops the compilation
    }
    while (depth > 0 && !is_key_part(order[chain[depth - 1]], row)) --depth;
    const int32_t link = depth > 0 ? static_cast<int32_t>(chain[depth - 1]) : -1;
    chain[depth++] = k;
    table.rows[k] = {rows[row].text, link, rows[row].result, rows[row].condition};
    if (length[row] > static_cast<size_t>(table.longest)) {
      table.longest = static_cast<int32_t>(length[row]);
    }
  }
  return table;
}

}  // namespace among_internal

// Builds a forward (prefix) table from rows listed in any order, for example
//   constexpr auto PREFIXES = make_among({{"gener"}, {"past"}});
// Evaluated by the compiler only: the table is static data of the program.
// A text listed twice does not compile.
template <typename Context = EmptyContext, size_t N>
consteval AmongTable<AmongDirection::kForward, Context, N> make_among(
    const AmongRow<Context> (&rows)[N]) {
  return among_internal::make_table<AmongDirection::kForward>(rows);
}

// Builds a backward (suffix) table, sorted by the reversed bytes of the texts.
template <typename Context = EmptyContext, size_t N>
consteval AmongTable<AmongDirection::kBackward, Context, N> make_among_b(
    const AmongRow<Context> (&rows)[N]) {
  return among_internal::make_table<AmongDirection::kBackward>(rows);
}

// The first two bytes of the non-empty rows of a forward table: bit (s & 63)
// of `second[b]` is set when a row starts with byte b followed by byte s;
// every bit is set for a one-byte row. A stemmer that searches a table at
// every char of the word asks SnowballEnv::may_match first: where no
// non-empty row can start, the search could only choose an empty row.
struct AmongStarts {
  std::array<uint64_t, 256> second;
};

template <typename Context, size_t N>
consteval AmongStarts among_starts(
    const AmongTable<AmongDirection::kForward, Context, N>& table) {
  AmongStarts starts{};
  for (const Among<Context>& row : table.rows) {
    if (row.text.empty()) continue;
    const auto b = static_cast<unsigned char>(row.text[0]);
    const auto s = static_cast<unsigned char>(row.text.size() > 1 ? row.text[1] : 0);
    starts.second[b] |= row.text.size() == 1 ? ~uint64_t{0} : uint64_t{1} << (s & 63);
  }
  return starts;
}

// The last bytes of the rows of a backward table, as a set of 256 bits: bit
// (b & 63) of `last[b >> 6]` is set when a row ends with byte b, every bit
// when a row is empty. A stemmer asks SnowballEnv::may_match_b before a
// backward search that usually fails: most fail on the byte before the
// cursor alone.
struct AmongEnds {
  std::array<uint64_t, 4> last;
  bool has_empty_row;
};

template <typename Context, size_t N>
consteval AmongEnds among_ends(const AmongTable<AmongDirection::kBackward, Context, N>& table) {
  AmongEnds ends{};
  for (const Among<Context>& row : table.rows) {
    if (row.text.empty()) {
      ends.has_empty_row = true;
      ends.last = {~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}, ~uint64_t{0}};
      return ends;
    }
    const auto b = static_cast<unsigned char>(row.text.back());
    ends.last[b >> 6] |= uint64_t{1} << (b & 63);
  }
  return ends;
}

// A character class: a char (code point) c belongs when min <= c <= max and
// bit (c - min) of the bitmap is set, bit ((c - min) & 7), least significant
// first, of byte ((c - min) >> 3). The bitmap has (max - min) / 8 + 1 bytes.
struct Grouping {
  std::span<const uint8_t> bitmap;
  char32_t min;
  char32_t max;

  constexpr bool contains(char32_t c) const {
    if (c < min || c > max) return false;
    char32_t bit = c - min;
    return (bitmap[bit >> 3] >> (bit & 7)) & 1;
  }
};

namespace among_internal {

// A string literal usable as a template argument.
template <size_t N>
struct Letters {
  char bytes[N];
  consteval Letters(const char (&s)[N]) { std::copy(s, s + N, bytes); }
  consteval std::string_view view() const { return {bytes, N - 1}; }
};

// Decodes the UTF-8 letter list of a grouping; calls `visit` per code point.
template <typename Visit>
consteval void for_each_letter(std::string_view s, Visit visit) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b0 = static_cast<unsigned char>(s[i]);
    int extra = b0 < 0x80 ? 0 : b0 < 0xE0 ? 1 : b0 < 0xF0 ? 2 : 3;
    char32_t c = b0 & (0x7F >> extra);  // the payload bits of the lead byte
    if ((b0 & 0xC0) == 0x80 || b0 >= 0xF8 || i + extra >= s.size()) {
      throw "grouping letters are not UTF-8";  // stops the compilation
    }
    for (int k = 1; k <= extra; ++k) {
      unsigned char b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) throw "grouping letters are not UTF-8";
      c = (c << 6) | (b & 0x3F);
    }
    i += extra + 1;
    visit(c);
  }
}

// The smallest and largest letter of a list.
consteval std::pair<char32_t, char32_t> letter_range(std::string_view letters) {
  char32_t lo = 0x10FFFF;
  char32_t hi = 0;
  bool any = false;
  for_each_letter(letters, [&](char32_t c) {
    lo = std::min(lo, c);
    hi = std::max(hi, c);
    any = true;
  });
  if (!any) throw "a grouping needs at least one letter";  // stops the compilation
  return {lo, hi};
}

template <size_t Bytes>
consteval std::array<uint8_t, Bytes> letter_bitmap(std::string_view letters, char32_t min) {
  std::array<uint8_t, Bytes> bits{};
  for_each_letter(letters, [&](char32_t c) {
    bits[(c - min) >> 3] |= static_cast<uint8_t>(1u << ((c - min) & 7));
  });
  return bits;
}

template <Letters L>
struct GroupingData {
  static constexpr char32_t kMin = letter_range(L.view()).first;
  static constexpr char32_t kMax = letter_range(L.view()).second;
  static constexpr std::array<uint8_t, (kMax - kMin) / 8 + 1> kBitmap =
      letter_bitmap<(kMax - kMin) / 8 + 1>(L.view(), kMin);
};

}  // namespace among_internal

// The grouping of the letters of a UTF-8 literal, each char of which is a
// member, built by the compiler:
//   constexpr Grouping V = grouping<"aeiouyäöü">;
template <among_internal::Letters L>
inline constexpr Grouping grouping{among_internal::GroupingData<L>::kBitmap,
                                   among_internal::GroupingData<L>::kMin,
                                   among_internal::GroupingData<L>::kMax};

}  // namespace tesk

#endif  // TESK_STEMMERS_SNOWBALL_AMONG_H_
