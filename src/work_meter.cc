// The shared budget of a search's kinds of work and the refusal's wording.
#include "work_meter.h"

#include <string_view>
#include <utility>

#include "step_count.h"

namespace tesk {

WorkMeter::WorkMeter(const WorkLimits& limits)
    : limit_{limits.postings, limits.phrase_checks, limits.trie_cells, limits.memory} {}

uint64_t WorkMeter::limit_left(Kind kind) const {
  if (kind == kMemory) return limit_[kMemory];
  double share = kTotalShare;
  for (int k = 0; k < kKinds; ++k) {
    if (k == kind) continue;
    // A zero limit admits nothing of its kind, so its share is never spent.
    if (limit_[k] != 0) share -= static_cast<double>(used_[k]) / static_cast<double>(limit_[k]);
  }
  // A share of zero or less leaves the kind nothing. A share of one or more gives the whole limit,
  // so the product can never exceed it.
  if (!(share > 0.0)) return 0;
  if (share >= 1.0) return limit_[kind];
  return static_cast<uint64_t>(share * static_cast<double>(limit_[kind]));
}

// Saturating keeps a huge `amount` from wrapping into a sum that fits.
bool WorkMeter::affords(Kind kind, uint64_t amount) const {
  return !exhausted_ && saturating_add(used_[kind], amount) <= limit_left(kind);
}

void WorkMeter::refuse(Kind kind, uint64_t amount) {
  // Only the first refusal is recorded, so refusal() names the kind that ran out first.
  if (exhausted_) return;
  exhausted_ = true;
  stopped_kind_ = kind;
  stopped_used_ = saturating_add(used_[kind], amount);
  stopped_limit_ = limit_left(kind);
}

bool WorkMeter::charge(Kind kind, uint64_t amount) {
  if (charge_if_affordable(kind, amount)) return true;
  refuse(kind, amount);
  return false;
}

// A failed check counts nothing and leaves exhausted_ as it was, unlike charge.
bool WorkMeter::charge_if_affordable(Kind kind, uint64_t amount) {
  if (!affords(kind, amount)) return false;
  used_[kind] += amount;
  step_count::charged(amount);
  return true;
}

// Spare memory may make up at most half the memory limit. A `first` take that finds no room asks
// the reclaimer once to free the lesser spare memory, then checks again.
bool WorkMeter::take_spare_memory(uint64_t bytes, bool first) {
  auto room = [&] {
    return saturating_add(spare_, bytes) <= limit_[kMemory] / 2 && affords(kMemory, bytes);
  };
  if (!room() && first && reclaimer_ != nullptr && !exhausted_) reclaimer_->reclaim_lesser();
  if (!room()) return false;
  spare_ += bytes;
  used_[kMemory] += bytes;
  step_count::charged_memory(bytes);
  return true;
}

void WorkMeter::give_back_spare_memory(uint64_t bytes) {
  // The clamp keeps spare_ from wrapping when more is given back than was recorded as spare.
  spare_ -= std::min(bytes, spare_);
  give_back_memory(bytes);
}

void WorkMeter::keep_spare_memory(uint64_t bytes) { spare_ -= std::min(bytes, spare_); }

// used_ is untouched: the bytes were already counted when taken, and only their spare status
// changes.
bool WorkMeter::make_spare(uint64_t bytes) {
  if (saturating_add(spare_, bytes) > limit_[kMemory] / 2) return false;
  spare_ += bytes;
  return true;
}

bool WorkMeter::affords_keeping(uint64_t bytes, uint64_t reserve) const {
  // This is what the search cannot do without. The min keeps the subtraction from wrapping.
  const uint64_t kept = used_[kMemory] - std::min(spare_, used_[kMemory]);
  return !exhausted_ && saturating_add(saturating_add(kept, bytes), reserve) <= limit_[kMemory];
}

// The lesser spare memory is freed first, and all spare memory only if that is not enough. Any
// failure then runs the meter out.
bool WorkMeter::take_memory(uint64_t bytes) {
  // The spare memory that saves the least work goes first.
  if (!affords(kMemory, bytes) && spare_ > 0 && reclaimer_ != nullptr && !exhausted_) {
    reclaimer_->reclaim_lesser();
    if (!affords(kMemory, bytes) && spare_ > 0) reclaimer_->reclaim();
  }
  if (!affords(kMemory, bytes)) {
    refuse(kMemory, bytes);
    return false;
  }
  used_[kMemory] += bytes;
  step_count::charged_memory(bytes);
  return true;
}

void WorkMeter::give_back_memory(uint64_t bytes) {
  // The clamp keeps used_ from wrapping on an over-large give-back.
  bytes = std::min(bytes, used_[kMemory]);
  used_[kMemory] -= bytes;
  step_count::released_memory(bytes);
}

QueryCostError WorkMeter::refusal() const {
  // Both tables are indexed by Kind, so their order must follow the enum values 0..3.
  static constexpr std::string_view kVerbs[] = {"score", "make", "visit", "hold"};
  static constexpr std::string_view kWhats[] = {"postings", "phrase checks", "trie cells",
                                                "bytes"};
  std::string m = "query would ";
  m += kVerbs[stopped_kind_];
  m += " at least ";
  m += std::to_string(stopped_used_);
  m += ' ';
  m += kWhats[stopped_kind_];
  m += ", more than the limit of ";
  m += std::to_string(stopped_limit_);
  m += " for this index";
  return QueryCostError{std::move(m)};
}

}  // namespace tesk
