// The records in which the hits of a search leave it: `RankedHit` (a
// listed document in its final place) and `RankedHits` (a search's hits with
// the `MatchBlock` they share, whose match records are listed per hit on
// demand as a `MatchList` or as their terms), and `Hit`, one document's hit
// with its own reference, with the nested form of its matches (`MatchMap`,
// filled by `record_match`). Ranking an accumulator into hits is ranking.h.
#ifndef TESK_HITS_H_
#define TESK_HITS_H_

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "fault.h"
#include "index.h"
#include "token.h"

namespace tesk {

// The positions of one term in one field of one document: (start, length)
// pairs in characters of the normalized field text, ascending by (start,
// length), without repeats; empty for an index read without positions.
struct FieldMatches {
  std::string field;
  std::vector<TokenPosition> positions;
};

// The fields in which one term occurred, each field once.
struct TermMatches {
  std::string term;
  std::vector<FieldMatches> fields;
};

// The matches of one document: term -> field -> positions. Held as small
// vectors rather than hash maps (a hit rarely has more than a few terms and
// fields); each term appears once and each field once per term, and the order
// of the entries carries no meaning.
using MatchMap = std::vector<TermMatches>;

// Where one scored posting occurred: the posting at `ordinal` in the
// (term, field) list numbered `list` (FieldPostings::list_id), which names
// its term, field and positions. Records of one document form a chain
// through `previous`. Three 32-bit numbers, since a search may record every
// posting of its index: a list's number and a place in it are below 2^32
// (see MatchRecords for the records' own numbers).
struct MatchRecord {
  uint32_t list = 0;
  uint32_t ordinal = 0;
  uint32_t previous = 0;  // kNoRecord ends the chain
};

// No record: the end of a chain, or a document with no record yet.
inline constexpr uint32_t kNoRecord = static_cast<uint32_t>(-1);
// The same, where records are numbered in size_t (a hit's latest record).
inline constexpr size_t kNoMatchRecord = static_cast<size_t>(-1);

// The match records of a search, numbered as they come (below kNoRecord: a
// search records each posting of its index once, and an index of 2^32
// postings does not fit in memory beside them), kept in chunks that never
// move: adding records never copies the ones before, so a search holds no
// second copy of them beside the first. Move-only.
class MatchRecords {
 public:
  static constexpr size_t kChunkShift = 13;
  static constexpr size_t kChunk = size_t{1} << kChunkShift;

  MatchRecords() = default;
  MatchRecords(MatchRecords&& other) noexcept { *this = std::move(other); }
  MatchRecords& operator=(MatchRecords&& other) noexcept {
    if (this != &other) {
      release();
      chunks_ = std::move(other.chunks_);
      size_ = std::exchange(other.size_, 0);
      next_ = std::exchange(other.next_, nullptr);
      end_ = std::exchange(other.end_, nullptr);
    }
    return *this;
  }
  MatchRecords(const MatchRecords&) = delete;
  MatchRecords& operator=(const MatchRecords&) = delete;
  ~MatchRecords() { release(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const MatchRecord& operator[](size_t i) const {
    return chunks_[i >> kChunkShift][i & (kChunk - 1)];
  }
  void push_back(const MatchRecord& record) {
    if (next_ == end_) add_chunk();
    if (size_ == kNoRecord - 1) [[unlikely]] internal_fault("more than 2^32 - 2 match records");
    std::construct_at(next_++, record);
    ++size_;
  }
  // The bytes the chunks take.
  size_t allocated_bytes() const { return chunks_.size() * kChunk * sizeof(MatchRecord); }

 private:
  static_assert(std::is_trivially_destructible_v<MatchRecord>);
  void add_chunk() {
    // Raw room: a record is made only where one is added.
    auto* chunk = static_cast<MatchRecord*>(::operator new(kChunk * sizeof(MatchRecord)));
    chunks_.push_back(chunk);
    next_ = chunk;
    end_ = chunk + kChunk;
  }
  void release() {
    for (MatchRecord* chunk : chunks_) ::operator delete(chunk);
    chunks_.clear();
  }

  std::vector<MatchRecord*> chunks_;
  size_t size_ = 0;
  MatchRecord* next_ = nullptr;  // where the next record goes, in the last chunk
  MatchRecord* end_ = nullptr;
};

// What the hits of one search share: the search's match records, as the
// scoring left them, and the index they view, kept alive by the block. A
// search makes one block and copies nothing per hit into it; the matches of
// a hit are put in order and decoded only when asked for (`list_matches`).
struct MatchBlock {
  std::shared_ptr<const SearchIndex> index;
  MatchRecords records;
};

// The matches of one hit in the order they are reported: grouped by term
// (term ids follow the terms' byte order), then by field id, each (term,
// field) pair once with its positions as for FieldMatches. Terms and field
// names view the index of the block listed; valid while that block lives.
struct MatchList {
  struct Entry {
    std::string_view term;
    std::string_view field;
    FieldId field_id;  // the field named `field`
    TermId term_id;    // the index term whose text is `term`
    size_t first;      // positions[first, first + count)
    size_t count;
  };
  std::vector<Entry> entries;
  std::vector<TokenPosition> positions;

  std::span<const TokenPosition> positions_of(const Entry& e) const {
    return std::span<const TokenPosition>(positions).subspan(e.first, e.count);
  }
};

// The matches of the hit whose latest record is `last` (kNoMatchRecord:
// none). REQUIRES: `last` is kNoMatchRecord or a record of `block`.
MatchList list_matches(const MatchBlock& block, size_t last);

// The terms of the same hit's matches (those of list_matches' entries, each
// once), in ascending byte order, found without decoding any position; they
// view the block's index. REQUIRES: as for list_matches.
std::vector<std::string_view> list_match_terms(const MatchBlock& block, size_t last);

// The matches of one hit: its chain of records in a shared block (none when
// `block` is null or `last` is kNoMatchRecord).
struct HitMatches {
  std::shared_ptr<const MatchBlock> block;
  size_t last = kNoMatchRecord;

  bool empty() const { return !block || last == kNoMatchRecord; }
  MatchList list() const { return empty() ? MatchList() : list_matches(*block, last); }
};

// One search hit. The score is its own; `ref` views the reference table of
// the index that the hit's block keeps alive. A hit made outside a search
// may view any text that outlives it.
struct Hit {
  std::string_view ref;
  HitMatches matches;
  double score = 0.0;

  // The matches in nested form, terms and fields in the order of `list`.
  MatchMap match_map() const;
};

// A listed document in its final place, before any Hit is made: all that a
// hit holds of its own.
struct RankedHit {
  DocId doc = 0;
  double score = 0.0;
  size_t last_match = kNoMatchRecord;
};

// The outcome of one search: its documents in their final order and the
// block they share (null only when `ranked` is empty).
struct RankedHits {
  std::shared_ptr<const MatchBlock> block;
  std::vector<RankedHit> ranked;
  // Whether the search gave back its match records as spare memory and
  // made them again once the scores were final: a figure for tests.
  bool records_remade = false;

  // One Hit per ranked document, in order.
  std::vector<Hit> to_hits() const;
};

// Records that `term` occurred in `field` of one document at `positions`:
// the term and field entries are created when absent (so an empty
// `positions` still records them), the positions are merged into the list,
// which stays sorted by (start, length) without repeats.
void record_match(MatchMap& matches, std::string_view term, std::string_view field,
                  std::span<const TokenPosition> positions);

}  // namespace tesk

#endif  // TESK_HITS_H_
