// Elementary steps of the primitives that every search and text loop uses (a
// varint or position decoded, a posting stepped, a trie child visited, a hash
// probe, an element moved by a sort, a merge or a string edit), counted only
// in builds made with TESK_COUNT_STEPS: the test build sets it, the package
// and the benchmarks do not, and there every count compiles to nothing.
// The counts are kept in the primitives themselves, never where a loop
// charges the work meter (which only totals what it was charged), so that a
// test can hold one against the other and find a loop that does work the
// meter never sees.
#ifndef TESK_STEP_COUNT_H_
#define TESK_STEP_COUNT_H_

#include <cstdint>

namespace tesk::step_count {

#ifdef TESK_COUNT_STEPS
inline constexpr bool kEnabled = true;
// Per thread: one search or one stemming call runs on one thread.
inline thread_local uint64_t steps = 0;
// The units charged to work meters meanwhile, in whatever kind.
inline thread_local uint64_t units = 0;
inline void add(uint64_t n = 1) { steps += n; }
inline void charged(uint64_t n) { units = n > UINT64_MAX - units ? UINT64_MAX : units + n; }
inline uint64_t total() { return steps; }
inline uint64_t charged_units() { return units; }
inline void reset() {
  steps = 0;
  units = 0;
}
#else
inline constexpr bool kEnabled = false;
inline void add(uint64_t = 1) {}
inline void charged(uint64_t) {}
inline uint64_t total() { return 0; }
inline uint64_t charged_units() { return 0; }
inline void reset() {}
#endif

// `less` for a sort or a merge, counting each comparison it makes: in a
// build without counts, `less` itself.
template <typename Less>
auto counted(Less less) {
  if constexpr (kEnabled) {
    return [less](const auto& a, const auto& b) {
      add();
      return less(a, b);
    };
  } else {
    return less;
  }
}

}  // namespace tesk::step_count

#endif  // TESK_STEP_COUNT_H_
