// What a search or a text loop costs, counted with no blind spot in the
// builds made with TESK_COUNT_STEPS (the release test build and the fuzz
// build): there every basic block of the project's code, of the standard
// library's templates it instantiates and of the test itself is compiled to
// count a step as it runs, the libc routines that move, fill, compare or
// search bytes add the bytes they touch, and a counting allocator keeps the
// live heap and its peak (tests/step_count_runtime.cc). The work meter
// reports here what it was charged, so that a test can hold the count
// against the charge and find a loop that does work the meter never sees.
// The package and the benchmarks are built without it, and there all of
// this compiles to nothing.
#ifndef TESK_STEP_COUNT_H_
#define TESK_STEP_COUNT_H_

#include <cstdint>

namespace tesk::step_count {

#ifdef TESK_COUNT_STEPS
inline constexpr bool kEnabled = true;
// Per thread: one search or one stemming call runs on one thread.
// Steps counted since reset(): basic blocks run, plus the bytes that libc
// touched and the allocations made.
uint64_t total();
// The units charged to work meters since reset(), in whatever kind.
uint64_t charged_units();
// The most memory that work meters held at once since reset(), in bytes.
uint64_t charged_bytes();
// Called by the work meter for every unit it charges, every byte of memory
// it takes and every byte it gives back.
void charged(uint64_t n);
void charged_memory(uint64_t bytes);
void released_memory(uint64_t bytes);
// The peak of the live heap since reset_peak() (or reset()), less what was
// live then.
void reset_peak();
uint64_t peak_bytes();
// Zeroes the steps, the units and the memory charged, and resets the peak.
void reset();
#else
inline constexpr bool kEnabled = false;
inline uint64_t total() { return 0; }
inline uint64_t charged_units() { return 0; }
inline uint64_t charged_bytes() { return 0; }
inline void charged(uint64_t) {}
inline void charged_memory(uint64_t) {}
inline void released_memory(uint64_t) {}
inline void reset_peak() {}
inline uint64_t peak_bytes() { return 0; }
inline void reset() {}
#endif

}  // namespace tesk::step_count

#endif  // TESK_STEP_COUNT_H_
