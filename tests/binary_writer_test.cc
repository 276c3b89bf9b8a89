// Tests of the index writer: the exact bytes of small indexes, the positions
// block forms, front coding, determinism, and the quantities that do not
// fit the format.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "binary/format.h"
#include "binary/reader.h"
#include "binary/writer.h"
#include "binary_fixtures.h"
#include "index.h"
#include "index_assembler.h"
#include "index_builder.h"
#include "languages/language.h"

namespace tesk {
namespace {

// One field "f", one document "d", one term "t" with the given positions.
IndexSpec single_posting(std::vector<TokenPosition> positions) {
  // The term frequency equals the number of positions, but is never below 1, so a spec with no
  // positions still has a valid posting.
  uint32_t tf = static_cast<uint32_t>(std::max<size_t>(positions.size(), 1));
  // Language, field names, field boosts, rows (reference, boost, field lengths), term entries, and
  // the document count.
  return IndexSpec{
      english(), {"f"}, {1.0}, {{"d", 1.0, {tf}}}, {{"t", 0, 0, tf, std::move(positions)}}, 1};
}

// The whole result of a write, error included.
WriteResult write_result(const SearchIndex& index, bool positions = true) {
  // `positions` false makes the view leave positions out, as in the files tested with flags 0.
  return write_index(make_index_write_view(index, positions));
}

// The bytes of the "positions" section of a written file.
std::vector<uint8_t> positions_section(const std::vector<uint8_t>& file) {
  // Positions is the last section, so it runs from its offset to the end of the file.
  uint32_t begin = get_u32(file, binary::kPositionsOffsetOffset);
  return std::vector<uint8_t>(file.begin() + begin, file.end());
}

TEST(BinaryWriter, EmptyIndexLayout) {
  // No fields and no documents, but the default pipeline steps are still written into meta.
  auto index = build(english(), {}, {});
  WriteResult out = write_result(*index);
  ASSERT_TRUE(out.ok());
  const std::vector<uint8_t>& b = out.bytes;
  // Meta is 35 bytes: "en" (3), the step count (1), and the three step names (31), so docs begins
  // at 99. Docs is 4 bytes and terms 8, and the last three sections are empty.
  ASSERT_EQ(b.size(), 111u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "TESK");
  EXPECT_EQ(get_u16(b, 4), 1);
  // Flags 1 marks positions as present; the writer test without positions shows 0.
  EXPECT_EQ(get_u16(b, 6), 1);
  const uint32_t offsets[] = {64, 99, 103, 111, 111, 111};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(get_u32(b, 40 + 4 * i), offsets[i]) << "offset " << i;
  // The four header counts, including rows, fields and terms, are all zero.
  for (size_t at : {8, 12, 16, 20}) EXPECT_EQ(get_u32(b, at), 0u);
  // docs: one reference offset 0; terms: block offsets [0], postings [0].
  EXPECT_EQ(hex(std::span(b).subspan(99)), "00 00 00 00 00 00 00 00 00 00 00 00");
}

TEST(BinaryWriter, OneDocumentIndexIsByteExact) {
  WriteResult out = write_result(*one_document_index());
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(hex(out.bytes),
            // header
            "54 45 53 4B 01 00 01 00 01 00 00 00 01 00 00 00 "
            "01 00 00 00 01 00 00 00 33 33 33 33 33 33 F3 3F "
            "00 00 00 00 00 00 E8 3F 40 00 00 00 71 00 00 00 "
            "87 00 00 00 9B 00 00 00 A3 00 00 00 A5 00 00 00 "
            // meta: "en", "title", 1.0, three steps
            "02 65 6E 05 74 69 74 6C 65 00 00 00 00 00 00 F0 3F 03 "
            "07 74 72 69 6D 6D 65 72 0E 73 74 6F 70 57 6F 72 64 46 69 6C 74 65 72 "
            "07 73 74 65 6D 6D 65 72 "
            // docs: offsets 0 2, boost 1.0, length 1, "d1"
            "00 00 00 00 02 00 00 00 00 00 00 00 00 00 F0 3F 01 00 00 00 64 31 "
            // terms: block offsets 0 4, postings offsets 0 8, "run"
            "00 00 00 00 04 00 00 00 00 00 00 00 08 00 00 00 03 72 75 6E "
            // postings, positions
            "00 01 01 00 01 00 01 01 07 00");
}

TEST(BinaryWriter, WithoutPositions) {
  // Same index as the byte-exact test, minus the 2-byte positions block.
  WriteResult out = write_result(*one_document_index(), /*positions=*/false);
  ASSERT_TRUE(out.ok());
  const std::vector<uint8_t>& b = out.bytes;
  ASSERT_EQ(b.size(), 163u);
  EXPECT_EQ(get_u16(b, 6), 0);
  EXPECT_EQ(get_u32(b, binary::kPositionsOffsetOffset), 163u);
  EXPECT_EQ(get_u32(b, binary::kTotalLengthOffset), 163u);
  // The postings bytes are unchanged except the position count, which is written as 00.
  EXPECT_EQ(hex(std::span(b).subspan(155)), "00 01 01 00 01 00 01 00");
}

TEST(BinaryWriter, PositionsBlockForms) {
  struct Case {
    std::vector<TokenPosition> positions;
    std::string block;
  };
  // Uniform form: the shared length, then starts as deltas. Pairs form: 00, then a start delta and
  // a length for each position. For example, (5, 3), (5, 1) sorts to (5, 1), (5, 3) and is written
  // 00 05 01 00 03, with the second start as delta 0. Zero lengths force pairs, since a leading 00
  // already marks that form. 300 is the varint AC 02.
  const Case cases[] = {
      {{{0, 7}}, "07 00"},                        // one position: uniform
      {{{3, 2}, {0, 2}}, "02 00 03"},             // sorted first, uniform
      {{{0, 0}, {5, 0}}, "00 00 00 05 00"},       // all lengths 0: pairs
      {{{0, 3}, {4, 5}}, "00 00 03 04 05"},       // lengths differ: pairs
      {{{5, 3}, {5, 1}}, "00 05 01 00 03"},       // ties on start sort by length
      {{{300, 1}}, "01 AC 02"},                   // multi-byte start
      {{}, ""},                                   // no positions: no block
  };
  for (const Case& c : cases) {
    WriteResult out = write_result(*assemble(single_posting(c.positions)));
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(hex(positions_section(out.bytes)), c.block) << c.block;
  }
}

// Shared counts never split a UTF-8 character.
TEST(BinaryWriter, FrontCodingSharesWholeCharacters) {
  struct Case {
    std::string first, second;
    std::string dictionary;  // the block as written
  };
  // "héllo" shares "hél", which is 4 bytes since é is two, and adds the 2-byte suffix "lo". "è"
  // and "é" share their first byte C3 but are written with 0 shared bytes.
  const Case cases[] = {
      {"h\xC3\xA9las", "h\xC3\xA9llo", "06 68 C3 A9 6C 61 73 04 02 6C 6F"},  // hélas, héllo
      {"\xC3\xA8", "\xC3\xA9", "02 C3 A8 00 02 C3 A9"},                      // è, é
      {"ab", "abc", "02 61 62 02 01 63"},                                    // whole prefix
  };
  for (const Case& c : cases) {
    IndexSpec spec{english(), {"f"}, {1.0}, {{"d", 1.0, {2}}},
                   {{c.first, 0, 0, 1, {}}, {c.second, 0, 0, 1, {}}}, 1};
    WriteResult out = write_result(*assemble(spec));
    ASSERT_TRUE(out.ok());
    const std::vector<uint8_t>& b = out.bytes;
    uint32_t terms = get_u32(b, binary::kTermsOffsetOffset);
    uint32_t postings = get_u32(b, binary::kPostingsOffsetOffset);
    // B = 1, T = 2: 8 bytes of block offsets and 12 of postings offsets.
    EXPECT_EQ(hex(std::span(b).subspan(terms + 20, postings - terms - 20)), c.dictionary);
  }
}

TEST(BinaryWriter, SeventeenthTermStartsANewBlock) {
  // Seventeen terms "terma" … "termq" with no positions, all in field "f" of the one row.
  IndexSpec spec{english(), {"f"}, {1.0}, {{"d", 1.0, {17}}}, {}, 1};
  for (int i = 0; i < 17; ++i) {
    spec.entries.push_back({"term" + std::string(1, static_cast<char>('a' + i)), 0, 0, 1, {}});
  }
  WriteResult out = write_result(*assemble(spec));
  ASSERT_TRUE(out.ok());
  const std::vector<uint8_t>& b = out.bytes;
  uint32_t terms = get_u32(b, binary::kTermsOffsetOffset);
  // Block 0: "terma" whole (6 bytes), then 15 x (04, 01, letter) = 45 bytes.
  EXPECT_EQ(get_u32(b, terms), 0u);
  // Block 0 ends at 51 and block 1 at 57. The 17th term "termq" is written whole, 6 bytes, not
  // front-coded against "termp".
  EXPECT_EQ(get_u32(b, terms + 4), 51u);
  EXPECT_EQ(get_u32(b, terms + 8), 57u);
  // Tables: 3 block offsets (two blocks plus the end) and 18 postings offsets (17 terms plus the
  // end), 4 bytes each.
  const size_t dictionary = terms + 4 * 3 + 4 * 18;
  EXPECT_EQ(hex(std::span(b).subspan(dictionary + 51, 6)), "05 74 65 72 6D 71");  // "termq"
}

TEST(BinaryWriter, SameIndexSameBytes) {
  // The same documents staged in different orders make equal indexes whose
  // hash maps differ; the bytes must not.
  auto make = [](std::vector<int> order) {
    const char* texts[] = {"red fox jumps", "lazy dog sleeps", "quick red dog"};
    std::vector<StagedDocument> docs;
    for (int i : order) {
      const std::string ref = "doc" + std::to_string(i);
      // Each document's boost and texts depend only on its number, so both orders stage identical
      // content.
      docs.push_back({ref, {{"body", texts[i]}, {"title", texts[(i + 1) % 3]}}, 1.0 + i});
    }
    return build(english(), {{"title", 2.0}, {"body", 1.0}}, docs);
  };
  auto a = make({0, 1, 2});
  auto b = make({2, 0, 1});
  WriteResult first = write_result(*a);
  WriteResult other_order = write_result(*b);
  WriteResult other_thread;
  // Writes the same index on another thread; the bytes must match the first write.
  std::thread([&] { other_thread = write_result(*a); }).join();
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.bytes, other_order.bytes);
  EXPECT_EQ(first.bytes, other_thread.bytes);
}

TEST(BinaryWriter, QuantitiesThatDoNotFit) {
  const uint64_t kTooLong = binary::kMaxPositionLength + 1;
  struct Case {
    const char* name;
    IndexSpec spec;
    bool positions;
    std::string quantity;  // empty: writes
  };
  IndexSpec long_position = single_posting({{0, kTooLong}});
  IndexSpec longest_position = single_posting({{0, binary::kMaxPositionLength}});
  IndexSpec long_field = single_posting({{0, 1}});
  // 2^32 does not fit the format's u32 field length.
  long_field.rows[0].lengths = {uint64_t{1} << 32};
  IndexSpec both = long_position;
  both.rows[0].lengths = {uint64_t{1} << 32};
  IndexSpec many_documents = single_posting({{0, 1}});
  many_documents.document_count = uint64_t{1} << 32;
  // "long position, no positions" writes: lengths are checked only when positions are written.
  // With both a field length and a position length too large, the field length is the one
  // reported.
  const Case cases[] = {
      {"position too long", long_position, true, "position length"},
      {"longest position", longest_position, true, ""},
      {"long position, no positions", long_position, false, ""},
      {"field length", long_field, true, "field length"},
      {"field length is checked first", both, true, "field length"},
      {"document count", many_documents, true, "document count"},
  };
  for (const Case& c : cases) {
    WriteResult out = write_result(*assemble(c.spec), c.positions);
    if (c.quantity.empty()) {
      EXPECT_TRUE(out.ok()) << c.name;
      continue;
    }
    ASSERT_FALSE(out.ok()) << c.name;
    EXPECT_EQ(out.error->quantity, c.quantity) << c.name;
    // A failed write returns no partial bytes.
    EXPECT_TRUE(out.bytes.empty()) << c.name;
  }
  // The message names the quantity given to `SerializeError`.
  EXPECT_EQ(SerializeError{"position length"}.message(),
            "index too large to serialize: position length exceeds the u32-addressed binary "
            "format");
}

TEST(BinaryWriter, LongestPositionReadsBack) {
  // Writes the longest length accepted and reads it back.
  WriteResult out = write_result(*assemble(single_posting({{0, binary::kMaxPositionLength}})));
  ASSERT_TRUE(out.ok());
  auto header = read_index_header(std::span<const uint8_t>(out.bytes));
  ASSERT_TRUE(header.ok());
  std::vector<TokenPosition> positions;
  // Reads the block at offset 0 with one position; a false result means no error.
  EXPECT_FALSE(binary::read_positions_block(header.value(), 0, 1, positions));
  EXPECT_EQ(positions, (std::vector<TokenPosition>{{0, binary::kMaxPositionLength}}));
}

}  // namespace
}  // namespace tesk
