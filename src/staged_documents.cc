// The staged documents of staged_documents.h. A document is one record in
// a block: varint(reference length), varint(field count), a varint length
// per field, then the reference and the field texts back to back. Blocks
// are never reallocated, so staging copies each text once and the store
// never holds twice its size while it grows.
#include "staged_documents.h"

#include <cstring>
#include <new>
#include <utility>

#include "byte_encoding.h"
#include "fault.h"

namespace tesk {
namespace {

constexpr size_t kBlockSize = size_t{1} << 20;
// A record above this takes a block of its own, so that a large document
// wastes no room at the end of a shared block.
constexpr size_t kOwnBlock = kBlockSize / 4;
// Replaced and removed records are dropped once they are this many bytes
// and half of what the store holds.
constexpr size_t kCompactAt = size_t{4} << 20;

}  // namespace

StagedDocuments::StagedDocuments() = default;
StagedDocuments::StagedDocuments(StagedDocuments&&) noexcept = default;
StagedDocuments& StagedDocuments::operator=(StagedDocuments&&) noexcept = default;
StagedDocuments::~StagedDocuments() = default;

std::string_view StagedDocuments::reference_of(uint32_t id) const {
  const uint8_t* p = record(slots_[id]);
  const uint64_t length = get_varint(p);
  uint64_t count = get_varint(p);
  for (; count > 0; --count) get_varint(p);
  return std::string_view(reinterpret_cast<const char*>(p), length);
}

std::string_view StagedDocuments::decode(const Slot& s,
                                         std::vector<std::string_view>& texts) const {
  const uint8_t* p = record(s);
  const uint64_t length = get_varint(p);
  const uint64_t count = get_varint(p);
  texts.resize(count);
  const uint8_t* lengths = p;
  for (uint64_t i = 0; i < count; ++i) get_varint(p);
  const char* at = reinterpret_cast<const char*>(p);
  std::string_view reference(at, length);
  at += length;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t n = get_varint(lengths);
    texts[i] = std::string_view(at, n);
    at += n;
  }
  return reference;
}

size_t StagedDocuments::record_size(const Slot& s) const {
  const uint8_t* begin = record(s);
  const uint8_t* p = begin;
  uint64_t bytes = get_varint(p);
  uint64_t count = get_varint(p);
  for (; count > 0; --count) bytes += get_varint(p);
  return static_cast<size_t>(p - begin) + bytes;
}

StagedDocuments::Slot StagedDocuments::reserve(size_t size) {
  if (blocks_.size() >= kDeadBit) internal_fault("the staged documents fill 2^31 blocks");
  const bool own = size > kOwnBlock;
  if (own || open_ == kNoBlock || block_used_ + size > kBlockSize) {
    blocks_.reserve(blocks_.size() + 1);
    block_sizes_.reserve(block_sizes_.size() + 1);
    const size_t capacity = own ? size : kBlockSize;
    blocks_.push_back(std::make_unique<uint8_t[]>(capacity));
    block_sizes_.push_back(capacity);
    const auto block = static_cast<uint32_t>(blocks_.size() - 1);
    if (own) return Slot{block, 0, 0.0};
    open_ = block;
    block_used_ = 0;
  }
  return Slot{open_, static_cast<uint32_t>(block_used_), 0.0};
}

void StagedDocuments::commit(const Slot& at, size_t size) {
  if (at.block == open_) block_used_ += size;
  bytes_ += size;
}

void StagedDocuments::stage(std::string_view reference, std::span<const std::string_view> texts,
                            double boost) {
  stage(Key{table_.hash(reference)}, reference, texts, boost);
}

StagedDocuments::Key StagedDocuments::prepare(std::string_view reference) const {
  const Key key{table_.hash(reference)};
  table_.prefetch(key.hash);
  return key;
}

void StagedDocuments::stage(Key key, std::string_view reference,
                            std::span<const std::string_view> texts, double boost) {
  if (reference.empty()) internal_fault("staged references are not empty");
  size_t size = varint_size(reference.size()) + varint_size(texts.size()) + reference.size();
  for (std::string_view t : texts) size += varint_size(t.size()) + t.size();

  auto text_of = [this](uint32_t id) { return reference_of(id); };
  const uint32_t id = table_.find(reference, key.hash, text_of);
  Slot at = reserve(size);
  at.boost = boost;
  uint8_t* w = blocks_[at.block].get() + at.offset;
  w = put_varint(w, reference.size());
  w = put_varint(w, texts.size());
  for (std::string_view t : texts) w = put_varint(w, t.size());
  std::memcpy(w, reference.data(), reference.size());
  w += reference.size();
  for (std::string_view t : texts) {
    if (!t.empty()) std::memcpy(w, t.data(), t.size());
    w += t.size();
  }

  if (id != kNoTextId && !(slots_[id].offset & kDeadBit)) {
    garbage_ += record_size(slots_[id]);
    slots_[id] = at;  // same reference: the table needs no change
  } else {
    if (slots_.size() >= kNoTextId - 1) internal_fault("at most 4294967294 staged documents");
    const auto fresh = static_cast<uint32_t>(slots_.size());
    slots_.push_back(at);
    if (id == kNoTextId) {
      try {
        table_.find_or_insert(reference, key.hash, fresh, text_of);
      } catch (...) {
        slots_.pop_back();
        throw;
      }
    } else {
      table_.update(reference, key.hash, fresh, text_of);  // from the removed slot to the new one
    }
    ++live_;
  }
  commit(at, size);
  if (garbage_ >= kCompactAt && garbage_ * 2 >= bytes_) compact();
}

bool StagedDocuments::remove(std::string_view reference) {
  const uint32_t id = table_.find(reference, [this](uint32_t i) { return reference_of(i); });
  if (id == kNoTextId || (slots_[id].offset & kDeadBit)) return false;
  garbage_ += record_size(slots_[id]);
  slots_[id].offset |= kDeadBit;
  --live_;
  if (garbage_ >= kCompactAt && garbage_ * 2 >= bytes_) compact();
  return true;
}

void StagedDocuments::clear() { *this = StagedDocuments(); }

void StagedDocuments::compact() {
  // Optional: when the copy cannot be made, the garbage stays a while.
  try {
    StagedDocuments fresh;
    fresh.slots_.reserve(live_);
    for_each([&fresh](std::string_view reference, std::span<const std::string_view> texts,
                      double boost) { fresh.stage(reference, texts, boost); });
    *this = std::move(fresh);
  } catch (const std::bad_alloc&) {
  }
}

size_t StagedDocuments::memory_bytes() const {
  size_t n = slots_.capacity() * sizeof(Slot) + table_.memory_bytes() +
             blocks_.capacity() * sizeof(blocks_[0]) + block_sizes_.capacity() * sizeof(size_t);
  for (size_t s : block_sizes_) n += s;
  return n;
}

}  // namespace tesk
