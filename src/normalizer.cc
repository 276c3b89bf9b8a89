// The normalizers and lowercasings of normalizer.h. The fold stage and the
// lowercase stage run fused in one pass over the input; the character tables
// themselves live in unicode_tables.cc.
#include "normalizer.h"

#include <algorithm>
#include <cstring>

#include "unicode.h"
#include "utf8.h"

namespace tesk {
namespace {

enum class Lowering { kStandard, kTurkish };

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kSmallSigma = 0x03C3;
constexpr char32_t kFinalSigma = 0x03C2;
constexpr char32_t kCapitalIWithDot = 0x0130;
constexpr char32_t kDotlessI = 0x0131;

// Hiragana bases that take U+3099 by adding one (ka to to, ha to ho); the
// katakana bases are these plus 0x60.
bool is_voicing_base(char32_t k) {
  return (k >= 0x304B && k <= 0x3061 && (k & 1) != 0) || k == 0x3064 || k == 0x3066 ||
         k == 0x3068 || k == 0x306F || k == 0x3072 || k == 0x3075 || k == 0x3078 || k == 0x307B;
}

// Hiragana ha, hi, fu, he, ho: the bases of U+309A.
bool is_semi_voicing_base(char32_t k) {
  return k == 0x306F || k == 0x3072 || k == 0x3075 || k == 0x3078 || k == 0x307B;
}

bool is_katakana_semi_voicing_base(char32_t w) { return is_semi_voicing_base(w - 0x60); }

// The fold of one code point on its own (no composition).
char32_t fold_single(char32_t c) {
  if (c < 0x2000) return c;
  if (c <= 0x200A || c == 0x202F || c == 0x205F || c == 0x3000) return 0x20;
  if (c < 0xFF01) return c;
  if (c <= 0xFF5E) return c - 0xFEE0;
  if (c >= 0xFFA0 && c <= 0xFFDC) {
    int32_t jamo = HALFWIDTH_HANGUL_MAP[c - 0xFFA0];
    return jamo < 0 ? c : static_cast<char32_t>(jamo);
  }
  static constexpr char32_t kFullwidthSigns[] = {0x00A2, 0x00A3, 0x00AC, 0x00AF,
                                                 0x00A6, 0x00A5, 0x20A9};
  if (c >= 0xFFE0 && c <= 0xFFE6) return kFullwidthSigns[c - 0xFFE0];
  return c;
}

// What the fold makes of `c` as context for Final_Sigma: compositions only
// ever merge a kana base with a mark, which leaves the verdict of the context
// scan unchanged, so the single-character view is enough.
char32_t fold_for_context(char32_t c) {
  if (c >= 0xFF61 && c <= 0xFF9D) return HALFWIDTH_KATAKANA_MAP[c - 0xFF61];
  return fold_single(c);
}

// The mark byte (third byte of U+3099/U+309A or U+FF9E/U+FF9F) that follows
// byte `i`, or 0 when the next character is not one of them.
inline unsigned char kana_mark_at(std::string_view s, size_t i, unsigned char b0,
                                  unsigned char b1) {
  if (s.size() - i < 3 || static_cast<unsigned char>(s[i]) != b0 ||
      static_cast<unsigned char>(s[i + 1]) != b1) {
    return 0;
  }
  return static_cast<unsigned char>(s[i + 2]);
}

// The fold of the non-ASCII code point `c` that ends before byte `i`; a mark
// composed into it is consumed by advancing `i`.
char32_t fold_at(std::string_view s, size_t& i, char32_t c) {
  if (c >= 0xFF61 && c <= 0xFF9D) {
    char32_t w = HALFWIDTH_KATAKANA_MAP[c - 0xFF61];
    unsigned char mark = kana_mark_at(s, i, 0xEF, 0xBE);  // U+FF9E / U+FF9F
    if (mark == 0x9E) {
      if (auto v = compose_voiced_halfwidth_katakana(w)) {
        i += 3;
        return *v;
      }
    } else if (mark == 0x9F && is_katakana_semi_voicing_base(w)) {
      i += 3;
      return w + 2;
    }
    return w;
  }
  if (c == 0x3099 || c == 0x309A) return c;
  unsigned char mark = kana_mark_at(s, i, 0xE3, 0x82);  // U+3099 / U+309A
  if (mark == 0x99) {
    if (auto v = compose_voiced_kana(c)) {
      i += 3;
      return *v;
    }
  } else if (mark == 0x9A && (is_semi_voicing_base(c) || is_katakana_semi_voicing_base(c))) {
    i += 3;
    return c + 2;
  }
  return fold_single(c);
}

inline bool is_ascii_upper(unsigned char b) { return static_cast<unsigned char>(b - 'A') < 26; }

// Final_Sigma: a cased character precedes (only case-ignorable ones between)
// and none follows (likewise). A character both cased and case-ignorable
// counts as cased. Both scans stop at the first character that is not
// case-ignorable, so a text is scanned a bounded number of times.
template <bool kFold>
bool is_final_sigma(std::string_view s, size_t sigma_begin, size_t sigma_end) {
  auto view = [](char32_t c) { return kFold ? fold_for_context(c) : c; };
  bool cased_before = false;
  for (size_t i = sigma_begin; i > 0;) {
    char32_t c = view(utf8_prev(s, i));
    if (unicode::is_cased(c)) {
      cased_before = true;
      break;
    }
    if (!unicode::is_case_ignorable(c)) break;
  }
  if (!cased_before) return false;
  for (size_t i = sigma_end; i < s.size();) {
    char32_t c = view(utf8_next(s, i));
    if (unicode::is_cased(c)) return false;
    if (!unicode::is_case_ignorable(c)) break;
  }
  return true;
}

// Lowercases the run of ASCII bytes that starts at `i` onto `out`, eight at
// a time where possible. Returns the end of the text or of the run.
template <Lowering kMode>
size_t lower_ascii_run(std::string_view s, size_t i, std::string& out) {
  const char* p = s.data();
  size_t n = s.size();
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  while (i < n) {
    while (n - i >= 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      if (w & kHigh) break;
      // Per byte: the high bit of b + 0x3F says b >= 'A', that of b + 0x25
      // says b > 'Z'; no byte carries into the next since every b < 0x80.
      uint64_t upper = ((w + kOnes * (0x80 - 'A')) ^ (w + kOnes * (0x80 - 'Z' - 1))) & kHigh;
      if (kMode == Lowering::kTurkish && upper != 0) {
        uint64_t x = w ^ (kOnes * 'I');
        if ((x - kOnes) & ~x & kHigh) break;  // an "I": this word goes bytewise
      }
      w |= upper >> 2;
      out.append(reinterpret_cast<const char*>(&w), 8);
      i += 8;
    }
    // At most one word bytewise, then back to whole words.
    for (size_t stop = std::min(n, i + 8); i < stop; ++i) {
      unsigned char b = static_cast<unsigned char>(p[i]);
      if (b >= 0x80) return i;
      if (kMode == Lowering::kTurkish && b == 'I') {
        utf8_append(out, kDotlessI);
      } else {
        out.push_back(static_cast<char>(is_ascii_upper(b) ? b + 0x20 : b));
      }
    }
  }
  return i;
}

// Characters whose bytes are copied as they stand: Han (with extension A
// and the Yijing hexagrams) and Hangul syllables have no fold, composition
// or case; kana have neither fold nor case and compose only with a
// following U+3099 or U+309A. `i` is the byte after `c`.
template <bool kFold>
inline bool passes_through(std::string_view s, size_t i, char32_t c) {
  if (c >= 0x3041 && c <= 0x30FF) {
    if (!kFold) return true;
    unsigned char mark = kana_mark_at(s, i, 0xE3, 0x82);
    return mark != 0x99 && mark != 0x9A;
  }
  return (c >= 0x3400 && c < 0xA000) || (c >= 0xAC00 && c <= 0xD7A3);
}

// The fused pass: fold (when kFold) and lowercase every character of `s`.
// Stretches of characters that pass through are copied in one piece.
template <bool kFold, Lowering kMode>
std::string transform(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  size_t pending = 0;  // start of the bytes that pass through, not yet copied
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      out.append(s.data() + pending, i - pending);
      i = lower_ascii_run<kMode>(s, i, out);
      pending = i;
      continue;
    }
    size_t begin = i;
    char32_t c = utf8_next(s, i);
    if (passes_through<kFold>(s, i, c)) continue;
    out.append(s.data() + pending, begin - pending);
    if constexpr (kFold) c = fold_at(s, i, c);
    pending = i;
    if (c < 0x80) {
      unsigned char b = static_cast<unsigned char>(c);
      if (kMode == Lowering::kTurkish && b == 'I') {
        utf8_append(out, kDotlessI);
      } else {
        out.push_back(static_cast<char>(is_ascii_upper(b) ? b + 0x20 : b));
      }
    } else if (c == kCapitalSigma) {
      bool final = kMode == Lowering::kStandard && is_final_sigma<kFold>(s, begin, i);
      utf8_append(out, final ? kFinalSigma : kSmallSigma);
    } else if (kMode == Lowering::kTurkish && c == kCapitalIWithDot) {
      out.push_back('i');
    } else {
      unicode::append_lowercase(c, out);
    }
  }
  out.append(s.data() + pending, s.size() - pending);
  return out;
}

}  // namespace

std::string normalize_text(std::string_view text) {
  return transform<true, Lowering::kStandard>(text);
}

std::string normalize_text_turkish(std::string_view text) {
  return transform<true, Lowering::kTurkish>(text);
}

std::string standard_lowercase(std::string_view text) {
  return transform<false, Lowering::kStandard>(text);
}

std::string turkish_lowercase(std::string_view text) {
  return transform<false, Lowering::kTurkish>(text);
}

std::optional<char32_t> compose_voiced_kana(char32_t c) {
  if (c == 0x3046) return 0x3094;
  if (c >= 0x3041 && c <= 0x3096) {
    if (is_voicing_base(c)) return c + 1;
    return std::nullopt;
  }
  return compose_voiced_halfwidth_katakana(c);
}

std::optional<char32_t> compose_voiced_halfwidth_katakana(char32_t w) {
  switch (w) {
    case 0x30A6:
      return 0x30F4;
    case 0x30EF:
      return 0x30F7;
    case 0x30F2:
      return 0x30FA;
    default:
      break;
  }
  if (w >= 0x30A1 && w <= 0x30F6 && is_voicing_base(w - 0x60)) return w + 1;
  return std::nullopt;
}

int32_t halfwidth_hangul_to_jamo(char32_t c) { return HALFWIDTH_HANGUL_MAP[c - 0xFFA0]; }

bool code_list_contains_tr(std::string_view codes) {
  if (codes.find(',') == std::string_view::npos) return false;
  size_t begin = 0;
  while (true) {
    size_t comma = codes.find(',', begin);
    std::string_view piece =
        codes.substr(begin, comma == std::string_view::npos ? std::string_view::npos : comma - begin);
    if (trim_white_space(piece) == "tr") return true;
    if (comma == std::string_view::npos) return false;
    begin = comma + 1;
  }
}

CaseFolding case_folding_of(std::string_view code) {
  if (code_list_contains_tr(code)) return CaseFolding::kBoth;
  return trim_white_space(code) == "tr" ? CaseFolding::kTurkish : CaseFolding::kDefault;
}

}  // namespace tesk
