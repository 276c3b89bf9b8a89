// A generator of (language, fields, documents, query) shapes for the step
// check (tests/step_ratio.h), which the ratio test runs for a fixed set of
// seeds and the step fuzz target for its inputs. It composes what the hand
// written shapes hold one at a time: indexes of 1 to 100,000 documents and
// 1 to 300 fields, words of 1 to 300,000 characters from vocabularies of
// one word to tens of thousands, in every script and case form the
// normalizer folds (Latin with diacritics, precomposed or decomposed, the
// Turkish I's, Greek with its final sigma, Cyrillic, Arabic and Hebrew with
// their marks, Han, kana in both widths, Hangul as syllables, jamo or
// half-width, Thai, full-width forms), references and terms that share
// long prefixes; and queries of the grammar's every form (presence, field
// restrictions, boosts, prefix, infix and leading wildcards, `~N`,
// backslash escapes, thousands of them inside and between words), a clause
// repeated under distinct boosts or fields, a few clauses repeated to the
// query's bound (`+* *`, `* +title:*`, `w^1 ... w^840 -common`), long
// runs and pastes of the documents' text; and the updates of a builder
// restored from the index (upserts, removals, the same references staged
// again and again) that the refreshed index is built from.
//
// Every choice is drawn from a ShapeChoices: the fuzzer's bytes one a
// choice, then a sequence seeded by their hash, so that a mutated byte
// changes one choice and a short input still makes a whole shape. Sizes
// are drawn on a log scale, so that most shapes are small and cheap and a
// few are as large as the bounds allow.
#ifndef TESK_TESTS_STEP_SHAPES_H_
#define TESK_TESTS_STEP_SHAPES_H_

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "index_builder.h"
#include "step_ratio.h"
#include "utf8.h"

namespace tesk {

class ShapeChoices {
 public:
  explicit ShapeChoices(uint64_t seed) : state_(seed) {}
  explicit ShapeChoices(std::span<const uint8_t> bytes) : bytes_(bytes) {
    uint64_t h = 0xCBF29CE484222325u;
    for (uint8_t b : bytes) h = (h ^ b) * 0x100000001B3u;
    state_ = h;
  }

  // A number in [0, n), n > 0: the next byte of the input decides its top
  // part while the input lasts.
  uint64_t below(uint64_t n) {
    const uint64_t r = mix();
    if (at_ < bytes_.size()) {
      const uint64_t b = bytes_[at_++];
      if (n <= 256) return b % n;
      return (b * (n / 256) + r % (n / 256)) % n;
    }
    return r % n;
  }
  bool chance(unsigned percent) { return below(100) < percent; }
  // `low` doubled a number of times in [0, log2(high / low)], at most
  // `high`: as likely near `high` as near `low`, where size() keeps most
  // draws near `low`. REQUIRES: 0 < low <= high.
  uint64_t octaves(uint64_t low, uint64_t high) {
    unsigned most = 0;
    while ((low << (most + 1)) <= high) ++most;
    return std::min(high, low << below(most + 2));
  }
  // A size in [low, high], drawn on a log scale: as likely between 1 and 2
  // as between 1,000 and 2,000.
  uint64_t size(uint64_t low, uint64_t high) {
    if (high <= low) return low;
    unsigned bits = 0;
    while ((high - low) >> bits) ++bits;
    const unsigned e = static_cast<unsigned>(below(bits + 1));
    const uint64_t top = e == 0 ? 0 : (uint64_t{1} << e) - 1;
    const uint64_t span = std::min(top, high - low);
    return low + (e == 0 ? 0 : (span >> 1) + below(span - (span >> 1) + 1));
  }

 private:
  uint64_t mix() {  // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  uint64_t state_ = 0;
};

// What a generated shape may hold, so that each runs in seconds however its
// sizes multiply: the text of all documents and fields, documents, fields,
// documents times fields (the index keeps a length for each), characters of
// a word, bytes of the query, updates, and the bytes they stage (most of
// them texts staged again, which the store drops once they are garbage).
struct ShapeBounds {
  size_t text = size_t{1} << 20;
  size_t documents = 100000;
  size_t fields = 300;
  size_t document_fields = size_t{1} << 19;
  size_t word = 300000;
  size_t query = size_t{100} << 10;
  size_t updates = 100000;
  size_t staged = size_t{16} << 20;
};

struct GeneratedShape {
  std::string code;
  std::vector<FieldDecl> fields;
  std::vector<StagedDocument> documents;
  std::vector<DocumentUpdate> updates;  // of a builder restored from the index
  std::string query;
  std::string summary;  // the choices made, for a failure's message
};

namespace shapes_internal {

// The letters of a script: ranges of code points, the marks that may
// follow a letter (decomposed forms, vowel signs), and whether its words
// are written apart.
struct Script {
  const char* name;
  std::vector<std::pair<char32_t, char32_t>> letters;
  std::vector<char32_t> marks;
  bool spaced = true;
};

inline const std::vector<Script>& scripts() {
  static const std::vector<Script> all = {
      {"latin", {{'a', 'z'}, {'A', 'Z'}}, {}},
      {"latin diacritics", {{0xC0, 0xD6}, {0xD8, 0xF6}, {0xF8, 0x17F}, {0x1E00, 0x1E9B}}, {}},
      {"latin decomposed", {{'a', 'z'}, {'A', 'Z'}}, {0x300, 0x301, 0x302, 0x303, 0x308, 0x30A, 0x327, 0x328}},
      {"turkish", {{'I', 'I'}, {'i', 'i'}, {0x130, 0x131}, {0x15E, 0x15F}, {0x11E, 0x11F}, {0xC7, 0xC7}, {0xE7, 0xE7}, {0xD6, 0xD6}, {0xF6, 0xF6}, {0xDC, 0xDC}, {0xFC, 0xFC}, {'a', 'h'}}, {0x307}},
      // Final sigma's capital alone too, so that it is drawn often.
      {"greek", {{0x391, 0x3A1}, {0x3A3, 0x3A9}, {0x3B1, 0x3C9}, {0x386, 0x386}, {0x388, 0x38A}, {0x3AC, 0x3B0}, {0x3C2, 0x3C2}, {0x3A3, 0x3A3}}, {0x301, 0x308}},
      {"cyrillic", {{0x410, 0x44F}, {0x401, 0x401}, {0x451, 0x451}, {0x400, 0x40F}}, {}},
      {"arabic", {{0x621, 0x63A}, {0x641, 0x64A}, {0x640, 0x640}}, {0x64B, 0x64C, 0x64D, 0x64E, 0x64F, 0x650, 0x651, 0x652}},
      {"hebrew", {{0x5D0, 0x5EA}}, {0x5B0, 0x5B4, 0x5B7, 0x5B8, 0x5BC}},
      {"han", {{0x4E00, 0x9FFF}, {0x3400, 0x4DBF}}, {}, false},
      {"hiragana", {{0x3041, 0x3096}, {0x30FC, 0x30FC}}, {0x3099, 0x309A}, false},
      {"katakana", {{0x30A1, 0x30FA}, {0x30FC, 0x30FC}}, {}, false},
      {"half-width katakana", {{0xFF66, 0xFF9D}}, {0xFF9E, 0xFF9F}, false},
      {"hangul", {{0xAC00, 0xD7A3}}, {}},
      {"hangul jamo", {{0x1100, 0x1112}}, {0x1161, 0x1175, 0x11A8}},
      {"half-width hangul", {{0xFFA1, 0xFFBE}, {0xFFC2, 0xFFC7}, {0xFFCA, 0xFFCF}}, {}},
      {"thai", {{0xE01, 0xE2E}}, {0xE31, 0xE34, 0xE35, 0xE36, 0xE37, 0xE38, 0xE39, 0xE47, 0xE48, 0xE49, 0xE4A, 0xE4B, 0xE4C}, false},
      {"full-width", {{0xFF21, 0xFF3A}, {0xFF41, 0xFF5A}, {0xFF10, 0xFF19}}, {}},
      {"digits", {{'0', '9'}}, {}},
  };
  return all;
}

// Languages and lists of them, each beside the scripts it cuts its own way.
inline constexpr std::string_view kCodes[] = {
    "en",   "tr,en", "en,tr", "tr",    "el", "ru", "ar", "zh", "ja", "ko",
    "th",   "de",    "fr",    "es",    "sr", "yi", "fa", "hy", "nl-porter", "en-snowball",
    "fi",   "hu",    "zh,en", "ja,ko", "de,fr,es,ru,tr,en,zh,ja", "tr,en,zh,ja,ko,th,de,ru"};

// Separators between words: mostly spaces; punctuation, other spaces, the
// ideographic full stop, or nothing.
inline constexpr std::string_view kSeparators[] = {
    " ", " ", " ", " ", "\n", ", ", ". ", "。", "、", "\u3000", "\u00A0", "-", "'", "", "!? "};

// Characters a query escapes, and those it writes for their meaning.
inline constexpr std::string_view kEscaped = "\\:*~^+- ";
// The escapes written into words and between them.
inline constexpr std::string_view kEscapes[] = {"\\+", "\\-", "\\:", "\\^", "\\~", "\\*", "\\\\"};

inline char32_t draw_letter(ShapeChoices& in, const Script& s, uint64_t narrow) {
  const auto& [first, last] = s.letters[in.below(s.letters.size())];
  const uint64_t width = std::min<uint64_t>(last - first + 1, narrow);
  return static_cast<char32_t>(first + in.below(width));
}

// A word of `length` characters of the scripts given, in the case form
// asked (0 as drawn, 1 lower, 2 upper, 3 a capital first), each letter
// followed by a mark at `marks` percent.
inline std::string draw_word(ShapeChoices& in, std::span<const Script* const> mix, size_t length,
                             uint64_t narrow, unsigned marks, unsigned case_form) {
  std::string out;
  const Script* s = mix[in.below(mix.size())];
  for (size_t i = 0; i < length; ++i) {
    if (mix.size() > 1 && in.chance(10)) s = mix[in.below(mix.size())];
    char32_t c = draw_letter(in, *s, narrow);
    if (case_form != 0 && c < 0x80 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      const bool upper = case_form == 2 || (case_form == 3 && i == 0);
      c = upper ? (c & ~0x20u) : (c | 0x20u);
    }
    utf8_append(out, c);
    if (!s->marks.empty() && marks > 0 && in.chance(marks)) {
      utf8_append(out, s->marks[in.below(s->marks.size())]);
    }
  }
  return out;
}

// The text of `word` in a query: its special characters escaped.
inline std::string escaped(std::string_view word) {
  std::string out;
  for (char c : word) {
    if (kEscaped.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// `text` (a clause's term, its own specials escaped) with a run of one to
// eight escapes at `percent` of its character boundaries.
inline std::string with_escapes(ShapeChoices& in, std::string_view text, unsigned percent) {
  std::string out;
  auto some = [&] {
    for (size_t n = in.chance(70) ? 1 : in.size(1, 8); n > 0; --n) {
      out += kEscapes[in.below(std::size(kEscapes))];
    }
  };
  for (size_t at = 0; at < text.size();) {
    if (in.chance(percent)) some();
    // An escape and its character stay together.
    size_t next = at + (text[at] == '\\' ? 2 : 1);
    while (next < text.size() && (static_cast<uint8_t>(text[next]) & 0xC0) == 0x80) ++next;
    out.append(text.substr(at, next - at));
    at = next;
  }
  if (in.chance(percent)) some();
  return out;
}

// The first `chars` characters of `text` (fewer when it is shorter).
inline std::string_view first_chars(std::string_view text, size_t chars) {
  size_t at = 0;
  for (size_t n = 0; n < chars && at < text.size(); ++n) {
    ++at;
    while (at < text.size() && (static_cast<uint8_t>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return text.substr(0, at);
}

// A piece of `text` from a character boundary, of at most `bytes` bytes.
inline std::string_view slice(ShapeChoices& in, std::string_view text, size_t bytes) {
  if (text.empty()) return text;
  size_t from = in.below(text.size());
  while (from > 0 && (static_cast<uint8_t>(text[from]) & 0xC0) == 0x80) --from;
  size_t to = std::min(text.size(), from + bytes);
  while (to < text.size() && (static_cast<uint8_t>(text[to]) & 0xC0) == 0x80) --to;
  return text.substr(from, to - from);
}

}  // namespace shapes_internal

// Cuts `text` to at most `bytes` bytes at a character boundary, leaving
// no escape without its character.
inline std::string fit(std::string text, size_t bytes) {
  if (text.size() <= bytes) return text;
  size_t at = bytes;
  while (at > 0 && (static_cast<uint8_t>(text[at]) & 0xC0) == 0x80) --at;
  text.resize(at);
  size_t slashes = 0;
  while (slashes < text.size() && text[text.size() - 1 - slashes] == '\\') ++slashes;
  if (slashes % 2 == 1) text.pop_back();
  return text;
}

inline GeneratedShape generate_shape(ShapeChoices& in, const ShapeBounds& bounds = {}) {
  using namespace shapes_internal;
  GeneratedShape out;
  // What the shape is made of comes first, so that an input's first bytes
  // decide it and the rest only what it holds. Its theme takes a few sizes
  // to their extremes together, where a loop that does work nothing pays
  // for shows at little cost: many fields each holding a few common words,
  // a few documents of long texts, many small documents, long words that
  // share prefixes, many clauses, a builder's updates, escapes by the
  // thousand, a few clauses repeated to the query's bound over many
  // documents that mostly share a word; or none, every size drawn on its
  // own.
  enum Theme : unsigned {
    kFree, kWide, kLongTexts, kManyDocuments, kLongWords, kManyClauses, kUpdates, kEscapes,
    kRepeatedClauses
  };
  const auto theme = static_cast<Theme>(in.below(9));
  out.code = std::string(kCodes[in.below(std::size(kCodes))]);
  std::vector<const Script*> mix;
  for (size_t n = in.size(1, 3); mix.size() < n;) mix.push_back(&scripts()[in.below(scripts().size())]);
  // A narrow choice of characters makes words that share most letters.
  const uint64_t narrow = in.chance(30) ? in.size(1, 8) : 1u << 20;
  const unsigned marks = in.chance(30) ? static_cast<unsigned>(in.below(60)) : 0;
  const unsigned case_form = static_cast<unsigned>(in.below(4));
  const size_t longest = theme == kLongWords ? in.size(64, bounds.word)
                         : in.chance(8)      ? in.size(1, bounds.word)
                                             : in.size(1, 12);
  const size_t vocabulary_size = theme == kWide               ? in.size(1, 16)
                                : theme == kRepeatedClauses ? in.size(1, 256)
                                                            : in.size(1, 50000);
  const size_t prefix_count = theme == kLongWords || in.chance(30) ? in.size(1, 4) : 0;
  const size_t field_count = theme == kWide ? in.size(std::min<size_t>(128, bounds.fields), bounds.fields)
                             : theme == kLongTexts || in.chance(70) ? in.size(1, 4)
                                                                    : in.size(1, bounds.fields);
  const size_t document_count = theme == kWide           ? in.size(16, 256)
                                : theme == kLongTexts    ? in.size(1, 8)
                                : theme == kManyDocuments ? in.size(std::min<size_t>(4096, bounds.documents), bounds.documents)
                                : theme == kRepeatedClauses
                                    ? in.octaves(std::min<size_t>(4096, bounds.documents), bounds.documents)
                                                            : in.size(1, bounds.documents);
  // The text, on a log scale too: the build costs what it holds.
  // (Room for a few of the longest words, at up to 4 bytes a character.)
  const size_t text_bound =
      std::max(in.size(std::min<size_t>(theme == kLongTexts || theme == kRepeatedClauses ? 65536 : 1024,
                                        bounds.text),
                       bounds.text),
               std::min(bounds.text, 8 * longest + 1024));
  const size_t words_each = theme == kWide           ? in.size(1, 4)
                            : theme == kLongTexts    ? in.size(1000, 100000)
                            : theme == kManyDocuments || theme == kRepeatedClauses ? in.size(0, 4)
                            : in.size(0, in.chance(10) ? 100000 : 60);
  // 0 every word as often, 1 the first words far more often, 2 each
  // document a word of its own first.
  const unsigned drawing = static_cast<unsigned>(in.below(3));
  // 0 body, 1 every field, 2 one field by document, 3 some fields.
  const unsigned placement = theme == kWide && in.chance(80) ? 1 : static_cast<unsigned>(in.below(4));
  const std::string_view separator = kSeparators[in.below(std::size(kSeparators))];
  const bool run = in.chance(10);  // a text is one long run of its words
  const size_t reference_prefix_length = in.chance(30) ? in.size(1, 2000) : 0;
  const size_t clauses = theme == kManyClauses || theme == kEscapes ? in.size(256, 20000)
                         : in.size(1, in.chance(15) ? 20000 : 40);
  const unsigned required = in.chance(50) ? static_cast<unsigned>(in.below(100)) : 0;
  const unsigned prohibited = in.chance(50) ? static_cast<unsigned>(in.below(100)) : 0;
  const unsigned restricted = in.chance(40) ? static_cast<unsigned>(in.below(100)) : 0;
  const unsigned wildcards = in.chance(40) ? static_cast<unsigned>(in.below(100)) : 0;
  const unsigned fuzzy = in.chance(30) ? static_cast<unsigned>(in.below(100)) : 0;
  const unsigned boosted = in.chance(30) ? static_cast<unsigned>(in.below(100)) : 0;
  // 0 clauses each of its own; 1 one clause under distinct boosts, 2 in
  // distinct fields, 3 both.
  const unsigned repeated = in.chance(30) ? static_cast<unsigned>(1 + in.below(3)) : 0;
  // Escapes at this share of a term's character boundaries.
  const unsigned escapes = theme == kEscapes ? static_cast<unsigned>(10 + in.below(91))
                           : in.chance(10)   ? static_cast<unsigned>(in.below(40))
                                             : 0;
  // The share of documents that hold the vocabulary's first word, the
  // common word of a query's `-common`.
  const unsigned common = theme == kRepeatedClauses ? static_cast<unsigned>(50 + in.below(51))
                          : in.chance(15)           ? static_cast<unsigned>(in.below(100))
                                                    : 0;
  // Half the shapes of repeated clauses repeat a word that every document
  // holds under boosts of their own beside the common word, prohibited.
  const bool everywhere = theme == kRepeatedClauses && in.chance(50);
  // A few clauses repeated to the query's bound, to this many bytes.
  const size_t pattern_bytes =
      theme == kRepeatedClauses ? in.octaves(std::min<size_t>(4096, bounds.query), bounds.query)
      : in.chance(5)            ? in.size(1, bounds.query)
                                : 0;
  const size_t update_count = theme == kUpdates ? in.size(16, bounds.updates)
                              : in.chance(10)   ? in.size(1, 256)
                                                : 0;

  // The vocabulary.
  std::vector<std::string> prefixes;
  while (prefixes.size() < prefix_count) {
    prefixes.push_back(draw_word(in, mix, in.size(1, std::max<size_t>(longest, 64)), narrow, marks,
                                 case_form));
  }
  std::vector<std::string> vocabulary;
  size_t vocabulary_bytes = 0;
  while (vocabulary.size() < vocabulary_size && vocabulary_bytes < text_bound / 2 + 64) {
    std::string w = prefixes.empty() ? "" : prefixes[in.below(prefixes.size())];
    w += draw_word(in, mix, in.size(1, longest), narrow, marks, case_form);
    vocabulary_bytes += w.size();
    vocabulary.push_back(std::move(w));
  }

  // The fields: "body", "title" (boost 10), then "f2", "f3", ..., some
  // boosted.
  out.fields.push_back({"body", 1.0});
  if (field_count > 1) out.fields.push_back({"title", 10.0});
  for (size_t f = 2; f < field_count; ++f) {
    out.fields.push_back({"f" + std::to_string(f), in.chance(20) ? 0.5 + in.below(40) / 4.0 : 1.0});
  }

  // The documents.
  const size_t documents = std::min(document_count, bounds.document_fields / out.fields.size());
  const std::string reference_prefix =
      draw_word(in, mix, reference_prefix_length, narrow, 0, case_form);
  // A text for document `d`, its bytes counted in `used` up to `bound`.
  auto draw_text = [&](size_t d, size_t& used, size_t bound) {
    std::string t;
    if (in.chance(common) && used + vocabulary[0].size() <= bound) t = vocabulary[0];
    if (everywhere && vocabulary.size() > 1 &&
        used + t.size() + 1 + vocabulary[1].size() <= bound) {
      t += (t.empty() ? "" : " ") + vocabulary[1];
    }
    const size_t n = in.size(0, words_each);
    for (size_t w = 0; w < n; ++w) {
      size_t k = in.below(vocabulary.size());
      if (drawing == 1) k = in.below(k + 1);
      if (drawing == 2 && w == 0) k = d % vocabulary.size();
      if (used + t.size() + separator.size() + vocabulary[k].size() > bound) break;
      if (!t.empty() && !run) t += separator;
      t += vocabulary[k];
    }
    used += t.size();
    return t;
  };
  auto fill = [&](StagedDocument& doc, size_t d, size_t& used, size_t bound) {
    switch (placement) {
      case 0: doc.field_texts.emplace("body", draw_text(d, used, bound)); break;
      case 1:
        for (const FieldDecl& f : out.fields) {
          doc.field_texts.emplace(f.name, draw_text(d, used, bound));
        }
        break;
      case 2:
        doc.field_texts.emplace(out.fields[d % out.fields.size()].name, draw_text(d, used, bound));
        break;
      default:
        for (const FieldDecl& f : out.fields) {
          if (in.chance(30)) doc.field_texts.emplace(f.name, draw_text(d, used, bound));
        }
    }
  };
  size_t text = 0;
  for (size_t d = 0; d < documents && text < text_bound; ++d) {
    StagedDocument doc;
    doc.reference = reference_prefix + std::to_string(in.chance(50) ? d : d * 7919 % documents);
    text += doc.reference.size();  // references are text the build holds too
    if (in.chance(5)) doc.boost = 0.25 * static_cast<double>(in.below(16));
    fill(doc, d, text, text_bound);
    out.documents.push_back(std::move(doc));
  }

  // The updates of a builder restored from the index: upserts and removals
  // of known references (the index's, or those updated before) and of new
  // ones, and references from a small pool staged again and again with the
  // same few texts, some long, so that the store's garbage passes what it
  // drops at. Fresh texts take at most the index's bound; all of them, the
  // texts staged again included, at most `bounds.staged`.
  size_t update_text = 0;
  size_t staged = 0;
  if (update_count != 0) {
    const unsigned removing = static_cast<unsigned>(in.below(60));
    const unsigned known = static_cast<unsigned>(in.below(101));
    const unsigned restaging = theme == kUpdates && in.chance(50)
                                   ? static_cast<unsigned>(30 + in.below(71))
                                   : static_cast<unsigned>(in.below(20));
    std::vector<std::string> updated;  // references upserted so far
    auto known_reference = [&]() -> const std::string& {
      if (updated.empty() || in.chance(50)) return out.documents[in.below(out.documents.size())].reference;
      return updated[in.below(updated.size())];
    };
    std::vector<std::string> pool;
    for (size_t n = in.size(1, 16); pool.size() < n;) {
      pool.push_back(in.chance(50) ? known_reference()
                                   : reference_prefix + "r" + std::to_string(pool.size()));
    }
    std::vector<std::string> pool_texts;
    for (size_t n = in.size(1, 4); pool_texts.size() < n;) {
      std::string t;
      for (size_t bytes = in.chance(30) ? in.size(1, 65536) : in.size(1, 64); t.size() < bytes;) {
        if (!t.empty()) t += separator;
        t += vocabulary[in.below(vocabulary.size())];
      }
      pool_texts.push_back(std::move(t));
    }
    // The updates held to the documents' bound: each upserted document has
    // a length in every field, in the index and in what refreshes it.
    const size_t updates = std::min(update_count, bounds.document_fields / out.fields.size());
    for (size_t u = 0; u < updates && staged < bounds.staged; ++u) {
      DocumentUpdate update;
      StagedDocument& doc = update.doc;
      if (in.chance(restaging)) {
        doc.reference = pool[in.below(pool.size())];
        doc.field_texts.emplace(out.fields[in.chance(50) ? 0 : in.below(out.fields.size())].name,
                                pool_texts[in.below(pool_texts.size())]);
      } else if (in.chance(removing)) {
        update.remove = true;
        doc.reference =
            in.chance(known) ? known_reference() : reference_prefix + "x" + std::to_string(u);
      } else {
        doc.reference =
            in.chance(known) ? known_reference() : reference_prefix + "u" + std::to_string(u);
        if (in.chance(5)) doc.boost = 0.25 * static_cast<double>(in.below(16));
        fill(doc, u, update_text, bounds.text);
        updated.push_back(doc.reference);
      }
      if (!update.remove) {
        staged += doc.reference.size();
        for (const auto& [name, value] : doc.field_texts) staged += value.size();
      }
      out.updates.push_back(std::move(update));
    }
  }

  // The query: clauses of a word of the vocabulary (often one of its first
  // few), a word of none, a paste of a document's text or a run of words,
  // each with a presence, a field, a wildcard, an edit distance and a boost
  // as the shape's mix has them; or one clause given again and again.
  const size_t room = bounds.query > 64 ? bounds.query - 64 : bounds.query;
  auto term = [&]() -> std::string {
    switch (in.below(8)) {
      case 0: return escaped(draw_word(in, mix, in.size(1, longest), narrow, marks, case_form));
      case 1: {
        const StagedDocument& d = out.documents[in.below(out.documents.size())];
        if (d.field_texts.empty()) return "x";
        auto it = d.field_texts.begin();
        std::advance(it, in.below(d.field_texts.size()));
        return escaped(std::string(slice(in, it->second, in.size(1, 4096))));
      }
      case 2: {
        std::string w = vocabulary[in.below(vocabulary.size())];
        for (size_t n = in.size(1, 64); n > 1 && w.size() < room; --n) {
          w += vocabulary[in.below(vocabulary.size())];
        }
        return escaped(w);
      }
      default: return escaped(vocabulary[in.below(in.chance(50) ? vocabulary.size() : 4) % vocabulary.size()]);
    }
  };
  // `field` and `boost`, when given, in place of the mix's.
  auto clause = [&](std::string t, const std::string* field = nullptr,
                    const char* boost = nullptr) {
    if (escapes != 0) t = with_escapes(in, t, escapes);
    t = fit(std::move(t), room);
    std::string c;
    if (in.chance(required)) {
      c += '+';
    } else if (in.chance(prohibited)) {
      c += '-';
    }
    if (field != nullptr) {
      c += *field + ":";
    } else if (in.chance(restricted)) {
      c += out.fields[in.below(out.fields.size())].name + ":";
    }
    if (in.chance(wildcards)) {
      const std::string part = fit(std::string(first_chars(t, in.size(0, 8))), room);
      switch (in.below(5)) {
        case 0: t = part + "*"; break;
        case 1: t = "*" + part + "*"; break;
        case 2: t = "*" + part; break;
        case 3: t = "*"; break;
        default: t = part + "*" + fit(std::string(first_chars(t, 2)), 8);
      }
    }
    c += t;
    if (in.chance(fuzzy)) c += "~" + std::to_string(in.chance(80) ? in.below(3) : in.below(12));
    if (boost != nullptr) {
      c += boost;
    } else if (in.chance(boosted)) {
      c += "^" + std::to_string(in.below(2000) / 100.0).substr(0, 5);
    }
    return c;
  };
  auto add = [&](const std::string& c) {
    if (out.query.size() + c.size() + 1 > bounds.query) return false;
    out.query += c;
    out.query += ' ';
    return true;
  };
  if (repeated != 0) {
    // The same draws for every clause, but for the field and boost.
    const std::string base = term();
    const ShapeChoices again = in;
    char boost[32];
    for (size_t k = 0; k < clauses; ++k) {
      in = again;
      std::snprintf(boost, sizeof boost, "^%.4f", 1.0 + static_cast<double>(k) / 10000);
      if (!add(clause(base, repeated & 2 ? &out.fields[k % out.fields.size()].name : nullptr,
                      repeated & 1 ? boost : nullptr))) {
        break;
      }
    }
  } else if (pattern_bytes != 0) {
    // A few clauses drawn once (a star, the common word or another, a
    // prefix; required, prohibited or neither; in a field or all), each
    // boosted by its repetition's number, by one boost or not at all,
    // repeated to the bound, then a clause of the common word or a star,
    // required or prohibited.
    struct Piece {
      std::string text;  // but the boost
      unsigned boost;    // 0 none, 1 the repetition's number, 2 one boost
    };
    std::vector<Piece> pieces;
    if (everywhere) pieces.push_back({escaped(vocabulary[1 % vocabulary.size()]), 1});
    for (size_t n = everywhere ? 0 : in.size(1, 3); pieces.size() < n;) {
      std::string c = in.chance(30) ? "+" : in.chance(15) ? "-" : "";
      if (in.chance(40)) {
        c += (in.chance(50) ? out.fields.back().name : out.fields[in.below(out.fields.size())].name) + ":";
      }
      const std::string& word = vocabulary[in.below(vocabulary.size())];
      std::string t;
      switch (in.below(5)) {
        case 0: t = "*"; break;
        case 1:
        case 4: t = escaped(vocabulary[0]); break;
        case 2: t = escaped(word); break;
        default: t = fit(escaped(std::string(first_chars(word, in.size(1, 3)))), 32) + "*";
      }
      if (escapes != 0) t = with_escapes(in, t, escapes);
      pieces.push_back({c + fit(t, 256), in.chance(50) ? 1 : static_cast<unsigned>(in.below(3))});
    }
    std::string tail;
    switch (everywhere ? 0 : in.below(5)) {
      case 0: tail = "-" + escaped(vocabulary[0]); break;
      case 1: tail = "+" + escaped(vocabulary[0]); break;
      case 2: tail = "-*"; break;
      case 3: tail = "+*"; break;
      default: break;
    }
    tail = fit(tail, 256);
    const size_t target = std::min(pattern_bytes, bounds.query) - std::min(pattern_bytes, tail.size() + 1);
    bool full = false;
    for (uint64_t k = 1; !full; ++k) {
      for (const Piece& p : pieces) {
        std::string c = p.text;
        if (p.boost == 1) c += "^" + std::to_string(k);
        if (p.boost == 2) c += "^2";
        if (out.query.size() + c.size() + 1 > target || !add(c)) {
          full = true;
          break;
        }
      }
    }
    if (!tail.empty()) add(tail);
  } else {
    for (size_t k = 0; k < clauses; ++k) {
      // Between words, a clause of escapes alone now and then.
      if (escapes != 0 && in.chance(escapes / 4 + 1) && !add(fit(with_escapes(in, "", 100), room))) break;
      if (!add(clause(term()))) break;
    }
  }

  std::string script_names;
  for (const Script* s : mix) script_names += (script_names.empty() ? "" : "+") + std::string(s->name);
  char summary[512];
  static constexpr const char* kThemes[] = {"free",         "wide",    "long texts",
                                            "many documents", "long words", "many clauses",
                                            "updates",      "escapes", "repeated clauses"};
  std::snprintf(summary, sizeof summary,
                "%s: \"%s\", %zu documents, %zu fields, %zu words of %s (up to %zu characters, %zu "
                "prefixes), %zu bytes of text, %zu updates staging %zu bytes, a query of %zu bytes",
                kThemes[theme], out.code.c_str(), out.documents.size(), out.fields.size(), vocabulary.size(),
                script_names.c_str(), longest, prefixes.size(), text, out.updates.size(), staged,
                out.query.size());
  out.summary = summary;
  out.summary += ": \"" + fit(out.query, 160) + (out.query.size() > 160 ? "...\"" : "\"");
  return out;
}

}  // namespace tesk

#endif  // TESK_TESTS_STEP_SHAPES_H_
