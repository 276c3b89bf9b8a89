// Decoding and validation of serialized index bytes, and the messages of
// `ReadError`. Every count taken from the bytes is checked against the bytes
// that remain before anything is reserved for it.
#include "binary/reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "binary/format.h"
#include "byte_encoding.h"
#include "fault.h"
#include "posting_codec.h"
#include "text_forms.h"
#include "unicode.h"
#include "utf8.h"

namespace tesk {

using binary::kMaxU32;

// ---------------------------------------------------------------------------
// ReadError

ReadError ReadError::too_short(uint64_t length, uint64_t required) {
  // Keeps the input's length and the required minimum for message(); read_index_header passes
  // kHeaderSize, so a 10-byte input reads "index is 10 bytes, need at least 64".
  ReadError e(Code::kTooShort);
  e.first_ = length;
  e.second_ = required;
  return e;
}

ReadError ReadError::bad_magic(std::array<uint8_t, 4> magic) {
  ReadError e(Code::kBadMagic);
  // Packs the four bytes little-endian into first_, byte 0 in the low eight bits, so message() can
  // list them in file order with shifts: bytes [1, 2, 3, 4] become 0x04030201.
  e.first_ = uint64_t{magic[0]} | uint64_t{magic[1]} << 8 | uint64_t{magic[2]} << 16 |
             uint64_t{magic[3]} << 24;
  return e;
}

ReadError ReadError::unsupported_version(uint16_t found, uint16_t supported) {
  ReadError e(Code::kUnsupportedVersion);
  e.first_ = found;
  e.second_ = supported;
  return e;
}

ReadError ReadError::section_past_end(std::string_view section, uint64_t start,
                                      uint64_t length) {
  ReadError e(Code::kSectionPastEnd);
  // Callers in this file pass the constant section names from format.h as `section`. `start` is
  // the offset that was read and `length` is the input's size, so the message reads "starts at
  // start but the index ends at length".
  e.section_ = section;
  e.first_ = start;
  e.second_ = length;
  return e;
}

ReadError ReadError::section_out_of_order(std::string_view earlier, std::string_view next) {
  ReadError e(Code::kSectionOutOfOrder);
  // `earlier` is the section whose offset the header puts after `next`'s. The message names `next`
  // as the section that does not follow it.
  e.earlier_ = earlier;
  e.section_ = next;
  return e;
}

ReadError ReadError::truncated(std::string_view section) {
  ReadError e(Code::kTruncated);
  e.section_ = section;
  return e;
}

// Carries no section or values, so every malformed varint reads the same whatever section it came
// from.
ReadError ReadError::malformed_varint() { return ReadError(Code::kMalformedVarint); }

ReadError ReadError::invalid_utf8(std::string_view section) {
  ReadError e(Code::kInvalidUtf8);
  e.section_ = section;
  return e;
}

ReadError ReadError::document_id_out_of_range(uint32_t id) {
  ReadError e(Code::kDocumentIdOutOfRange);
  e.first_ = id;
  return e;
}

ReadError ReadError::field_id_out_of_range(uint32_t id) {
  ReadError e(Code::kFieldIdOutOfRange);
  e.first_ = id;
  return e;
}

ReadError ReadError::term_id_out_of_range(uint32_t id) {
  ReadError e(Code::kTermIdOutOfRange);
  e.first_ = id;
  return e;
}

// Each vector gets exactly one string here. That is what lets message() read front() for
// kLanguageMismatch, while pipeline_mismatch fills the same vectors with whole lists.
ReadError ReadError::language_mismatch(std::string stored, std::string current) {
  ReadError e(Code::kLanguageMismatch);
  e.stored_.push_back(std::move(stored));
  e.current_.push_back(std::move(current));
  return e;
}

ReadError ReadError::pipeline_mismatch(std::vector<std::string> stored,
                                       std::vector<std::string> current) {
  ReadError e(Code::kPipelineMismatch);
  e.stored_ = std::move(stored);
  e.current_ = std::move(current);
  return e;
}

ReadError ReadError::bad_front_coding(uint64_t shared, uint64_t previous_length) {
  ReadError e(Code::kBadFrontCoding);
  e.first_ = shared;
  e.second_ = previous_length;
  return e;
}

ReadError ReadError::unsupported_flags(uint16_t flags) {
  ReadError e(Code::kUnsupportedFlags);
  e.first_ = flags;
  return e;
}

namespace {

// Lowercase base-16 digits without a prefix, which message() adds. A 64-bit value needs at most 16
// digits, so the 20-char buffer always holds the result; flags 0x3 print as "3".
std::string hex(uint64_t value) {
  char buf[20];
  auto end = std::to_chars(buf, buf + sizeof buf, value, 16).ptr;
  return std::string(buf, end);
}

// Quotes the name, so "docs" becomes "section 'docs'", the prefix shared by most section messages
// below.
std::string section_text(std::string_view name) {
  std::string out = "section '";
  out += name;
  out += "'";
  return out;
}

}  // namespace

// Builds the text from the code and whichever of first_, second_, section_, earlier_, stored_ and
// current_ that code's factory filled. The return after the switch is reached only by a code value
// that no case handles.
std::string ReadError::message() const {
  using std::to_string;
  switch (code_) {
    case Code::kTooShort:
      return "index is " + to_string(first_) + " bytes, need at least " + to_string(second_);
    case Code::kBadMagic:
      // Undoes bad_magic's packing one byte at a time, so the bytes print in the order they appear
      // in the file.
      return "not a Tesk index: magic bytes [" + to_string(first_ & 0xFF) + ", " +
             to_string(first_ >> 8 & 0xFF) + ", " + to_string(first_ >> 16 & 0xFF) + ", " +
             to_string(first_ >> 24 & 0xFF) + "]";
    case Code::kUnsupportedVersion:
      return "index format version " + to_string(first_) +
             " is not supported (this build reads " + to_string(second_) + ")";
    case Code::kSectionPastEnd:
      return section_text(section_) + " starts at " + to_string(first_) +
             " but the index ends at " + to_string(second_);
    case Code::kSectionOutOfOrder:
      return section_text(section_) + " does not follow '" + std::string(earlier_) + "'";
    case Code::kTruncated:
      return section_text(section_) + " ends unexpectedly";
    case Code::kMalformedVarint:
      return "malformed varint";
    case Code::kInvalidUtf8:
      return section_text(section_) + " contains invalid UTF-8";
    case Code::kDocumentIdOutOfRange:
      return "document id " + to_string(first_) + " out of range";
    case Code::kFieldIdOutOfRange:
      return "field id " + to_string(first_) + " out of range";
    case Code::kTermIdOutOfRange:
      return "term id " + to_string(first_) + " out of range";
    case Code::kLanguageMismatch:
      // language_mismatch pushed exactly one string into each vector, so front() is the stored
      // code and the current code.
      return "index was built for language " + quoted(stored_.front()) + ", not " +
             quoted(current_.front());
    case Code::kPipelineMismatch:
      return "index was built with pipeline " + quoted_list(stored_) + ", not " +
             quoted_list(current_);
    case Code::kBadFrontCoding:
      return "front-coded term shares " + to_string(first_) + " bytes with a " +
             to_string(second_) + "-byte term";
    case Code::kUnsupportedFlags:
      return "index has unsupported flag bits 0x" + hex(first_);
  }
  return "unknown read error";
}

namespace binary {

// ---------------------------------------------------------------------------
// Primitive reads

namespace {

// The decoders return a status rather than a ReadError, so the hot loops build no error object.
// varint_error turns kTruncated into truncated(section) and kMalformed into malformed_varint().
enum class VarintStatus : uint8_t { kOk, kTruncated, kMalformed };

// Every byte is widened to uint32_t before shifting, so byte 3 shifted by 24 stays unsigned. The
// format is little-endian throughout.
uint32_t load_u32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The low word comes first, as in the file: bytes 0 to 3 give bits 0 to 31.
uint64_t load_u64(const uint8_t* p) { return uint64_t{load_u32(p)} | uint64_t{load_u32(p + 4)} << 32; }

// Both bytes promote to int and the result fits in 16 bits, so the cast drops nothing.
uint16_t load_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// memcpy reinterprets the stored IEEE bits without breaking aliasing rules. Any NaN or infinity
// comes through as stored; the loader runs k1, b and the boosts through its sanitize functions
// afterwards.
double bits_to_double(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// The one varint decoder; the cursor functions and the hot loops share it.
// At most ten bytes; the tenth may only carry bit 63.
[[gnu::noinline]] VarintStatus decode_varint_slow(const uint8_t* p, size_t size, size_t& pos,
                                                  uint64_t& out) {
  // Traced on 0x96 0x01: value starts at 0x16. The loop sees 0x96 with its high bit set, takes
  // 0x01 with k = 1 and adds 1 << 7, giving 150. It stops because 0x01 has no continuation bit,
  // and pos moves by two.
  if (pos >= size) return VarintStatus::kTruncated;
  uint64_t value = p[pos] & 0x7F;
  size_t i = pos + 1;
  // The condition tests the byte taken last, so the loop runs once for each continuation bit. k
  // counts the bytes taken after the first.
  for (unsigned k = 1; p[i - 1] >= 0x80; ++k) {
    if (i >= size) return VarintStatus::kTruncated;
    uint8_t byte = p[i++];
    // With k at 9 this is the tenth byte, which can only hold bit 63. Any value above 1 would need
    // bits past 64, so the varint is malformed; a value of 0 or 1 ends the varint whatever else it
    // holds.
    if (k == binary::kMaxVarintBytes - 1) {
      if (byte > 1) return VarintStatus::kMalformed;
      value |= uint64_t{byte} << 63;
      break;
    }
    value |= uint64_t{byte & 0x7Fu} << (7 * k);
  }
  // pos and out change only on success. A truncated or malformed varint leaves the caller's
  // position where it was.
  pos = i;
  out = value;
  return VarintStatus::kOk;
}

// Most varints of an index take one or two bytes (position deltas often
// two): those cases stay inline.
[[gnu::always_inline]] inline VarintStatus decode_varint(const uint8_t* p, size_t size,
                                                         size_t& pos, uint64_t& out) {
  // The one-byte case: any byte below 0x80 is its own value. When pos is already at the end, both
  // fast checks fail and the slow path reports kTruncated.
  if (pos < size && p[pos] < 0x80) {
    out = p[pos++];
    return VarintStatus::kOk;
  }
  // Reached only when the first byte has its continuation bit set. 0xAC 0x02 gives 0x2C | 2 << 7 =
  // 300.
  if (pos + 1 < size && p[pos + 1] < 0x80) {
    out = uint64_t{p[pos] & 0x7Fu} | uint64_t{p[pos + 1]} << 7;
    pos += 2;
    return VarintStatus::kOk;
  }
  return decode_varint_slow(p, size, pos, out);
}

// Only truncation carries the section name; a malformed varint is reported the same way in any
// section.
ReadError varint_error(VarintStatus status, std::string_view section) {
  return status == VarintStatus::kTruncated ? ReadError::truncated(section)
                                            : ReadError::malformed_varint();
}

// [begin, end) of the input, or an empty span when that is not inside it
// (only a hand-made header can get there; reads from it then fail as
// truncated).
std::span<const uint8_t> slice(std::span<const uint8_t> bytes, uint64_t begin, uint64_t end) {
  // The begin > end test also keeps end - begin from wrapping around. An empty result makes every
  // later read in the range fail as truncated.
  if (begin > end || end > bytes.size()) return {};
  return bytes.subspan(begin, end - begin);
}

// Sections are contiguous in file order, so each one runs up to the next section's offset: docs up
// to terms, terms up to postings.
std::span<const uint8_t> docs_section(const IndexHeader& h) {
  return slice(h.bytes, h.docs_offset, h.terms_offset);
}

std::span<const uint8_t> terms_section(const IndexHeader& h) {
  return slice(h.bytes, h.terms_offset, h.postings_offset);
}

// No copy is made: the view lives only as long as the input bytes.
std::string_view as_text(std::span<const uint8_t> bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

// The cursor's name labels the truncation error. Its position moves past the varint only when the
// varint decodes.
ReadResult<uint64_t> read_varint(SectionCursor& cursor) {
  uint64_t value;
  VarintStatus status = decode_varint(cursor.bytes.data(), cursor.bytes.size(), cursor.position, value);
  if (status != VarintStatus::kOk) return varint_error(status, cursor.name);
  return value;
}

// A value above 2^32 - 1 is reported as a malformed varint rather than as truncation.
ReadResult<uint32_t> read_varint_u32(SectionCursor& cursor) {
  auto value = read_varint(cursor);
  if (!value.ok()) return value.error();
  if (value.value() > kMaxU32) return ReadError::malformed_varint();
  return static_cast<uint32_t>(value.value());
}

// Used where a count must become a size_t. On 64-bit platforms the range check below compiles
// away.
ReadResult<size_t> read_varint_count(SectionCursor& cursor) {
  auto value = read_varint(cursor);
  if (!value.ok()) return value.error();
  if constexpr (sizeof(size_t) < sizeof(uint64_t)) {
    // A count a 32-bit platform cannot hold cannot fit in its memory either.
    if (value.value() > std::numeric_limits<size_t>::max()) return ReadError::truncated(cursor.name);
  }
  return static_cast<size_t>(value.value());
}

namespace {

// read_string without the copy: the text stays a view of the cursor's bytes.
ReadResult<std::string_view> read_string_view(SectionCursor& cursor) {
  // The length is checked against the bytes left before subspan is taken, so the view never
  // reaches past the cursor's bytes.
  uint64_t length;
  VarintStatus status =
      decode_varint(cursor.bytes.data(), cursor.bytes.size(), cursor.position, length);
  if (status != VarintStatus::kOk) return varint_error(status, cursor.name);
  if (length > cursor.remaining()) return ReadError::truncated(cursor.name);
  std::string_view text = as_text(cursor.bytes.subspan(cursor.position, length));
  cursor.position += length;
  if (!utf8_valid(text)) return ReadError::invalid_utf8(cursor.name);
  return text;
}

}  // namespace

// Same checks as read_string_view, then one copy into an owned string.
ReadResult<std::string> read_string(SectionCursor& cursor) {
  auto text = read_string_view(cursor);
  if (!text.ok()) return text.error();
  return std::string(text.value());
}

// The test is written as a subtraction so that offset + 4 cannot wrap. For a size of 10 and an
// offset of 7, 10 - 7 = 3 < 4, so the read is truncated.
ReadResult<uint32_t> read_u32_at(std::span<const uint8_t> bytes, uint64_t offset,
                                 std::string_view section) {
  if (offset > bytes.size() || bytes.size() - offset < 4) return ReadError::truncated(section);
  return load_u32(bytes.data() + offset);
}

ReadResult<uint64_t> read_u64_at(std::span<const uint8_t> bytes, uint64_t offset,
                                 std::string_view section) {
  if (offset > bytes.size() || bytes.size() - offset < 8) return ReadError::truncated(section);
  return load_u64(bytes.data() + offset);
}

}  // namespace binary

// The entry point reads through the section-level decoders.
using namespace binary;

// ---------------------------------------------------------------------------
// Header and "meta"

bool IndexHeader::has_positions() const { return (flags & binary::kFlagPositions) != 0; }

// ceil(T / 16): 33 terms give 3 blocks, and 0 terms give 0.
uint64_t IndexHeader::block_count() const { return binary::block_count(term_count); }

namespace {

// A field name a builder could have declared: what the query syntax can
// address as field:term.
bool valid_stored_field_name(std::string_view name) {
  // The name has already passed read_string's UTF-8 check, so utf8_next walks whole code points.
  // An empty name, or one with a leading '+' or '-', is refused outright.
  if (name.empty()) return false;
  if (name.front() == '+' || name.front() == '-') return false;
  size_t i = 0;
  while (i < name.size()) {
    char32_t c = utf8_next(name, i);
    if (c == '/' || c == '\\' || c == '^' || c == '~' || c == ':') return false;
    if (unicode::is_white_space(c)) return false;
  }
  return true;
}

// The fields are read in order: language code, F field names, F raw f64 boosts, a varint step
// count, then the step names. The cursor is taken by value, and only `h` receives what was read.
std::optional<ReadError> read_meta_section(SectionCursor cursor, IndexHeader& h) {
  auto code = read_string(cursor);
  if (!code.ok()) return code.error();
  h.language_code = std::move(code.value());

  // Every name takes at least one byte, so the remaining bytes bound F.
  h.field_names.reserve(std::min<size_t>(h.field_count, cursor.remaining()));
  for (uint32_t i = 0; i < h.field_count; ++i) {
    auto name = read_string(cursor);
    if (!name.ok()) return name.error();
    // A stored name the query syntax could not address is reported as an out-of-range field id,
    // with the name's index.
    if (!valid_stored_field_name(name.value())) return ReadError::field_id_out_of_range(i);
    h.field_names.push_back(std::move(name.value()));
  }

  // F is at most 2^32 - 1, so F × 8 fits in 64 bits. The whole block is checked once here, so the
  // loop's load_u64 reads need no checks of their own; for F = 3 that is 24 bytes.
  uint64_t boosts_size = uint64_t{h.field_count} * 8;
  if (boosts_size > cursor.remaining()) return ReadError::truncated(binary::kMetaSection);
  h.field_boosts.reserve(h.field_count);
  for (uint32_t j = 0; j < h.field_count; ++j) {
    h.field_boosts.push_back(bits_to_double(load_u64(cursor.bytes.data() + cursor.position + 8 * j)));
  }
  cursor.position += boosts_size;

  auto steps = read_varint_count(cursor);
  if (!steps.ok()) return steps.error();
  // Not reserved from the count: a step name takes at least one byte, so a
  // false count fails below after at most that many reads.
  for (size_t s = 0; s < steps.value(); ++s) {
    auto name = read_string(cursor);
    if (!name.ok()) return name.error();
    h.pipeline_names.push_back(std::move(name.value()));
  }
  return std::nullopt;
}

// Docs tables in order: D + 1 u32 reference offsets, D f64 document boosts, then D × F u32 field
// lengths, followed by the reference text. Each table read below depends on this size check. For D
// = 2 and F = 3 the tables take 24 + 12 + 16 = 52 bytes.
std::optional<ReadError> check_table_sizes(IndexHeader& h) {
  const uint64_t d = h.row_count;
  const uint64_t f = h.field_count;
  // d * f < 2^64 always; 4 d f and the sum may not be.
  uint64_t df = d * f;
  uint64_t docs_tables;
  if (df > std::numeric_limits<uint64_t>::max() / 4 ||
      __builtin_add_overflow(4 * df, 4 * (d + 1) + 8 * d, &docs_tables)) {
    return ReadError::truncated(binary::kDocsSection);
  }
  std::span<const uint8_t> docs = docs_section(h);
  if (docs.size() < docs_tables) return ReadError::truncated(binary::kDocsSection);

  const uint64_t t = h.term_count;
  // Terms tables: blocks + 1 u32 block offsets, then T + 1 u32 postings offsets per term. Both
  // counts come from 32-bit values, so the sum cannot overflow; T = 33 gives 4 × 4 + 4 × 34 = 152
  // bytes.
  uint64_t terms_tables = 4 * (binary::block_count(t) + 1) + 4 * (t + 1);
  if (terms_section(h).size() < terms_tables) return ReadError::truncated(binary::kTermsSection);

  // Reference offsets: non-decreasing, inside the text area, the last at its
  // end. The first need not be 0.
  const uint64_t area = docs.size() - docs_tables;
  uint64_t previous = 0;
  // Reads all D + 1 offsets, which docs_tables already covers. With offsets [0, 5, 5, 9] and an
  // area of 9, row 0 is 5 bytes, row 1 is empty and row 2 is 4 bytes.
  for (uint64_t r = 0; r <= d; ++r) {
    uint32_t offset = load_u32(docs.data() + 4 * r);
    if (offset < previous || offset > area) return ReadError::truncated(binary::kDocsSection);
    previous = offset;
  }
  // The last offset has to land exactly on the end of the area, so no text lies outside every
  // reference.
  if (previous != area) return ReadError::truncated(binary::kDocsSection);

  // These sizes mark where the reference text and the term dictionary start; string_table_next and
  // read_term_dictionary rely on them.
  h.docs_tables_size = docs_tables;
  h.terms_tables_size = terms_tables;
  return std::nullopt;
}

}  // namespace

// Checks run in this order: length, magic, version, flags, offsets, then the meta section and
// table sizes. The returned header keeps a view of `bytes`, so every later reader that takes it
// needs those bytes still alive.
ReadResult<IndexHeader> read_index_header(std::span<const uint8_t> bytes) {
  using namespace binary;
  const uint64_t length = bytes.size();
  // All 64 header bytes must be present before any fixed-offset load below.
  if (length < kHeaderSize) return ReadError::too_short(length, kHeaderSize);
  const uint8_t* p = bytes.data();
  if (std::memcmp(p + kMagicOffset, kMagic.data(), kMagic.size()) != 0) {
    return ReadError::bad_magic({p[0], p[1], p[2], p[3]});
  }
  IndexHeader h;
  h.bytes = bytes;
  h.version = load_u16(p + kVersionOffset);
  if (h.version != kFormatVersion) return ReadError::unsupported_version(h.version, kFormatVersion);
  h.flags = load_u16(p + kFlagsOffset);
  h.row_count = load_u32(p + kRowCountOffset);
  h.document_count = load_u32(p + kDocumentCountOffset);
  h.field_count = load_u32(p + kFieldCountOffset);
  h.term_count = load_u32(p + kTermCountOffset);
  h.k1 = bits_to_double(load_u64(p + kK1Offset));
  h.b = bits_to_double(load_u64(p + kBOffset));
  h.meta_offset = load_u32(p + kMetaOffsetOffset);
  h.docs_offset = load_u32(p + kDocsOffsetOffset);
  h.terms_offset = load_u32(p + kTermsOffsetOffset);
  h.postings_offset = load_u32(p + kPostingsOffsetOffset);
  h.positions_offset = load_u32(p + kPositionsOffsetOffset);
  h.total_length = load_u32(p + kTotalLengthOffset);

  // Any bit outside kKnownFlags is refused. Flags 0x3 carry the unknown bit 0x2 and are reported
  // as "0x3".
  if (h.flags & ~kKnownFlags) return ReadError::unsupported_flags(h.flags);
  if (h.meta_offset < kHeaderSize) {
    return ReadError::section_past_end(kMetaSection, h.meta_offset, length);
  }
  // The stored length must match the input exactly, so trailing bytes are refused as well as
  // missing ones.
  if (h.total_length != length) return ReadError::section_past_end(kEndSection, h.total_length, length);
  // Without the positions flag the positions section must be empty, ending where it starts.
  if (!h.has_positions() && h.positions_offset != h.total_length) {
    return ReadError::truncated(kPositionsSection);
  }
  struct Step {
    std::string_view earlier, next;
    uint32_t earlier_offset, next_offset;
  };
  // Each section may not start before the one before it, and may not start past the input. Equal
  // offsets are allowed and mean an empty section.
  const Step steps[] = {
      {kMetaSection, kDocsSection, h.meta_offset, h.docs_offset},
      {kDocsSection, kTermsSection, h.docs_offset, h.terms_offset},
      {kTermsSection, kPostingsSection, h.terms_offset, h.postings_offset},
      {kPostingsSection, kPositionsSection, h.postings_offset, h.positions_offset},
  };
  for (const Step& s : steps) {
    if (s.next_offset < s.earlier_offset) return ReadError::section_out_of_order(s.earlier, s.next);
    if (s.next_offset > length) return ReadError::section_past_end(s.next, s.next_offset, length);
  }

  // Meta reading runs only after the order checks, so the slice is a real range of the input.
  SectionCursor meta{slice(bytes, h.meta_offset, h.docs_offset), kMetaSection};
  if (auto error = read_meta_section(meta, h)) return *std::move(error);
  // Runs after meta because the tables are sized from D, F and T and the offsets read above.
  if (auto error = check_table_sizes(h)) return *std::move(error);
  return h;
}

ReadResult<IndexHeader> read_index_header(std::string_view bytes) {
  return read_index_header(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

namespace binary {

// ---------------------------------------------------------------------------
// "docs"

ReadResult<std::string_view> string_table_next(const IndexHeader& h, uint32_t row) {
  // The row is checked before its offsets are read. at + 8 covers both this row's offset and the
  // next one's, which ends its text.
  if (row >= h.row_count) return ReadError::document_id_out_of_range(row);
  std::span<const uint8_t> docs = docs_section(h);
  const uint64_t at = uint64_t{row} * 4;
  if (docs.size() < at + 8) return ReadError::truncated(binary::kDocsSection);
  const uint64_t begin = load_u32(docs.data() + at);
  const uint64_t end = load_u32(docs.data() + at + 4);
  if (end < begin) return ReadError::truncated(binary::kDocsSection);
  // `end` is relative to the start of the text area, so it must fit in what follows the tables.
  if (h.docs_tables_size > docs.size() || docs.size() - h.docs_tables_size < end) {
    return ReadError::truncated(binary::kDocsSection);
  }
  std::string_view text = as_text(docs.subspan(h.docs_tables_size + begin, end - begin));
  if (!utf8_valid(text)) return ReadError::invalid_utf8(binary::kDocsSection);
  return text;
}

ReadResult<double> read_document_boost(const IndexHeader& h, uint32_t row) {
  if (row >= h.row_count) return ReadError::document_id_out_of_range(row);
  std::span<const uint8_t> docs = docs_section(h);
  // The boosts follow the D + 1 reference offsets. For D = 2 and row 1 that is 12 + 8 = 20.
  const uint64_t at = 4 * (uint64_t{h.row_count} + 1) + 8 * uint64_t{row};
  if (docs.size() < at + 8) return ReadError::truncated(binary::kDocsSection);
  return bits_to_double(load_u64(docs.data() + at));
}

// Returns no ReadResult: check_table_sizes already proved that every cell in range lies within the
// docs. A row or field out of range goes to internal_fault. For D = 2, F = 3, row 1 and field 2
// the cell is at 12 + 16 + 4 × 5 = 48, the last 4 bytes of 52.
uint32_t read_field_length(const IndexHeader& h, uint32_t row, uint32_t field) {
  std::span<const uint8_t> docs = docs_section(h);
  const uint64_t d = h.row_count;
  const uint64_t at = 4 * (d + 1) + 8 * d + 4 * (uint64_t{row} * h.field_count + field);
  if (row >= d || field >= h.field_count || docs.size() < at + 4) {
    internal_fault("field length cell outside the checked docs tables");
  }
  return load_u32(docs.data() + at);
}

// ---------------------------------------------------------------------------
// "terms"

ReadResult<std::vector<std::string>> read_term_dictionary(const IndexHeader& h) {
  using namespace binary;
  // The offsets are checked again here, so this reader does not depend on read_index_header having
  // ordered them.
  if (h.terms_offset > h.postings_offset || h.postings_offset > h.bytes.size()) {
    return ReadError::section_past_end(kTermsSection, h.terms_offset, h.bytes.size());
  }
  std::span<const uint8_t> terms = terms_section(h);
  const uint64_t dictionary_start = h.terms_tables_size;
  const uint64_t blocks = h.block_count();
  std::vector<std::string> out;
  // The reservation is capped by the section size, so a large stored T cannot force a large
  // allocation on its own.
  out.reserve(std::min<uint64_t>(h.term_count, terms.size()));
  for (uint64_t k = 0; k < blocks; ++k) {
    // Block k spans dictionary bytes [offset k, offset k + 1), counted from the end of the terms
    // tables.
    auto begin = read_u32_at(terms, 4 * k, kTermsSection);
    if (!begin.ok()) return begin.error();
    auto end = read_u32_at(terms, 4 * k + 4, kTermsSection);
    if (!end.ok()) return end.error();
    if (end.value() < begin.value()) return ReadError::truncated(kTermsSection);
    if (dictionary_start > terms.size() || terms.size() - dictionary_start < end.value()) {
      return ReadError::truncated(kTermsSection);
    }
    SectionCursor cursor{terms.subspan(dictionary_start + begin.value(), end.value() - begin.value()),
                         kTermsSection};
    // The last block holds what is left: with T = 33, block 2 holds 33 - 32 = 1 term.
    const uint64_t in_block = std::min<uint64_t>(kTermsPerBlock, h.term_count - kTermsPerBlock * k);
    for (uint64_t j = 0; j < in_block; ++j) {
      // The first term of each block is stored whole, so decoding a block never needs the block
      // before it.
      if (j == 0) {
        auto first = read_string_view(cursor);
        if (!first.ok()) return first.error();
        out.emplace_back(first.value());
        continue;
      }
      auto shared = read_varint(cursor);
      if (!shared.ok()) return shared.error();
      const std::string& previous = out.back();
      const uint64_t p = shared.value();
      // The shared prefix may not exceed the previous term, and may not end inside a UTF-8
      // sequence, where the byte at p would have its top bits 10. For "né" (n, 0xC3, 0xA9), p = 2
      // is refused. The suffix is itself valid UTF-8, so each joined term is too.
      if (p > previous.size() ||
          (p > 0 && p < previous.size() && (static_cast<uint8_t>(previous[p]) & 0xC0) == 0x80)) {
        return ReadError::bad_front_coding(p, previous.size());
      }
      auto suffix = read_string_view(cursor);
      if (!suffix.ok()) return suffix.error();
      std::string term;
      term.reserve(p + suffix.value().size());
      term.append(previous, 0, p);
      term.append(suffix.value());
      out.push_back(std::move(term));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// "postings" and "positions"

ReadResult<SectionCursor> postings_section_cursor(const IndexHeader& h) {
  // The cursor covers the postings section [postings_offset, positions_offset).
  if (h.positions_offset < h.postings_offset || h.positions_offset > h.bytes.size()) {
    return ReadError::section_past_end(binary::kPostingsSection, h.postings_offset, h.bytes.size());
  }
  return SectionCursor{slice(h.bytes, h.postings_offset, h.positions_offset),
                       binary::kPostingsSection};
}

namespace {

// The "positions" section, or false when the header does not bound it.
bool positions_bounds(const IndexHeader& h, std::span<const uint8_t>& section) {
  // The positions section runs from positions_offset up to total_length.
  if (h.positions_offset > h.total_length || h.total_length > h.bytes.size()) return false;
  section = h.bytes.subspan(h.positions_offset, h.total_length - h.positions_offset);
  return true;
}

ReadError positions_past_end(const IndexHeader& h) {
  return ReadError::section_past_end(kPositionsSection, h.positions_offset, h.bytes.size());
}

// The one walk of a positions block, behind every reader of one: the
// `count` positions at `offset` of the bounded section, each checked, then
// handed to `on_position(i, delta, start, length)` in order (delta is the
// stored difference from the previous start). Sets `consumed` to the
// block's byte length. Every failure is Truncated("positions") or
// MalformedVarint. REQUIRES: count > 0.
// Inlined with its callback: the loader's walk runs it once a posting.
template <typename OnPosition>
[[gnu::always_inline]] inline VarintStatus walk_block(std::span<const uint8_t> section,
                                                      uint32_t offset, uint32_t count,
                                                      uint32_t& consumed,
                                                      OnPosition&& on_position) {
  // Block layout: a length varint comes first. If it is nonzero, every position has that length
  // and only deltas follow. If it is zero, each delta is followed by that position's own length.
  // `offset` is relative to the section.
  const uint8_t* p = section.data();
  const size_t size = section.size();
  if (offset > size) return VarintStatus::kTruncated;
  size_t pos = offset;
  uint64_t length;
  VarintStatus status = decode_varint(p, size, pos, length);
  if (status != VarintStatus::kOk) return status;
  // Each stored value takes at least one byte, so a count needing more bytes than remain fails
  // before the walk. Five positions with per-position lengths need at least 10 bytes.
  const uint64_t values = length != 0 ? uint64_t{count} : 2 * uint64_t{count};
  if (length > kMaxPositionLength || values > size - offset) return VarintStatus::kTruncated;
  uint64_t start = 0;
  uint64_t delta;
  for (uint32_t i = 0; i < count; ++i) {
    status = decode_varint(p, size, pos, delta);
    if (status != VarintStatus::kOk) return status;
    // Starts accumulate from 0, so deltas 3 and 4 give starts 3 and 7. Overflow past 64 bits is
    // reported as truncation.
    if (__builtin_add_overflow(start, delta, &start)) return VarintStatus::kTruncated;
    uint64_t this_length = length;
    if (length == 0) {
      status = decode_varint(p, size, pos, this_length);
      if (status != VarintStatus::kOk) return status;
      if (this_length > kMaxPositionLength) return VarintStatus::kTruncated;
    }
    on_position(i, delta, start, this_length);
  }
  // consumed counts the bytes from `offset`, including the length varint, and has to fit in 32
  // bits.
  if (pos - offset > kMaxU32) return VarintStatus::kTruncated;
  consumed = static_cast<uint32_t>(pos - offset);
  return VarintStatus::kOk;
}

// The walk behind skip_positions_block.
VarintStatus skip_block(std::span<const uint8_t> section, uint32_t offset, uint32_t count,
                        uint32_t& consumed) {
  // With an empty callback, all the walk's checks still run, so skipping validates as fully as
  // decoding.
  return walk_block(section, offset, count, consumed,
                    [](uint32_t, uint64_t, uint64_t, uint64_t) {});
}

// The walk behind read_positions_block, appending to `out`.
VarintStatus decode_block(std::span<const uint8_t> section, uint32_t offset, uint32_t count,
                          std::vector<TokenPosition>& out) {
  // Appends TokenPosition values with absolute starts, not the stored deltas.
  uint32_t consumed = 0;
  return walk_block(section, offset, count, consumed,
                    [&out](uint32_t, uint64_t, uint64_t start, uint64_t length) {
                      out.push_back(TokenPosition{start, length});
                    });
}

// The walk writing (delta, length) varint pairs from out[at] on instead of
// positions, with `at` moving past each; after a failure `at` and `out`
// hold a part of the block. A pair takes at most kMaxVarintBytes + 3 bytes
// (lengths are at most kMaxPositionLength), so `out` grows in steps of that
// bound rather than by the count, which only the walk itself proves. `out`
// only grows: the bytes past `at` are scratch.
[[gnu::always_inline]] inline VarintStatus transcribe_block(std::span<const uint8_t> section,
                                                            uint32_t offset, uint32_t count,
                                                            std::vector<uint8_t>& out, size_t& at,
                                                            uint32_t& consumed) {
  // Lengths stay below 2^21, so a length varint takes at most 3 bytes. A delta takes at most 10,
  // which gives kMaxPair = 13.
  static_assert(kMaxPositionLength < (uint64_t{1} << 21));
  constexpr size_t kMaxPair = kMaxVarintBytes + 3;
  return walk_block(section, offset, count, consumed,
                    [&out, &at, count](uint32_t i, uint64_t delta, uint64_t, uint64_t length) {
                      // Grows by at most 4096 pairs at a time. With a count of 10000 at i = 0, out
                      // becomes at + 13 × 4096 = at + 53248 bytes.
                      if (out.size() - at < kMaxPair) {
                        out.resize(at + kMaxPair * std::min<uint64_t>(count - i, 4096));
                      }
                      uint8_t* w = put_varint(out.data() + at, delta);
                      // The stored delta is written, not the start. Each pair also carries its own
                      // length, even when the block stored one shared length.
                      at = static_cast<size_t>(put_varint(w, length) - out.data());
                    });
}

// Values above 32 bits are reported as malformed, matching read_varint_u32.
[[gnu::always_inline]] inline VarintStatus decode_varint_u32(const uint8_t* p, size_t size,
                                                             size_t& pos, uint32_t& out) {
  uint64_t v;
  VarintStatus status = decode_varint(p, size, pos, v);
  if (status != VarintStatus::kOk) return status;
  if (v > kMaxU32) return VarintStatus::kMalformed;
  out = static_cast<uint32_t>(v);
  return VarintStatus::kOk;
}

}  // namespace

ReadResult<uint32_t> skip_positions_block(const IndexHeader& h, uint32_t offset, uint32_t count) {
  // A count of 0 means no block: nothing is read, 0 bytes are consumed, and the positions section
  // is not even bounded.
  if (count == 0) return uint32_t{0};
  std::span<const uint8_t> section;
  if (!positions_bounds(h, section)) return positions_past_end(h);
  uint32_t consumed = 0;
  VarintStatus status = skip_block(section, offset, count, consumed);
  if (status != VarintStatus::kOk) return varint_error(status, kPositionsSection);
  return consumed;
}

namespace {

// The walk of one term's postings behind read_term_postings and
// read_term_postings_encoded: every check of the stored postings, with
// `on_posting(entry, positions, consumed)` called for each posting once its
// row, tf and count are checked. It walks the positions block when the
// count is not 0 (`positions` is then the bounded section), sets `consumed`
// to the block's byte length and returns how that went.
template <typename OnPosting>
std::optional<ReadError> walk_term_postings(const IndexHeader& h, uint32_t term, TermPostings& out,
                                            OnPosting&& on_posting) {
  // Term layout: g, the positions offset of the term's first block; a document count; a group
  // count; then for each group a field, a posting count and postings of (row delta, tf, position
  // count). The term's positions blocks follow one another from g.
  out.groups.clear();
  out.entries.clear();
  if (term >= h.term_count) return ReadError::term_id_out_of_range(term);

  std::span<const uint8_t> terms = terms_section(h);
  // The per-term offsets come after the block-offset table; term i's bytes run from entry i to
  // entry i + 1.
  const uint64_t at = 4 * (h.block_count() + 1) + 4 * uint64_t{term};
  if (at > terms.size() || terms.size() - at < 8) return ReadError::truncated(kTermsSection);
  const uint32_t begin = load_u32(terms.data() + at);
  const uint32_t end = load_u32(terms.data() + at + 4);
  if (end < begin) return ReadError::truncated(kPostingsSection);

  auto section = postings_section_cursor(h);
  if (!section.ok()) return section.error();
  if (end > section.value().bytes.size()) return ReadError::truncated(kPostingsSection);
  const uint8_t* p = section.value().bytes.data() + begin;
  const size_t size = end - begin;
  size_t pos = 0;

  // The positions section is bounded once per term, on the first posting
  // that has positions.
  std::span<const uint8_t> positions;
  bool positions_bounded = false;

  // Every varint of the term's bytes fails the same two ways.
  VarintStatus status;
  auto fault = [&status]() { return varint_error(status, kPostingsSection); };

  uint32_t g;
  if ((status = decode_varint_u32(p, size, pos, g)) != VarintStatus::kOk) return fault();
  if ((status = decode_varint_u32(p, size, pos, out.document_count)) != VarintStatus::kOk) {
    return fault();
  }
  uint64_t group_count;
  if ((status = decode_varint(p, size, pos, group_count)) != VarintStatus::kOk) return fault();
  // Each group takes at least two bytes, so a count above the term's byte size cannot be real.
  // Checking it also bounds the reservation below.
  if (group_count > size) return ReadError::truncated(kPostingsSection);
  out.positions_begin = g;
  out.groups.reserve(group_count);

  for (uint64_t k = 0; k < group_count; ++k) {
    FieldGroup group;
    if ((status = decode_varint_u32(p, size, pos, group.field)) != VarintStatus::kOk) {
      return fault();
    }
    if (group.field >= h.field_count) return ReadError::field_id_out_of_range(group.field);
    uint64_t posting_count;
    if ((status = decode_varint(p, size, pos, posting_count)) != VarintStatus::kOk) return fault();
    if (posting_count > size) return ReadError::truncated(kPostingsSection);
    // begin and end index out.entries as a half-open range.
    group.begin = static_cast<uint32_t>(out.entries.size());
    // Every posting takes at least three bytes: bounded by what is left.
    // Grown geometrically: a term may hold a group per field, each of few
    // postings, and room grown by each group's count copies all before it.
    const uint64_t wanted = out.entries.size() + std::min<uint64_t>(posting_count, size - pos);
    if (wanted > out.entries.capacity()) {
      out.entries.reserve(std::max<uint64_t>(wanted, 2 * uint64_t{out.entries.capacity()}));
    }
    // Rows restart at 0 for each group and add up the deltas within it: deltas 2, 1, 3 give rows
    // 2, 3, 6.
    uint64_t row = 0;
    for (uint64_t n = 0; n < posting_count; ++n) {
      uint32_t delta;
      if ((status = decode_varint_u32(p, size, pos, delta)) != VarintStatus::kOk) return fault();
      row += delta;
      // The sum is kept in 64 bits, so it is checked against 32 bits before the row bound and the
      // narrowing cast.
      if (row > kMaxU32) return ReadError::truncated(kPostingsSection);
      if (row >= h.row_count) return ReadError::document_id_out_of_range(static_cast<uint32_t>(row));
      PostingEntry entry;
      entry.row = static_cast<uint32_t>(row);
      if ((status = decode_varint_u32(p, size, pos, entry.term_frequency)) != VarintStatus::kOk ||
          (status = decode_varint_u32(p, size, pos, entry.position_count)) != VarintStatus::kOk) {
        return fault();
      }
      // This posting's block starts where the previous posting's block ended.
      entry.positions_offset = g;
      // The section is bounded lazily, so a term with no positions never touches it.
      if (entry.position_count > 0 && !positions_bounded) {
        if (!positions_bounds(h, positions)) return positions_past_end(h);
        positions_bounded = true;
      }
      uint32_t consumed = 0;
      // A posting without positions leaves consumed at 0, so g stays put.
      status = on_posting(entry, positions, consumed);
      if (status != VarintStatus::kOk) return varint_error(status, kPositionsSection);
      if (uint64_t{g} + consumed > kMaxU32) return ReadError::truncated(kPositionsSection);
      g += consumed;
      out.entries.push_back(entry);
    }
    group.end = static_cast<uint32_t>(out.entries.size());
    out.groups.push_back(group);
  }
  // The loader subtracts positions_begin from this value to count the position bytes each term
  // walks.
  out.positions_end = g;
  return std::nullopt;
}

}  // namespace

std::optional<ReadError> read_term_postings(const IndexHeader& h, uint32_t term,
                                            TermPostings& out) {
  // Runs every check, including a full walk of each positions block, but keeps no positions.
  return walk_term_postings(
      h, term, out,
      [](const PostingEntry& entry, std::span<const uint8_t> positions, uint32_t& consumed) {
        if (entry.position_count == 0) return VarintStatus::kOk;
        return skip_block(positions, entry.positions_offset, entry.position_count, consumed);
      });
}

std::optional<ReadError> read_term_postings_encoded(const IndexHeader& h, uint32_t term,
                                                    EncodedTermPostings& out) {
  // `data` is not cleared: it is reused as scratch, and writing restarts at offset 0.
  out.ends.clear();
  out.rows.clear();
  size_t at = 0;
  return walk_term_postings(
      h, term, out,
      [&out, &at](const PostingEntry& entry, std::span<const uint8_t> positions,
                  uint32_t& consumed) {
        // The header (two varints) first; stored starts only ascend, so no
        // zigzag form is needed.
        if (out.data.size() - at < 2 * kMaxVarintBytes) {
          out.data.resize(std::max(2 * out.data.size(), at + 2 * kMaxVarintBytes));
        }
        const uint32_t count = entry.position_count;
        // The posting is written with tf and the position count; its positions, if any, follow
        // right after.
        uint8_t* w = posting_code::put_header(out.data.data() + at,
                                              {entry.term_frequency, count, false});
        at = static_cast<size_t>(w - out.data.data());
        VarintStatus status = VarintStatus::kOk;
        if (count > 0) {
          const size_t positions_at = at;
          status = transcribe_block(positions, entry.positions_offset, count, out.data, at,
                                    consumed);
          // For counts of at least kSizedCount, insert_positions_size adds the positions' byte
          // size at positions_at and returns the new end.
          if (status == VarintStatus::kOk && count >= posting_code::kSizedCount) {
            at = posting_code::insert_positions_size(out.data, positions_at, at);
          }
        }
        // ends[i] is where posting i ends in `data`. The loader cuts each group's bytes from
        // ends[begin - 1] to ends[end - 1], starting from 0 for the first posting.
        out.ends.push_back(at);
        out.rows.push_back(entry.row);
        return status;
      });
}

std::optional<ReadError> read_positions_block(const IndexHeader& h, uint32_t offset,
                                              uint32_t count, std::vector<TokenPosition>& out) {
  // With no block to read, `out` is left untouched.
  if (count == 0) return std::nullopt;
  std::span<const uint8_t> section;
  if (!positions_bounds(h, section)) return positions_past_end(h);
  // On failure `out` is cut back to this length, so the caller never sees part of a block.
  const size_t first = out.size();
  VarintStatus status = decode_block(section, offset, count, out);
  if (status != VarintStatus::kOk) {
    out.resize(first);
    return varint_error(status, kPositionsSection);
  }
  return std::nullopt;
}

ReadResult<size_t> read_positions_as_deltas(const IndexHeader& h, uint32_t offset,
                                            uint32_t count, std::vector<uint8_t>& out,
                                            size_t at) {
  // Writing starts at the caller's `at`, and the bytes before it are kept. The caller gets the new
  // end only on success; a count of 0 returns `at` unchanged.
  if (out.size() < at) out.resize(at);
  if (count == 0) return at;
  std::span<const uint8_t> section;
  if (!positions_bounds(h, section)) return positions_past_end(h);
  uint32_t consumed = 0;
  VarintStatus status = transcribe_block(section, offset, count, out, at, consumed);
  if (status != VarintStatus::kOk) return varint_error(status, kPositionsSection);
  return at;
}

}  // namespace binary

}  // namespace tesk
