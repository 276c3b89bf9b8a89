// Tests of the index reader: every read error reached by a defective file
// (a table of mutations of small written indexes and the message each must
// give), the varint rules, and the bytes the reader must accept.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "binary/format.h"
#include "binary/loader.h"
#include "binary/reader.h"
#include "binary/writer.h"
#include "binary_fixtures.h"
#include "index.h"
#include "index_assembler.h"
#include "languages/language.h"

namespace tesk {
namespace {

// One field "f", one row "d", the given terms each with one posting whose
// single position is (0, `length`).
std::shared_ptr<const SearchIndex> terms_index(std::vector<std::string> terms,
                                               uint64_t length = 1) {
  // The row's single field length equals the number of terms, one token per term.
  SearchIndexAssembler a(english(), {"f"}, std::vector<double>{1.0});
  a.add_row("d", 1.0, std::vector<uint64_t>{terms.size()});
  for (const std::string& t : terms) {
    a.begin_term(t);
    a.begin_group(0);
    std::vector<TokenPosition> positions{{0, length}};
    // Each term gets exactly one posting: row 0, tf 1, one position.
    a.add_posting(0, 1, positions);
  }
  return a.finish(1, 1.2, 0.75);
}

using Code = ReadError::Code;

// The first error of a full read (header, then the whole load), if any.
std::optional<ReadError> first_error(const Bytes& bytes) {
  // Reads the header on its own first, so header errors are reported with the header reader's
  // code. Only a file that passes goes on to the full load.
  auto header = read_index_header(std::span<const uint8_t>(bytes));
  if (!header.ok()) return header.error();
  auto loaded = load_index(std::span<const uint8_t>(bytes), english());
  if (!loaded.ok()) return loaded.error();
  return std::nullopt;
}

struct Mutation {
  const char* name;
  std::function<void(Bytes&)> apply;
  // Expected error code.
  std::optional<Code> code;  // nullopt: the mutated bytes still load
  std::string message;       // "ok" when they load
};

// The unmutated file must read cleanly, so each failure below comes from its own mutation alone.
void check_mutations(const Bytes& base, std::span<const Mutation> mutations) {
  ASSERT_EQ(first_error(base), std::nullopt);
  for (const Mutation& m : mutations) {
    Bytes b = base;
    m.apply(b);
    const std::optional<ReadError> error = first_error(b);
    // Compares the error code, or nullopt, against the expectation.
    EXPECT_EQ(error ? std::optional<Code>(error->code()) : std::nullopt, m.code) << m.name;
    EXPECT_EQ(error ? error->message() : "ok", m.message) << m.name;
  }
}

TEST(BinaryReader, HeaderAndMetaErrors) {
  // Offsets refer to the 165-byte one-document file. The header holds the version at 4, flags at
  // 6, the row count at 8, the field count at 16, the term count at 20, and section offsets from
  // 40 (meta, docs, terms, postings, positions, end). Meta starts at 64 with the code's length,
  // the field name is at 68–72, and the step count at 81. Docs starts at 113, with reference
  // offsets at 113 and 117. A refused field name surfaces as "field id 0 out of range", because
  // the name is not usable as field 0.
  const Mutation mutations[] = {
      {"63 bytes", [](Bytes& b) { b.resize(63); }, Code::kTooShort,
       "index is 63 bytes, need at least 64"},
      {"empty", [](Bytes& b) { b.clear(); }, Code::kTooShort, "index is 0 bytes, need at least 64"},
      {"magic", [](Bytes& b) { std::memcpy(b.data(), "XXXX", 4); }, Code::kBadMagic,
       "not a Tesk index: magic bytes [88, 88, 88, 88]"},
      {"version", [](Bytes& b) { set_u16(b, 4, 2); }, Code::kUnsupportedVersion,
       "index format version 2 is not supported (this build reads 1)"},
      {"version before flags",
       [](Bytes& b) {
         // Version and flags are both bad; the version error is the one reported.
         set_u16(b, 4, 2);
         set_u16(b, 6, 2);
       },
       Code::kUnsupportedVersion, "index format version 2 is not supported (this build reads 1)"},
      {"flags 2", [](Bytes& b) { set_u16(b, 6, 2); }, Code::kUnsupportedFlags,
       "index has unsupported flag bits 0x2"},
      {"flags 0x1f", [](Bytes& b) { set_u16(b, 6, 0x1f); }, Code::kUnsupportedFlags,
       "index has unsupported flag bits 0x1f"},
      {"flags before offsets",
       [](Bytes& b) {
         // Flags and the meta offset are both bad; the flags error comes first.
         set_u16(b, 6, 2);
         set_u32(b, 40, 10);
       },
       Code::kUnsupportedFlags, "index has unsupported flag bits 0x2"},
      {"meta offset below the header", [](Bytes& b) { set_u32(b, 40, 10); }, Code::kSectionPastEnd,
       "section 'meta' starts at 10 but the index ends at 165"},
      {"one byte more than the total", [](Bytes& b) { b.push_back(0); }, Code::kSectionPastEnd,
       "section 'end' starts at 165 but the index ends at 166"},
      {"positions offset without positions", [](Bytes& b) { set_u16(b, 6, 0); }, Code::kTruncated,
       "section 'positions' ends unexpectedly"},
      {"docs before meta", [](Bytes& b) { set_u32(b, 44, 60); }, Code::kSectionOutOfOrder,
       "section 'docs' does not follow 'meta'"},
      {"postings before terms", [](Bytes& b) { set_u32(b, 52, 130); }, Code::kSectionOutOfOrder,
       "section 'postings' does not follow 'terms'"},
      {"terms past the end", [](Bytes& b) { set_u32(b, 48, 200); }, Code::kSectionPastEnd,
       "section 'terms' starts at 200 but the index ends at 165"},
      {"language code too long", [](Bytes& b) { b[64] = 0x7F; }, Code::kTruncated,
       "section 'meta' ends unexpectedly"},
      {"language code not UTF-8", [](Bytes& b) { b[65] = 0xFF; }, Code::kInvalidUtf8,
       "section 'meta' contains invalid UTF-8"},
      {"field name with a space", [](Bytes& b) { b[70] = ' '; }, Code::kFieldIdOutOfRange,
       "field id 0 out of range"},
      {"field name with a no-break space",
       [](Bytes& b) {
         // C2 A0 is the valid UTF-8 encoding of a no-break space. The refusal therefore concerns
         // the name's content, not its encoding.
         b[69] = 0xC2;
         b[70] = 0xA0;
       },
       Code::kFieldIdOutOfRange, "field id 0 out of range"},
      {"field name starting with -", [](Bytes& b) { b[68] = '-'; }, Code::kFieldIdOutOfRange,
       "field id 0 out of range"},
      {"field name starting with +", [](Bytes& b) { b[68] = '+'; }, Code::kFieldIdOutOfRange,
       "field id 0 out of range"},
      {"field name with :", [](Bytes& b) { b[70] = ':'; }, Code::kFieldIdOutOfRange,
       "field id 0 out of range"},
      {"field name with /", [](Bytes& b) { b[70] = '/'; }, Code::kFieldIdOutOfRange,
       "field id 0 out of range"},
      {"field name with a backslash", [](Bytes& b) { b[70] = '\\'; }, Code::kFieldIdOutOfRange,
       "field id 0 out of range"},
      {"second field name empty", [](Bytes& b) { set_u32(b, 16, 2); }, Code::kFieldIdOutOfRange,
       "field id 1 out of range"},
      {"too many steps", [](Bytes& b) { b[81] = 0x7F; }, Code::kTruncated,
       "section 'meta' ends unexpectedly"},
      {"rows larger than docs", [](Bytes& b) { set_u32(b, 8, 2); }, Code::kTruncated,
       "section 'docs' ends unexpectedly"},
      {"terms larger than the terms section", [](Bytes& b) { set_u32(b, 20, 3); }, Code::kTruncated,
       "section 'terms' ends unexpectedly"},
      {"last reference offset short of the area", [](Bytes& b) { set_u32(b, 117, 1); },
       Code::kTruncated, "section 'docs' ends unexpectedly"},
      {"reference offset past the area", [](Bytes& b) { set_u32(b, 117, 3); }, Code::kTruncated,
       "section 'docs' ends unexpectedly"},
      {"first reference offset need not be 0", [](Bytes& b) { set_u32(b, 113, 1); }, std::nullopt,
       "ok"},
  };
  // Every mutation above starts from a fresh copy of the same one-document file.
  check_mutations(write(*one_document_index()), mutations);
}

TEST(BinaryReader, SectionErrors) {
  // From 133: the reference "d1" (133–134). Terms start at 135, with block offsets 0 and 4 at 135
  // and 139, postings offsets 0 and 8 at 143 and 147, and the term "run" with its length byte at
  // 151. Postings run from 155 to 162: the positions offset at 155, the group count at 157, the
  // field index at 158, the posting count at 159, the row delta at 160, tf at 161 and the position
  // count at 162.
  const Mutation mutations[] = {
      {"reference not UTF-8", [](Bytes& b) { b[134] = 0xFF; }, Code::kInvalidUtf8,
       "section 'docs' contains invalid UTF-8"},
      {"one more term than the dictionary holds", [](Bytes& b) { set_u32(b, 20, 2); },
       Code::kTruncated, "section 'terms' ends unexpectedly"},
      {"block past the dictionary", [](Bytes& b) { set_u32(b, 139, 5); }, Code::kTruncated,
       "section 'terms' ends unexpectedly"},
      {"block offsets decreasing", [](Bytes& b) { set_u32(b, 135, 5); }, Code::kTruncated,
       "section 'terms' ends unexpectedly"},
      {"term longer than its block", [](Bytes& b) { b[151] = 4; }, Code::kTruncated,
       "section 'terms' ends unexpectedly"},
      {"term not UTF-8", [](Bytes& b) { b[152] = 0xC3; }, Code::kInvalidUtf8,
       "section 'terms' contains invalid UTF-8"},
      {"postings past their section", [](Bytes& b) { set_u32(b, 147, 9); }, Code::kTruncated,
       "section 'postings' ends unexpectedly"},
      {"postings offsets decreasing", [](Bytes& b) { set_u32(b, 143, 9); }, Code::kTruncated,
       "section 'postings' ends unexpectedly"},
      {"group count above the term's bytes", [](Bytes& b) { b[157] = 9; }, Code::kTruncated,
       "section 'postings' ends unexpectedly"},
      {"posting count above the term's bytes", [](Bytes& b) { b[159] = 9; }, Code::kTruncated,
       "section 'postings' ends unexpectedly"},
      {"field index equal to F", [](Bytes& b) { b[158] = 1; }, Code::kFieldIdOutOfRange,
       "field id 1 out of range"},
      {"row delta landing on D", [](Bytes& b) { b[160] = 1; }, Code::kDocumentIdOutOfRange,
       "document id 1 out of range"},
      {"term frequency cut off",
       [](Bytes& b) {
         // Two continuation bytes make the tf varint run past the position count and out of the
         // term's 8 postings bytes.
         b[161] = 0x80;
         b[162] = 0x80;
       },
       Code::kTruncated, "section 'postings' ends unexpectedly"},
      {"more positions than the block holds", [](Bytes& b) { b[162] = 2; }, Code::kTruncated,
       "section 'positions' ends unexpectedly"},
      {"positions offset past the section", [](Bytes& b) { b[155] = 5; }, Code::kTruncated,
       "section 'positions' ends unexpectedly"},
  };
  check_mutations(write(*one_document_index()), mutations);
}

TEST(BinaryReader, PositionsAndFrontCodingErrors) {
  // Without positions: postings 00 01 01 00 01 00 01 00 at 155.
  const Mutation without_positions[] = {
      {"a position count with no positions section", [](Bytes& b) { b[162] = 1; }, Code::kTruncated,
       "section 'positions' ends unexpectedly"},
  };
  // Without positions, flags are 0 and the positions section is empty, so any nonzero position
  // count cannot be satisfied.
  check_mutations(write(*one_document_index(), false), without_positions);

  // The longest accepted length is 1,048,576 = varint 80 80 40, the first
  // byte of the block; one more is refused.
  Bytes longest = write(*terms_index({"t"}, binary::kMaxPositionLength));
  // The one term's block is the only block, so it starts at the positions section offset.
  const size_t block = get_u32(longest, binary::kPositionsOffsetOffset);
  const Mutation long_positions[] = {
      {"uniform length above the limit", [block](Bytes& b) { b[block] = 0x81; }, Code::kTruncated,
       "section 'positions' ends unexpectedly"},
  };
  check_mutations(longest, long_positions);

  // Terms "abc", "abd" (second written 02, 01 'd') and "é", "éa" (second
  // written 02, 01 'a'); the dictionary starts 20 bytes into "terms" and
  // the shared length of the second term 4 (resp. 3) bytes after that.
  Bytes ab = write(*terms_index({"abc", "abd"}));
  Bytes accent = write(*terms_index({"\xC3\xA9", "\xC3\xA9" "a"}));
  const size_t ab_shared = get_u32(ab, binary::kTermsOffsetOffset) + 20 + 4;
  const size_t accent_shared = get_u32(accent, binary::kTermsOffsetOffset) + 20 + 3;
  // "abc" is 3 bytes, so claiming 5 shared bytes points past it.
  const Mutation shares_too_much[] = {
      {"shares more than the previous term", [ab_shared](Bytes& b) { b[ab_shared] = 5; },
       Code::kBadFrontCoding, "front-coded term shares 5 bytes with a 3-byte term"},
  };
  check_mutations(ab, shares_too_much);
  // "é" is the two bytes C3 A9. Sharing 1 byte would split that character, and the reader refuses
  // it even though the byte count fits.
  const Mutation splits_a_character[] = {
      {"shares half a character", [accent_shared](Bytes& b) { b[accent_shared] = 1; },
       Code::kBadFrontCoding, "front-coded term shares 1 bytes with a 2-byte term"},
  };
  check_mutations(accent, splits_a_character);
}

TEST(BinaryReader, OutOfRangeIds) {
  // The file has one term and one row, so id 1 is out of range for both.
  Bytes bytes = write(*one_document_index());
  auto header = read_index_header(std::span<const uint8_t>(bytes));
  ASSERT_TRUE(header.ok());
  binary::TermPostings postings;
  // `read_term_postings` returns an error only on failure; a false result means success, as used
  // below.
  auto term_error = binary::read_term_postings(header.value(), 1, postings);
  ASSERT_TRUE(term_error);
  EXPECT_EQ(term_error->message(), "term id 1 out of range");
  auto row = binary::string_table_next(header.value(), 1);
  ASSERT_FALSE(row.ok());
  EXPECT_EQ(row.error().message(), "document id 1 out of range");
  auto boost = binary::read_document_boost(header.value(), 1);
  ASSERT_FALSE(boost.ok());
  EXPECT_EQ(boost.error().message(), "document id 1 out of range");
}

TEST(BinaryReader, DecodesTheOneDocumentIndex) {
  Bytes bytes = write(*one_document_index());
  auto result = read_index_header(std::span<const uint8_t>(bytes));
  ASSERT_TRUE(result.ok());
  const IndexHeader& h = result.value();
  EXPECT_EQ(h.language_code, "en");
  EXPECT_EQ(h.field_names, std::vector<std::string>{"title"});
  EXPECT_EQ(h.field_boosts, std::vector<double>{1.0});
  EXPECT_EQ(h.pipeline_names, (std::vector<std::string>{"trimmer", "stopWordFilter", "stemmer"}));
  // Docs tables: 2 reference offsets (8 bytes) + one boost (8) + one field length (4) = 20. Terms
  // tables: 2 block offsets + 2 postings offsets, 4 bytes each = 16.
  EXPECT_EQ(h.docs_tables_size, 20u);
  EXPECT_EQ(h.terms_tables_size, 16u);
  EXPECT_EQ(binary::string_table_next(h, 0).value(), "d1");
  EXPECT_EQ(binary::read_term_dictionary(h).value(), std::vector<std::string>{"run"});
  binary::TermPostings postings;
  ASSERT_FALSE(binary::read_term_postings(h, 0, postings));
  ASSERT_EQ(postings.groups.size(), 1u);
  ASSERT_EQ(postings.entries.size(), 1u);
  const binary::PostingEntry& e = postings.entries[0];
  EXPECT_EQ(e.row, 0u);
  EXPECT_EQ(e.term_frequency, 1u);
  EXPECT_EQ(e.position_count, 1u);
  // The block for one position at offset 0 spans the 2 bytes 07 00.
  EXPECT_EQ(binary::skip_positions_block(h, 0, 1).value(), 2u);
  std::vector<TokenPosition> positions;
  ASSERT_FALSE(binary::read_positions_block(h, 0, 1, positions));
  // The one position starts at 0 and is 7 long, the length of "running", although the stored term
  // is "run".
  EXPECT_EQ(positions, (std::vector<TokenPosition>{{0, 7}}));
}

TEST(BinaryReader, Varints) {
  struct Case {
    Bytes bytes;
    std::optional<uint64_t> value;  // nullopt: the error below
    std::string error;
  };
  // Seven bits per byte, least significant group first, and the high bit marks continuation. Nine
  // 0xFF bytes and a final 0x01 set all 64 bits. A final 0x02 would need a 65th bit, and an 11th
  // byte is always too long. Running out of bytes is reported as the cursor's section ending.
  const Case cases[] = {
      {{0x00}, 0, ""},
      {{0x7F}, 127, ""},
      {{0x80, 0x01}, 128, ""},
      {{0x80, 0x00}, 0, ""},  // not the shortest form, accepted
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, ~uint64_t{0}, ""},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02}, std::nullopt,
       "malformed varint"},
      {Bytes(11, 0xFF), std::nullopt, "malformed varint"},
      {{0x80}, std::nullopt, "section 'meta' ends unexpectedly"},
      {{}, std::nullopt, "section 'meta' ends unexpectedly"},
  };
  for (const Case& c : cases) {
    // The section tag only names the section in the truncation message.
    binary::SectionCursor cursor{c.bytes, binary::kMetaSection};
    auto v = binary::read_varint(cursor);
    if (c.value) {
      ASSERT_TRUE(v.ok()) << v.error().message();
      EXPECT_EQ(v.value(), *c.value);
      // A successful read leaves the cursor just past the last byte it consumed.
      EXPECT_EQ(cursor.position, c.bytes.size());
    } else {
      ASSERT_FALSE(v.ok());
      EXPECT_EQ(v.error().message(), c.error);
    }
  }
  // 0x10 in the fifth group is bit 32, so the value is 2^32. This is a valid 64-bit varint but one
  // above the u32 range.
  Bytes two_to_32{0x80, 0x80, 0x80, 0x80, 0x10};
  binary::SectionCursor cursor{two_to_32, binary::kPostingsSection};
  // The u32 reader refuses this, reporting it as a malformed varint rather than a truncation.
  auto u32 = binary::read_varint_u32(cursor);
  ASSERT_FALSE(u32.ok());
  EXPECT_EQ(u32.error().message(), "malformed varint");
}

// Inserts `extra` bytes at `at` and moves every header offset above `at`,
// and the table entry at `entry` (a u32 inside the file), along with them.
Bytes insert_bytes(Bytes b, size_t at, size_t extra, std::optional<size_t> entry) {
  // 0xEE filler bytes: anything the reader parsed there would break the load.
  b.insert(b.begin() + at, extra, 0xEE);
  // Walks every header section offset from docs through the total length. A section starting
  // exactly at `at` moves too, so the inserted bytes become the tail of the section before it.
  for (size_t field = binary::kDocsOffsetOffset; field <= binary::kTotalLengthOffset; field += 4) {
    uint32_t offset = get_u32(b, field);
    if (offset >= at) set_u32(b, field, static_cast<uint32_t>(offset + extra));
  }
  // `entry` stretches one table's end offset over the inserted bytes, so they fall inside that
  // table's range instead of between sections.
  if (entry) set_u32(b, *entry, static_cast<uint32_t>(get_u32(b, *entry) + extra));
  return b;
}

TEST(BinaryReader, IgnoresTrailingBytesInsideSections) {
  const Bytes base = write(*one_document_index());
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // 113 is where docs begins, so the first case pads meta after the steps. 139 holds the end of
  // the dictionary's only block, and 147 the end of the term's postings. The inserted bytes then
  // sit inside that block or that term's span.
  const Case cases[] = {
      {"after the last step name", insert_bytes(base, 113, 3, std::nullopt)},
      {"after the last dictionary block", insert_bytes(base, 155, 2, 139)},
      {"after a term's groups", insert_bytes(base, 163, 2, 147)},
  };
  for (const Case& c : cases) {
    auto loaded = load_index(std::span<const uint8_t>(c.bytes), english());
    ASSERT_TRUE(loaded.ok()) << c.name << ": " << loaded.error().message();
    // Written again, the extra bytes are gone.
    EXPECT_EQ(write(*loaded.value()), base) << c.name;
  }
}

}  // namespace
}  // namespace tesk
