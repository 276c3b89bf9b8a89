// What a search or a text loop costs, counted with no blind spot in the
// builds made with TESK_COUNT_STEPS (the release test build and the fuzz
// build): there every basic block of the project's code, of the standard
// library's templates it instantiates and of the test itself is compiled to
// count a step as it runs, the libc routines that move, fill, compare or
// search bytes add the bytes they touch, and a counting allocator keeps the
// live heap and its peak (tests/step_count_runtime.cc); the standard
// library is linked in statically there, so that the bytes its compiled
// code moves are counted the same whatever a binary instantiates. The work
// meter reports here what it was charged, by kind, so that a test can hold
// the count against the charge and find a loop that does work the meter
// never sees.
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
// Of those, the units of one kind of work: `kind` is a WorkMeter::Kind
// below kUnitKinds (postings, phrase checks, trie cells). Units charged by
// a path the runtime cannot tell the kind of are `unattributed_units`,
// which a check should hold to zero.
inline constexpr int kUnitKinds = 3;
uint64_t charged_units(int kind);
uint64_t unattributed_units();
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
// The live heap now, less what was live at reset_peak() (or reset()): what
// was made since and is still held, such as a built index.
int64_t live_bytes();
// Zeroes the steps, the units and the memory charged, resets the peak and
// lifts any stop_past.
void reset();
// Stops work that runs far past what it may cost: once the steps since
// reset() pass `base` plus `per_unit[k]` for every unit of kind k charged
// since, calls `exceeded`, which must not return. For a check whose
// allowance grows as the work goes (or is known before it starts), so that
// a loop far past it ends there, not at a time limit.
void stop_past(uint64_t base, const uint64_t (&per_unit)[kUnitKinds], void (*exceeded)());
#else
inline constexpr bool kEnabled = false;
inline uint64_t total() { return 0; }
inline constexpr int kUnitKinds = 3;
inline uint64_t charged_units() { return 0; }
inline uint64_t charged_units(int) { return 0; }
inline uint64_t unattributed_units() { return 0; }
inline uint64_t charged_bytes() { return 0; }
inline void charged(uint64_t) {}
inline void charged_memory(uint64_t) {}
inline void released_memory(uint64_t) {}
inline void reset_peak() {}
inline uint64_t peak_bytes() { return 0; }
inline int64_t live_bytes() { return 0; }
inline void reset() {}
inline void stop_past(uint64_t, const uint64_t (&)[kUnitKinds], void (*)()) {}
#endif

}  // namespace tesk::step_count

#endif  // TESK_STEP_COUNT_H_
