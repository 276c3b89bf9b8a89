// Test helper for the binary_*_test.cc files: the written one-document index
// whose bytes the tests name by offset, writing an index to bytes (with an
// optional edit of the view), and reading, patching and printing the
// little-endian fields of a file. Building and assembling indexes is
// index_fixtures.h.
#ifndef TESK_TESTS_BINARY_FIXTURES_H_
#define TESK_TESTS_BINARY_FIXTURES_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "binary/writer.h"
#include "index.h"
#include "index_fixtures.h"

namespace tesk {

using Bytes = std::vector<uint8_t>;

inline uint16_t get_u16(const Bytes& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

inline uint32_t get_u32(const Bytes& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

inline void set_u16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline void set_u32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void set_f64(Bytes& b, size_t at, double d) { std::memcpy(b.data() + at, &d, 8); }

// "54 45 53 4B": upper-case hex digits, one space between bytes.
inline std::string hex(std::span<const uint8_t> bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ' ';
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

// The bytes of `index` (with positions unless told otherwise), after `edit`
// has changed the view; a failed write fails the test.
inline Bytes write(const SearchIndex& index, bool positions = true,
                   std::function<void(IndexWriteView&)> edit = nullptr) {
  IndexWriteView view = make_index_write_view(index, positions);
  if (edit) edit(view);
  WriteResult out = write_index(view);
  EXPECT_TRUE(out.ok());
  return out.bytes;
}

// Index "d1" whose title "running" gives the term "run" at (0, 7). Written
// with positions it is 165 bytes: meta at 64 (field name at 68..72, step
// count at 81), docs at 113 (reference offsets at 113 and 117, "d1" at 133),
// terms at 135 (block offsets at 135 and 139, postings offsets at 143 and
// 147, "run" at 151), postings at 155 (00 01 01 00 01 00 01 01: positions
// offset, documents, groups, field, postings, row delta, tf, position
// count), positions at 163 (07 00).
inline std::shared_ptr<const SearchIndex> one_document_index() {
  return build(english(), {{"title", 1.0}}, {{"d1", {{"title", "running"}}}});
}

}  // namespace tesk

#endif  // TESK_TESTS_BINARY_FIXTURES_H_
