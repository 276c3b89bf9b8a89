// Encoding of a built index into the serialized format. Each section grows in
// its own buffer; the file is assembled once at its exact length. Limits are
// checked in a fixed order so the first quantity that does not fit is the
// one reported.
#include "binary/writer.h"

#include <algorithm>
#include <cstring>

#include "binary/format.h"
#include "byte_encoding.h"
#include "fault.h"

namespace tesk {

using binary::kMaxU32;

namespace {

constexpr std::string_view kDocumentCount = "document count";
constexpr std::string_view kFieldCount = "field count";
constexpr std::string_view kReferenceHeap = "document reference heap";
constexpr std::string_view kFieldLength = "field length";
constexpr std::string_view kPostingsOffset = "postings offset";
constexpr std::string_view kTermDictionary = "term dictionary";
constexpr std::string_view kTermCount = "term count";
constexpr std::string_view kIndexSize = "index size";
constexpr std::string_view kPositionLength = "position length";

using Bytes = std::vector<uint8_t>;

// Length in bytes of the longest common prefix of `a` and `b` made of whole
// characters: equal bytes up to the first difference, cut back to the start
// of a character that the difference splits.
size_t shared_prefix(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  size_t p = std::mismatch(a.begin(), a.begin() + n, b.begin()).first - a.begin();
  while (p > 0 && p < a.size() && (static_cast<uint8_t>(a[p]) & 0xC0) == 0x80) --p;
  return p;
}

bool position_less(const TokenPosition& x, const TokenPosition& y) {
  return x.start != y.start ? x.start < y.start : x.length < y.length;
}

// Sorts a posting's positions; most are already in order.
void sort_positions(std::vector<TokenPosition>& positions) {
  if (std::is_sorted(positions.begin(), positions.end(), position_less)) return;
  if (positions.size() <= 20) {
    for (size_t i = 1; i < positions.size(); ++i) {
      TokenPosition p = positions[i];
      size_t j = i;
      for (; j > 0 && position_less(p, positions[j - 1]); --j) positions[j] = positions[j - 1];
      positions[j] = p;
    }
  } else {
    std::sort(positions.begin(), positions.end(), position_less);
  }
}

// One positions block in the uniform or the pair form.
// REQUIRES: positions sorted, not empty.
void put_positions_block(Bytes& out, const std::vector<TokenPosition>& positions) {
  const uint64_t first_length = positions.front().length;
  bool uniform = first_length != 0;
  for (const TokenPosition& p : positions) {
    if (p.length != first_length) {
      uniform = false;
      break;
    }
  }
  put_varint(out, uniform ? first_length : 0);
  uint64_t previous = 0;
  for (const TokenPosition& p : positions) {
    put_varint(out, p.start > previous ? p.start - previous : 0);
    if (!uniform) put_varint(out, p.length);
    previous = p.start;
  }
}

struct Group {
  uint32_t field_index;
  FieldPostings postings;
};

WriteResult fail(std::string_view quantity) { return WriteResult{{}, SerializeError{quantity}}; }

}  // namespace

std::string SerializeError::message() const {
  return "index too large to serialize: " + std::string(quantity) +
         " exceeds the u32-addressed binary format";
}

void write_string(std::vector<uint8_t>& out, std::string_view text) {
  put_varint(out, text.size());
  out.insert(out.end(), text.begin(), text.end());
}

IndexWriteView make_index_write_view(const SearchIndex& index, bool positions) {
  IndexWriteView view;
  view.pipeline_names = index.language()->pipeline_names();
  view.language_code = index.language()->code();
  view.index = &index;
  view.positions = positions;
  return view;
}

WriteResult write_index(const IndexWriteView& view) {
  const SearchIndex& index = *view.index;
  const InvertedIndex& inverted = index.inverted_index();

  // 1. Rows: the index numbers its documents in ascending byte order of
  // their references, which is the row order.
  const uint64_t d = index.document_rows();
  if (d > kMaxU32 + 1) return fail(kDocumentCount);
  for (uint64_t r = 1; r < d; ++r) {
    if (!(index.document_ref(r - 1) < index.document_ref(r))) {
      internal_fault("document references are not in ascending order");
    }
  }

  // 2. Field numbers: a field's index is its place in the declared list.
  // A name listed twice (only crafted bytes do that) maps to its last place.
  std::span<const std::string> field_names = index.field_names();
  const uint64_t f = field_names.size();
  if (f > kMaxU32 + 1) return fail(kFieldCount);
  std::vector<uint32_t> index_of_field(index.field_count(), 0);
  std::vector<double> boost_at(f, 1.0);
  for (uint64_t i = 0; i < f; ++i) {
    if (auto id = index.find_field(field_names[i])) {
      index_of_field[*id] = static_cast<uint32_t>(i);
      boost_at[i] = index.field_boost(*id);
    }
  }

  // 3. "meta".
  Bytes meta;
  write_string(meta, view.language_code);
  for (const std::string& name : field_names) write_string(meta, name);
  for (double boost : boost_at) put_f64(meta, boost);
  put_varint(meta, view.pipeline_names.size());
  for (const std::string& name : view.pipeline_names) write_string(meta, name);

  // 4. "docs": reference offsets, boosts, field lengths, reference texts.
  uint64_t heap = 0;
  for (uint64_t r = 0; r < d; ++r) {
    heap += index.document_ref(r).size();
    if (heap > kMaxU32) return fail(kReferenceHeap);
  }
  const uint64_t cells = d * f;
  Bytes docs(4 * (d + 1) + 8 * d + 4 * cells + heap);
  {
    uint8_t* offsets = docs.data();
    uint8_t* boosts = offsets + 4 * (d + 1);
    uint8_t* lengths = boosts + 8 * d;
    uint8_t* texts = lengths + 4 * cells;
    uint64_t at = 0;
    for (uint64_t r = 0; r < d; ++r) {
      std::string_view ref = index.document_ref(r);
      store_u32(offsets + 4 * r, static_cast<uint32_t>(at));
      if (!ref.empty()) std::memcpy(texts + at, ref.data(), ref.size());
      at += ref.size();
      store_f64(boosts + 8 * r, index.document_boost(r));
    }
    store_u32(offsets + 4 * d, static_cast<uint32_t>(at));
    if (f > 0) {
      for (uint64_t r = 0; r < d; ++r) {
        std::span<const uint64_t> row = index.field_lengths(r);
        for (size_t id = 0; id < row.size(); ++id) {
          if (row[id] > kMaxU32) return fail(kFieldLength);
          store_u32(lengths + 4 * (r * f + index_of_field[id]), static_cast<uint32_t>(row[id]));
        }
      }
    }
  }

  // 5. "postings" and "positions", term by term in ascending byte order.
  const uint64_t t = inverted.term_count();
  Bytes postings;
  Bytes positions;
  postings.reserve(inverted.posting_count() * 3 + t * 4);
  std::vector<uint32_t> postings_offsets;
  postings_offsets.reserve(t + 1);
  std::vector<Group> groups;
  std::vector<uint32_t> seen(d, 0);  // per row: 1 + the last term counted
  std::vector<TokenPosition> scratch;
  for (uint64_t id = 0; id < t; ++id) {
    if (postings.size() > kMaxU32) return fail(kPostingsOffset);
    postings_offsets.push_back(static_cast<uint32_t>(postings.size()));

    TermPostings term = inverted.term(static_cast<TermId>(id));
    groups.clear();
    for (size_t i = 0; i < term.field_count(); ++i) {
      FieldPostings group = term.field_at(i);
      if (group.empty()) continue;
      groups.push_back(Group{index_of_field[group.field()], group});
    }
    if (!std::is_sorted(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
          return a.field_index < b.field_index;
        })) {
      std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return a.field_index < b.field_index;
      });
    }
    uint64_t distinct = 0;
    const uint32_t stamp = static_cast<uint32_t>(id + 1);
    for (const Group& g : groups) {
      for (DocId doc : g.postings.documents()) {
        if (seen[doc] != stamp) {
          seen[doc] = stamp;
          ++distinct;
        }
      }
    }

    put_varint(postings, view.positions ? positions.size() : 0);
    put_varint(postings, distinct);
    put_varint(postings, groups.size());
    for (const Group& g : groups) {
      put_varint(postings, g.field_index);
      put_varint(postings, g.postings.size());
      DocId previous = 0;
      for (Posting posting : g.postings) {
        put_varint(postings, posting.doc - previous);
        previous = posting.doc;
        put_varint(postings, posting.tf);
        if (!view.positions || posting.positions.empty()) {
          put_varint(postings, 0);
          continue;
        }
        scratch.clear();
        posting.positions.append_to(scratch);
        sort_positions(scratch);
        for (const TokenPosition& p : scratch) {
          if (p.length > binary::kMaxPositionLength) return fail(kPositionLength);
        }
        put_varint(postings, scratch.size());
        put_positions_block(positions, scratch);
      }
    }
  }
  if (postings.size() > kMaxU32) return fail(kPostingsOffset);
  postings_offsets.push_back(static_cast<uint32_t>(postings.size()));

  // 6. "terms": the dictionary in blocks of 16 front-coded terms.
  const uint64_t blocks = binary::block_count(t);
  Bytes dictionary;
  std::vector<uint32_t> block_offsets;
  block_offsets.reserve(blocks + 1);
  for (uint64_t id = 0; id < t; ++id) {
    std::string_view text = inverted.term_text(static_cast<TermId>(id));
    if (id % binary::kTermsPerBlock == 0) {
      if (dictionary.size() > kMaxU32) return fail(kTermDictionary);
      block_offsets.push_back(static_cast<uint32_t>(dictionary.size()));
      write_string(dictionary, text);
    } else {
      size_t p = shared_prefix(inverted.term_text(static_cast<TermId>(id - 1)), text);
      put_varint(dictionary, p);
      write_string(dictionary, text.substr(p));
    }
  }
  if (dictionary.size() > kMaxU32) return fail(kTermDictionary);
  block_offsets.push_back(static_cast<uint32_t>(dictionary.size()));

  // 7. Header counts.
  if (d > kMaxU32 || index.document_count() > kMaxU32) return fail(kDocumentCount);
  if (f > kMaxU32) return fail(kFieldCount);
  if (t > kMaxU32) return fail(kTermCount);

  // 8. Header offsets.
  const uint64_t terms_size = 4 * (blocks + 1) + 4 * (t + 1) + dictionary.size();
  const uint64_t meta_offset = binary::kHeaderSize;
  const uint64_t docs_offset = meta_offset + meta.size();
  const uint64_t terms_offset = docs_offset + docs.size();
  const uint64_t postings_offset = terms_offset + terms_size;
  const uint64_t positions_offset = postings_offset + postings.size();
  const uint64_t total = positions_offset + positions.size();
  for (uint64_t offset : {docs_offset, terms_offset, postings_offset, positions_offset, total}) {
    if (offset > kMaxU32) return fail(kIndexSize);
  }

  // 9. Header and sections in one buffer of the exact length.
  WriteResult result;
  Bytes& out = result.bytes;
  out.resize(total);
  uint8_t* p = out.data();
  std::memcpy(p + binary::kMagicOffset, binary::kMagic.data(), binary::kMagic.size());
  store_u16(p + binary::kVersionOffset, binary::kFormatVersion);
  store_u16(p + binary::kFlagsOffset, view.positions ? binary::kFlagPositions : 0);
  store_u32(p + binary::kRowCountOffset, static_cast<uint32_t>(d));
  store_u32(p + binary::kDocumentCountOffset, static_cast<uint32_t>(index.document_count()));
  store_u32(p + binary::kFieldCountOffset, static_cast<uint32_t>(f));
  store_u32(p + binary::kTermCountOffset, static_cast<uint32_t>(t));
  store_f64(p + binary::kK1Offset, index.k1());
  store_f64(p + binary::kBOffset, index.b());
  store_u32(p + binary::kMetaOffsetOffset, static_cast<uint32_t>(meta_offset));
  store_u32(p + binary::kDocsOffsetOffset, static_cast<uint32_t>(docs_offset));
  store_u32(p + binary::kTermsOffsetOffset, static_cast<uint32_t>(terms_offset));
  store_u32(p + binary::kPostingsOffsetOffset, static_cast<uint32_t>(postings_offset));
  store_u32(p + binary::kPositionsOffsetOffset, static_cast<uint32_t>(positions_offset));
  store_u32(p + binary::kTotalLengthOffset, static_cast<uint32_t>(total));

  auto copy = [&p](uint64_t offset, const void* data, size_t size) {
    if (size > 0) std::memcpy(p + offset, data, size);
  };
  copy(meta_offset, meta.data(), meta.size());
  copy(docs_offset, docs.data(), docs.size());
  uint8_t* terms = p + terms_offset;
  for (uint64_t k = 0; k <= blocks; ++k) store_u32(terms + 4 * k, block_offsets[k]);
  terms += 4 * (blocks + 1);
  for (uint64_t i = 0; i <= t; ++i) store_u32(terms + 4 * i, postings_offsets[i]);
  terms += 4 * (t + 1);
  copy(terms - p, dictionary.data(), dictionary.size());
  copy(postings_offset, postings.data(), postings.size());
  copy(positions_offset, positions.data(), positions.size());
  return result;
}

}  // namespace tesk
