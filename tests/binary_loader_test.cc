// Tests of loading written indexes: round trips over varied indexes (with
// and without positions), the language and pipeline checks, the sanitizing
// of stored values, and what crafted but well-formed files load as.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "binary/format.h"
#include "binary/loader.h"
#include "binary/writer.h"
#include "binary_fixtures.h"
#include "index.h"
#include "index_assembler.h"
#include "index_builder.h"
#include "index_fixtures.h"
#include "languages/language.h"

namespace tesk {
namespace {

// Loads `bytes` as an index for the language `code`. A failed load records a non-fatal failure
// carrying the loader's message and returns nullptr, so callers still need `ASSERT_TRUE` on the
// pointer before using it.
std::shared_ptr<const SearchIndex> load(const Bytes& bytes, std::string_view code = "en") {
  auto loaded = load_index(std::span<const uint8_t>(bytes), language(code));
  EXPECT_TRUE(loaded.ok()) << loaded.error().message();
  return loaded.ok() ? loaded.value() : nullptr;
}

// Returns the literal "ok" on success, so that table cases can hold either "ok" or an exact error
// message in one string column.
std::string load_error(const Bytes& bytes, std::string_view code = "en") {
  auto loaded = load_index(std::span<const uint8_t>(bytes), language(code));
  return loaded.ok() ? "ok" : loaded.error().message();
}

// Everything an index holds, as text; positions sorted, and left out when
// `positions` is false.
std::string dump(const SearchIndex& index, bool positions = true) {
  std::ostringstream o;
  // Seventeen significant digits print every double so that it reads back exactly. A loaded value
  // that differs from the built one by even one bit then shows up as a text difference.
  o.precision(17);
  o << "N " << index.document_count() << " k1 " << index.k1() << " b " << index.b() << "\n";
  // Fields are listed in `field_names` order, so a load that reorders fields changes the dump.
  for (const std::string& name : index.field_names()) {
    FieldId f = *index.find_field(name);
    o << "field " << name << " boost " << index.field_boost(f) << " average "
      << index.average_field_length(f) << "\n";
  }
  // The loop runs over stored rows, not `document_count()`. The two can differ: a later case
  // stores N = 7 with a single row.
  for (DocId d = 0; d < index.document_rows(); ++d) {
    o << "doc " << index.document_ref(d) << " boost " << index.document_boost(d) << " lengths";
    for (uint64_t n : index.field_lengths(d)) o << " " << n;
    o << "\n";
  }
  const InvertedIndex& inverted = index.inverted_index();
  for (TermId t = 0; t < inverted.term_count(); ++t) {
    TermPostings term = inverted.term(t);
    o << "term " << term.text() << " df " << term.document_frequency() << "\n";
    for (size_t i = 0; i < term.field_count(); ++i) {
      FieldPostings group = term.field_at(i);
      // Within each term, postings come grouped by field, in the term's group order.
      for (Posting p : group) {
        o << "  " << index.field_name(group.field()) << " " << index.document_ref(p.doc) << " tf "
          << p.tf;
        // Positions are sorted by start, then by length, before printing. Storage order then does
        // not affect the comparison, and only the set of positions does.
        if (positions) {
          std::vector<TokenPosition> list = p.positions.to_vector();
          std::sort(list.begin(), list.end(), [](const TokenPosition& a, const TokenPosition& b) {
            return a.start != b.start ? a.start < b.start : a.length < b.length;
          });
          for (const TokenPosition& pos : list) o << " " << pos.start << "+" << pos.length;
        }
        o << "\n";
      }
    }
  }
  return o.str();
}

// Title weighted 10 and body 1, so field boosts take values other than the default.
std::vector<FieldDecl> title_and_body() { return {{"title", 10.0}, {"body", 1.0}}; }

// One round-trip case. `name` labels failures, `code` is the language code passed to the loader,
// and `make` builds a fresh index each time it is called.
struct RoundTrip {
  const char* name;
  std::string code;
  std::function<std::shared_ptr<const SearchIndex>()> make;
};

std::vector<RoundTrip> round_trips() {
  return {
      {"english, boosts and an empty field", "en",
       [] {
         // The documents cover several shapes: a boosted document (2.5), one with no title, one
         // whose boost is 0.0, and one with no fields at all. They are built with the extra
         // arguments 2.0 and 0.3.
         return build(language("en"), title_and_body(),
                      {{"b",
                        {{"title", "Running dogs"}, {"body", "The dogs were running in the park"}},
                        2.5},
                       {"a", {{"body", "Cats sleep; dogs run. Running, running!"}}},
                       {"c", {{"title", "Nothing"}}, 0.0},
                       {"d", {}}},
                      2.0, 0.3);
       }},
      {"chinese bigrams", "zh",
       [] {
         return build(language("zh"), title_and_body(),
                      {{"z1", {{"title", "中文搜索"}, {"body", "全文搜索引擎"}}},
                       {"z2", {{"title", "搜索"}}}});
       }},
      {"thai, russian, greek, arabic under a code list", "th,ru",
       [] {
         // A comma-separated language code list; the documents also hold Greek and Arabic text
         // beyond the two listed codes.
         return build(language("th,ru"), title_and_body(),
                      {{"t", {{"title", "ภาษาไทย"}, {"body", "สวัสดีครับ"}}},
                       {"r", {{"title", "Привет мир"}, {"body", "Ελληνικά"}}},
                       {"ar", {{"title", "مرحبا بالعالم"}}}});
       }},
      {"emoji and combining marks", "en",
       [] {
         // "cafe" followed by the combining acute U+0301 (bytes CC 81), an emoji, and precomposed
         // accented letters. The document reference itself is non-ASCII.
         return build(language("en"), title_and_body(),
                      {{"é", {{"title", "cafe\xCC\x81 🙂"}, {"body", "naïve résumé"}}}});
       }},
      {"upserts and removals", "en",
       [] {
         auto first = build(language("en"), title_and_body(),
                            {{"x", {{"title", "old title"}, {"body", "gone words"}}},
                             {"y", {{"title", "kept"}, {"body", "text"}}},
                             {"z", {{"title", "removed"}, {"body", "entirely"}}}});
         // Restores a builder from the built index, drops "z", then rebuilds with "x" replaced and
         // "w" added. This leaves terms from removed and replaced text to be handled.
         SearchIndexBuilder restored = SearchIndexBuilder::restore(first);
         restored.remove_document("z");
         return rebuild(restored, {{"x", {{"title", "new title"}, {"body", "fresh"}}},
                                   {"w", {{"title", "added"}}}});
       }},
      {"no documents", "en", [] { return build(language("en"), title_and_body(), {}); }},
  };
}

// Checks three things for each case: the loaded index dumps identically, it keeps the language
// code, and writing it again gives the very same bytes. The last check means the load keeps
// everything the writer stores.
TEST(BinaryLoader, RoundTripKeepsTheIndex) {
  for (const RoundTrip& c : round_trips()) {
    auto index = c.make();
    Bytes bytes = write(*index);
    auto loaded = load(bytes, c.code);
    ASSERT_TRUE(loaded) << c.name;
    EXPECT_EQ(dump(*loaded), dump(*index)) << c.name;
    EXPECT_EQ(loaded->language()->code(), index->language()->code()) << c.name;
    EXPECT_EQ(write(*loaded), bytes) << c.name;
  }
}

TEST(BinaryLoader, WithoutPositionsKeepsPostingsWithEmptyPositions) {
  for (const RoundTrip& c : round_trips()) {
    auto index = c.make();
    // Writes with positions left out. The comparison below ignores positions, and each posting
    // must still carry a term frequency of at least 1 with an empty position list.
    auto loaded = load(write(*index, false), c.code);
    ASSERT_TRUE(loaded) << c.name;
    EXPECT_EQ(dump(*loaded, false), dump(*index, false)) << c.name;
    const InvertedIndex& inverted = loaded->inverted_index();
    for (TermId t = 0; t < inverted.term_count(); ++t) {
      TermPostings term = inverted.term(t);
      for (size_t i = 0; i < term.field_count(); ++i) {
        for (Posting p : term.field_at(i)) {
          EXPECT_TRUE(p.positions.empty()) << c.name;
          EXPECT_GE(p.tf, 1u) << c.name;
        }
      }
    }
  }
}

TEST(BinaryLoader, LanguageAndPipelineChecks) {
  auto index = build(language("en"), title_and_body(), {{"a", {{"title", "running"}}}});
  struct Case {
    const char* name;
    // `edit` changes the write view before writing; a null `edit` writes the index unchanged.
    // `load_as` is the language code given to the loader, and `message` is the expected result, or
    // "ok".
    std::function<void(IndexWriteView&)> edit;
    std::string load_as;
    std::string message;
  };
  // The stored code " en,,en " loads as "en", so blanks, empty entries and repeats in the stored
  // list are dropped before comparing. "en,zh" against "zh,en" still fails, so order is kept. The
  // expected pipeline is the one the loading language brings; for "en" that includes "stemmer".
  const Case cases[] = {
      {"same language", nullptr, "en", "ok"},
      {"stored list with blanks and repeats", [](IndexWriteView& v) { v.language_code = " en,,en "; },
       "en", "ok"},
      {"other language", nullptr, "zh", "index was built for language \"en\", not \"zh\""},
      {"list order matters", [](IndexWriteView& v) { v.language_code = "en,zh"; }, "zh,en",
       "index was built for language \"en,zh\", not \"zh,en\""},
      {"other pipeline",
       [](IndexWriteView& v) { v.pipeline_names = {"trimmer", "stopWordFilter"}; }, "en",
       "index was built with pipeline [\"trimmer\", \"stopWordFilter\"], not [\"trimmer\", "
       "\"stopWordFilter\", \"stemmer\"]"},
      {"language is checked before the pipeline",
       [](IndexWriteView& v) {
         // Both the language and the pipeline are wrong here. The message names only the language,
         // so the language is compared first.
         v.language_code = "de";
         v.pipeline_names = {};
       },
       "en", "index was built for language \"de\", not \"en\""},
  };
  for (const Case& c : cases) {
    // `true` keeps positions; `c.edit` is applied to the view before the bytes are produced.
    EXPECT_EQ(load_error(write(*index, true, c.edit), c.load_as), c.message) << c.name;
  }
}

TEST(BinaryLoader, SanitizesStoredNumbers) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // The one-document index: k1 at 24, b at 32, the field boost at 73 and
  // the document boost at 121.
  auto index = build(language("en"), {{"title", 1.0}}, {{"d1", {{"title", "running"}}}});
  const Bytes base = write(*index);
  // Pins the file size, so that the hard-coded byte offsets used below still point at the intended
  // doubles.
  ASSERT_EQ(base.size(), 165u);
  struct Case {
    size_t at;
    double stored;
    double loaded;
  };
  // Stored value → loaded value. k1: negative, infinite or NaN becomes 1.2, while 0.0, -0.0 and
  // the smallest subnormal are kept. b: values above 1 clamp to 1.0 and negatives to 0.0, NaN and
  // -inf become 0.75, and -0.0 is kept. Field and document boosts: negatives become 0.0, inf and
  // NaN become 1.0. A stored -0.0 field boost loads as +0.0, and 3.5 is kept as stored.
  const Case cases[] = {
      {24, -1.0, 1.2}, {24, kInf, 1.2},  {24, kNaN, 1.2},   {24, 0.0, 0.0},   {24, -0.0, -0.0},
      {24, 5e-324, 5e-324},
      {32, 1.5, 1.0},  {32, -0.5, 0.0},  {32, kNaN, 0.75},  {32, -kInf, 0.75}, {32, -0.0, -0.0},
      {73, -2.0, 0.0}, {73, kInf, 1.0},  {73, kNaN, 1.0},   {73, -0.0, 0.0},
      {121, -2.0, 0.0}, {121, kInf, 1.0}, {121, kNaN, 1.0}, {121, 3.5, 3.5},
  };
  for (const Case& c : cases) {
    Bytes b = base;
    // Overwrites the 8 bytes at `c.at` with the double, leaving the rest of the valid file
    // untouched.
    set_f64(b, c.at, c.stored);
    auto loaded = load(b);
    ASSERT_TRUE(loaded);
    // Picks the getter that reads the value stored at the mutated offset.
    double value = c.at == 24   ? loaded->k1()
                   : c.at == 32 ? loaded->b()
                   : c.at == 73 ? loaded->field_boost(0)
                                : loaded->document_boost(0);
    EXPECT_EQ(value, c.loaded) << "at " << c.at << " stored " << c.stored;
    // `EXPECT_EQ` treats 0.0 and -0.0 as equal, so the sign is checked separately. No expected
    // value is NaN, so the equality above is meaningful for every case.
    EXPECT_EQ(std::signbit(value), std::signbit(c.loaded)) << "at " << c.at << " stored "
                                                           << c.stored;
  }
}

TEST(BinaryLoader, StoredShapesTheWriterNeverMakes) {
  // N differs from D: N is what the index counts.
  {
    auto index = build(language("en"), title_and_body(), {{"a", {{"title", "x"}}}});
    Bytes b = write(*index);
    // Sets one byte of the little-endian document count to 7, leaving the row table with its
    // single row.
    b[binary::kDocumentCountOffset] = 7;
    auto loaded = load(b);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->document_count(), 7u);
    EXPECT_EQ(loaded->document_rows(), 1u);
  }
  // No fields, two rows: two boosts, no lengths; a term with no groups
  // stays a term, in the trie too.
  {
    // An assembler with no fields and no boosts. Each row has a boost but an empty length list,
    // and "ghost" is begun with no groups or postings.
    SearchIndexAssembler a(language("en"), {}, {});
    a.add_row("r1", 2.0, {});
    a.add_row("r2", 3.0, {});
    a.begin_term("ghost");
    auto loaded = load(write(*a.finish(2, 1.2, 0.75)));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->field_count(), 0u);
    ASSERT_EQ(loaded->document_rows(), 2u);
    EXPECT_EQ(loaded->document_boost(1), 3.0);
    ASSERT_EQ(loaded->term_count(), 1u);
    EXPECT_EQ(loaded->inverted_index().term(0).field_count(), 0u);
    // A term with no postings is still reachable by exact lookup in the trie.
    EXPECT_EQ(loaded->term_trie().lookup_exact("ghost"), std::vector<std::string>{"ghost"});
  }
  // The same term twice in the dictionary: the later entry's postings win
  // and it counts once.
  {
    SearchIndexAssembler a(language("en"), {"f"}, std::vector<double>{1.0});
    a.add_row("d", 1.0, std::vector<uint64_t>{3});
    // Two terms, "aa" and "ab". Only "ab" has tf 2 with positions (3, 2) and (6, 2), so the
    // surviving postings show which entry won.
    a.begin_term("aa");
    a.begin_group(0);
    a.add_posting(0, 1, std::vector<TokenPosition>{{0, 2}});
    a.begin_term("ab");
    a.begin_group(0);
    a.add_posting(0, 2, std::vector<TokenPosition>{{3, 2}, {6, 2}});
    Bytes b = write(*a.finish(1, 1.2, 0.75));
    // Dictionary after 20 bytes of tables: 02 'a' 'a' 01 01 'b'.
    const size_t last = get_u32(b, binary::kTermsOffsetOffset) + 20 + 5;
    ASSERT_EQ(b[last], 'b');
    // The second entry now decodes as "aa" as well: the same text twice in a row.
    b[last] = 'a';
    auto loaded = load(b);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->term_count(), 1u);
    // Only one term remains, and it carries the second entry's postings (tf 2 with both positions)
    // with df 1.
    EXPECT_EQ(dump(*loaded).substr(dump(*loaded).find("term")), "term aa df 1\n  f d tf 2 3+2 6+2\n");
  }
}

TEST(BinaryLoader, TermsMayNotShareOnePositionsBlock) {
  // Term "a" holds a 6-byte block of five positions, "b" a 2-byte block.
  // Pointing "b" at "a"'s block with its count would decode the same bytes
  // twice; crafted files doing that over many terms would cost time and
  // memory far beyond their size, so the load refuses it.
  SearchIndexAssembler a(language("en"), {"f"}, std::vector<double>{1.0});
  a.add_row("d", 1.0, std::vector<uint64_t>{6});
  a.begin_term("a");
  a.begin_group(0);
  a.add_posting(0, 5, std::vector<TokenPosition>{{0, 1}, {2, 1}, {4, 1}, {6, 1}, {8, 1}});
  a.begin_term("b");
  a.begin_group(0);
  a.add_posting(0, 1, std::vector<TokenPosition>{{10, 1}});
  // Both terms use the uniform form for length 1: "a" has five starts and "b" one, in separate
  // blocks.
  Bytes b = write(*a.finish(1, 1.2, 0.75));
  ASSERT_EQ(load_error(b), "ok");
  // "b"'s postings: positions offset 06, 01 01 00 01 00 01, position count 01.
  const size_t postings =
      get_u32(b, binary::kPostingsOffsetOffset) + get_u32(b, get_u32(b, 48) + 8 + 4);
  ASSERT_EQ(b[postings], 6);
  // Repoints "b" at offset 0 (term "a"'s block) and raises its position count to 5, so its block
  // reference matches "a"'s exactly.
  b[postings] = 0;
  b[postings + 7] = 5;
  EXPECT_EQ(load_error(b), "section 'positions' ends unexpectedly");
}

// Destroys the written buffer before the loaded index is used. The dump must still match, so the
// loaded index must not go on reading from the span it was loaded from.
TEST(BinaryLoader, LoadedIndexOutlivesItsBytes) {
  auto index = build(language("en"), title_and_body(),
                     {{"a", {{"title", "running dogs"}, {"body", "park"}}}});
  std::shared_ptr<const SearchIndex> loaded;
  {
    Bytes bytes = write(*index);
    loaded = load(bytes);
  }
  ASSERT_TRUE(loaded);
  EXPECT_EQ(dump(*loaded), dump(*index));
}

}  // namespace
}  // namespace tesk
