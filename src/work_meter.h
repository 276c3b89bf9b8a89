// The meter of one search's work: the loops of a search (term expansion,
// field walks, scoring, phrase verification) charge it with what they do,
// and the search stops with a refusal once it runs out. Which limits an
// index sets is search.h; this file owns only the counting and the refusal.
#ifndef TESK_WORK_METER_H_
#define TESK_WORK_METER_H_

#include <algorithm>
#include <cstdint>
#include <string>

namespace tesk {

// Sums and products of counts that stop at the largest count instead of
// wrapping: a count that saturates passes every limit.
inline uint64_t saturating_add(uint64_t a, uint64_t b) {
  return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}
inline uint64_t saturating_mul(uint64_t a, uint64_t b) {
  return a != 0 && b > UINT64_MAX / a ? UINT64_MAX : a * b;
}

// A query that the search turns down because its work passed the limits its
// index sets (search.h). The message names the kind of work, the amount
// counted when the search stopped (a lower bound of what the query needs)
// and the limit that was left for that kind.
struct QueryCostError {
  std::string message;
  friend bool operator==(const QueryCostError&, const QueryCostError&) = default;
};

// The limits of one search's work, by kind, in the units the loops charge:
//   postings:      posting lists opened and postings read (to score, to
//                  gather prohibited or required documents, to skip), and
//                  term lists probed for a clause's fields;
//   phrase checks: starts of stored positions read and probed to verify
//                  phrase constraints, and constraint results looked up;
//   trie cells:    states of wildcard walks, cells of edit-distance rows,
//                  nodes of listed subtrees, the words of their working
//                  sets and every term a lookup lists;
//   memory:        bytes the search holds at once beyond its results
//                  (sets, tables, lists of documents and terms), taken
//                  before each is allocated and given back when freed.
struct WorkLimits {
  uint64_t postings = 0;
  uint64_t phrase_checks = 0;
  uint64_t trie_cells = 0;
  uint64_t memory = 0;
};

// Counts the work of one search against its limits. The kinds share one
// budget: each may use up to its whole limit as long as the shares of their
// limits add up to at most kTotalShare, so that a query cannot spend each
// kind's limit in turn. Once run out, the meter stays out and every charge
// fails; the work done so far is only read, so stopping part-way is safe.
// The meter counts work, not time: a query on an index always gets the same
// answer. Memory is apart: it is held, not spent, so it shares no budget and
// what is given back may be taken again. Not thread-safe (one per search).
class WorkMeter {
 public:
  enum Kind : int { kPostings = 0, kPhraseChecks = 1, kTrieCells = 2, kMemory = 3 };
  // The kinds of work that share the budget; kMemory comes after them.
  static constexpr int kKinds = 3;
  static constexpr double kTotalShare = 1.5;

  explicit WorkMeter(const WorkLimits& limits);

  // Counts `amount` more of `kind` (saturating). False once the meter has
  // run out, by this charge or an earlier one: the caller stops its work.
  bool charge(Kind kind, uint64_t amount);

  // Whether `amount` more of `kind` would fit, nothing counted.
  bool affords(Kind kind, uint64_t amount) const;

  // Counts `amount` more of `kind` when it fits; otherwise counts nothing
  // and leaves the meter as it was, for work that has a cheaper way out.
  bool charge_if_affordable(Kind kind, uint64_t amount);

  // Runs the meter out as if `amount` more of `kind` were charged: for work
  // known to be needed before it is started. REQUIRES: !affords(kind, amount).
  void refuse(Kind kind, uint64_t amount);

  // Takes `bytes` of memory before they are allocated: false (and the meter
  // run out) when the search would then hold more than its limit.
  bool take_memory(uint64_t bytes);
  // Spare memory is memory a search has a way to do without (it only saves
  // work). `take_spare_memory` takes `bytes` of it when all it holds stays
  // within half the limit and the rest fits, else takes nothing and leaves
  // the meter as it was. Memory a search cannot do without is never refused
  // while spare memory is held: the reclaimer is asked to free it first.
  // `first`: spare memory that saves more work than the rest, which gives
  // way to it (the reclaimer's `reclaim_lesser`) when there is no room.
  bool take_spare_memory(uint64_t bytes, bool first = false);
  void give_back_spare_memory(uint64_t bytes);
  class Reclaimer {
   public:
    // Frees every piece of spare memory, giving it back.
    virtual void reclaim() = 0;
    // Frees the spare memory that gives way to the first kind.
    virtual void reclaim_lesser() = 0;

   protected:
    ~Reclaimer() = default;
  };
  void set_reclaimer(Reclaimer* reclaimer) { reclaimer_ = reclaimer; }
  // Spare memory that the search now cannot do without: the reclaimer is
  // not asked for it any more. `make_spare` makes it spare again when all
  // the spare memory then stays within half the limit (else it changes
  // nothing and returns false).
  void keep_spare_memory(uint64_t bytes);
  bool make_spare(uint64_t bytes);
  // Whether `bytes` of spare memory, kept, would leave `reserve` bytes of
  // the limit beside all the memory the search cannot do without.
  bool affords_keeping(uint64_t bytes, uint64_t reserve) const;
  // Gives back memory taken earlier, once it is freed.
  void give_back_memory(uint64_t bytes);

  bool exhausted() const { return exhausted_; }
  // What `kind` has been charged (not the amount a refusal names).
  uint64_t used(Kind kind) const { return used_[kind]; }
  // What `kind` may use in all, given what the other kinds have used: its
  // whole limit while their shares add up to kTotalShare - 1 or less.
  uint64_t limit_left(Kind kind) const;

  // "query would {score|make|visit|hold} at least {n} {postings|phrase
  // checks|trie cells|bytes}, more than the limit of {limit} for this
  // index": the kind
  // that ran out, what it had counted and what was left for it.
  // REQUIRES: exhausted().
  QueryCostError refusal() const;

 private:
  uint64_t limit_[kKinds + 1];
  uint64_t used_[kKinds + 1] = {};
  bool exhausted_ = false;
  Kind stopped_kind_ = kPostings;
  uint64_t stopped_used_ = 0;
  uint64_t stopped_limit_ = 0;
  uint64_t spare_ = 0;  // held of what take_spare_memory took
  Reclaimer* reclaimer_ = nullptr;
};

// Work counted in a loop's own variable and charged to a meter a batch at a
// time, so that a step costs an addition and a compare. A null meter counts
// nothing and never runs out. What is still pending is charged by `flush`
// and on destruction.
class MeteredSteps {
 public:
  static constexpr uint64_t kBatch = 4096;

  MeteredSteps(WorkMeter* meter, WorkMeter::Kind kind) : meter_(meter), kind_(kind) {}
  MeteredSteps(const MeteredSteps&) = delete;
  MeteredSteps& operator=(const MeteredSteps&) = delete;
  ~MeteredSteps() { flush(); }

  // Counts `n` more; false once the meter has run out.
  bool step(uint64_t n = 1) {
    pending_ += n;
    return pending_ < kBatch || flush();
  }

  // Charges what is pending; false once the meter has run out.
  bool flush() {
    if (meter_ == nullptr) {
      pending_ = 0;
      return true;
    }
    const uint64_t n = pending_;
    pending_ = 0;
    return meter_->charge(kind_, n);
  }

 private:
  WorkMeter* meter_;
  WorkMeter::Kind kind_;
  uint64_t pending_ = 0;
};

// The memory of one structure of a search, taken from a meter: `hold`
// brings what is taken to a new size (taking more or giving some back), and
// what is held is given back on destruction. A null meter holds nothing and
// never runs out.
class HeldMemory {
 public:
  explicit HeldMemory(WorkMeter* meter = nullptr) : meter_(meter) {}
  HeldMemory(const HeldMemory&) = delete;
  HeldMemory& operator=(const HeldMemory&) = delete;
  ~HeldMemory() { hold(0); }

  // Holds `bytes` in all; false (holding what it held) once the meter runs
  // out.
  bool hold(uint64_t bytes) {
    if (meter_ == nullptr) return true;
    if (bytes <= held_) {
      if (spare_) {
        meter_->give_back_spare_memory(held_ - bytes);
      } else {
        meter_->give_back_memory(held_ - bytes);
      }
    } else if (!meter_->take_memory(bytes - held_)) {
      return false;
    }
    held_ = bytes;
    return true;
  }
  // Holds `bytes` more.
  bool add(uint64_t bytes) { return hold(saturating_add(held_, bytes)); }
  // Holds `bytes` in all of spare memory, when the meter has them to spare
  // (take_spare_memory); otherwise holds what it held and leaves the meter
  // as it was. A HeldMemory holds spare memory or the other kind, never both.
  bool hold_if_spare(uint64_t bytes, bool first = false) {
    spare_ = true;
    if (meter_ == nullptr) return true;
    if (bytes <= held_) return hold(bytes);
    if (!meter_->take_spare_memory(bytes - held_, first)) return false;
    held_ = bytes;
    return true;
  }
  uint64_t held() const { return held_; }
  // Spare memory held becomes memory the search cannot do without
  // (WorkMeter::keep_spare_memory), and back (make_spare; false, changing
  // nothing, where the meter cannot spare it).
  void keep() {
    if (meter_ != nullptr && spare_) meter_->keep_spare_memory(held_);
    spare_ = false;
  }
  bool spare_again() {
    if (meter_ != nullptr && !spare_ && !meter_->make_spare(held_)) return false;
    spare_ = true;
    return true;
  }

 private:
  WorkMeter* meter_;
  uint64_t held_ = 0;
  bool spare_ = false;
};

// The bytes of `count` values of T, saturating.
template <typename T>
uint64_t bytes_of(uint64_t count) {
  return count > UINT64_MAX / sizeof(T) ? UINT64_MAX : count * sizeof(T);
}

// What a string holds beyond its own object: its characters, once they no
// longer fit in it.
inline uint64_t string_heap_bytes(const std::string& s) {
  return s.capacity() > std::string().capacity() ? uint64_t{s.capacity()} + 1 : 0;
}

// What an allocation of `bytes` takes from the system: its header, rounded
// up to the allocator's 16-byte chunks, and 32 bytes at least (nothing for
// no bytes). The one model of the allocator: every size below goes through
// it.
inline constexpr uint64_t allocated_bytes(uint64_t bytes) {
  if (bytes == 0) return 0;
  if (bytes > UINT64_MAX - 32) return UINT64_MAX;
  return std::max<uint64_t>(32, (bytes + 8 + 15) & ~uint64_t{15});
}

// What one entry of a node-based map or set takes: its node, an allocation
// of its own holding its value and links (a tree's three and its colour; a
// hash table's next entry and cached hash), and for a hash table, at a load
// of at most one, a bucket.
template <typename Map>
inline constexpr uint64_t kTreeNodeBytes =
    allocated_bytes(sizeof(typename Map::value_type) + 4 * sizeof(void*));
template <typename Map>
inline constexpr uint64_t kHashNodeBytes =
    allocated_bytes(sizeof(typename Map::value_type) + 2 * sizeof(void*)) + sizeof(void*);

// A deque's entries come in blocks of up to 512 bytes (one entry, where
// larger), whose pointers sit in a map that doubles: what an empty deque
// allocates (its map of eight pointers and a block), and an entry's share of
// its block's allocation and of the map.
inline constexpr uint64_t kDequeBlockBytes =
    allocated_bytes(512) + allocated_bytes(8 * sizeof(void*));
template <typename T>
inline constexpr uint64_t kDequeEntriesPerBlock = sizeof(T) < 512 ? 512 / sizeof(T) : 1;
template <typename T>
inline constexpr uint64_t kDequeEntryBytes =
    (allocated_bytes(kDequeEntriesPerBlock<T> * sizeof(T)) + 2 * sizeof(void*)) /
        kDequeEntriesPerBlock<T> +
    1;

// Reserves room for `count` values in `v`, taken first in `held` (which then
// holds the vector's allocation); false, reserving nothing, once the meter
// runs out. While the values move to the new room, the old room is still
// held beside it.
template <typename Vector>
bool reserve_held(Vector& v, uint64_t count, HeldMemory& held) {
  using T = typename Vector::value_type;
  const uint64_t old = allocated_bytes(bytes_of<T>(v.capacity()));
  if (count <= v.capacity()) return held.hold(old);
  const uint64_t room = allocated_bytes(bytes_of<T>(count));
  if (!held.hold(std::max(saturating_add(room, old), held.held()))) return false;
  v.reserve(static_cast<size_t>(count));
  return held.hold(room);
}

// Room for `more` values beyond those in `v`, grown geometrically (to at
// least 16) and held in `held`; false, growing nothing, once the meter runs
// out.
template <typename Vector>
[[gnu::always_inline]] inline bool room_held(Vector& v, uint64_t more, HeldMemory& held) {
  const uint64_t wanted = v.size() + more;
  if (wanted <= v.capacity()) [[likely]] return true;
  return reserve_held(v, std::max<uint64_t>({wanted, 2 * uint64_t{v.capacity()}, 16}), held);
}

}  // namespace tesk

#endif  // TESK_WORK_METER_H_
