// The counting runtime of the builds that count steps (src/step_count.h).
// Everything else in those binaries is compiled with
// -fsanitize-coverage=trace-pc, which calls __sanitizer_cov_trace_pc at the
// start of every basic block; this file alone is compiled without it (and
// without the sanitizers), so that counting never counts itself. It holds:
//
//   - the basic-block callback: one step per block entered;
//   - linker wrappers (-Wl,--wrap=NAME) of the libc routines that the
//     compiled code calls for bulk work, which add the bytes they touch at
//     kBytesPerStep a step, since a loop inside libc runs no counted block;
//   - a counting allocator: global operator new and delete of every form,
//     and wrappers of malloc, calloc, realloc and free, which keep the live
//     heap bytes of the thread and their peak.
//
// All counts are per thread: a search runs on one.
#include <malloc.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <new>

#include "step_count.h"

#ifndef TESK_COUNT_STEPS
#error "the counting runtime belongs to builds that count steps"
#endif

namespace {

// Bytes a libc routine touches for one step. A compiled byte loop costs a
// block or two per byte; libc moves a machine word or more at a time.
constexpr uint64_t kBytesPerStep = 8;
// Steps an allocation or a release costs beside the bytes it hands out:
// about what the allocator's fast path runs.
constexpr uint64_t kStepsPerAllocation = 8;

// initial-exec: the callback runs in every block, and the counted binaries
// are executables, where such a variable costs one segment-relative add.
#define TESK_COUNTER static thread_local __attribute__((tls_model("initial-exec")))
TESK_COUNTER uint64_t steps = 0;
TESK_COUNTER uint64_t units = 0;
TESK_COUNTER uint64_t bytes_held = 0;       // by work meters, now
TESK_COUNTER uint64_t bytes_held_peak = 0;  // since reset()
TESK_COUNTER int64_t live = 0;       // heap bytes allocated and not yet freed
TESK_COUNTER int64_t live_base = 0;  // `live` at the last reset_peak
TESK_COUNTER int64_t live_peak = 0;  // largest `live` since then

uint64_t saturating_add(uint64_t a, uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

inline void touch(size_t bytes) { steps += bytes / kBytesPerStep + 1; }

void allocated(void* p) {
  if (p == nullptr) return;
  steps += kStepsPerAllocation;
  live += static_cast<int64_t>(malloc_usable_size(p));
  if (live > live_peak) live_peak = live;
}

void releasing(void* p) {
  if (p == nullptr) return;
  steps += kStepsPerAllocation;
  live -= static_cast<int64_t>(malloc_usable_size(p));
}

}  // namespace

namespace tesk::step_count {

uint64_t total() { return steps; }
uint64_t charged_units() { return units; }
uint64_t charged_bytes() { return bytes_held_peak; }
void charged(uint64_t n) { units = saturating_add(units, n); }

void charged_memory(uint64_t bytes) {
  bytes_held = saturating_add(bytes_held, bytes);
  if (bytes_held > bytes_held_peak) bytes_held_peak = bytes_held;
}

void released_memory(uint64_t bytes) { bytes_held -= bytes < bytes_held ? bytes : bytes_held; }

void reset_peak() {
  live_base = live;
  live_peak = live;
}

uint64_t peak_bytes() { return static_cast<uint64_t>(live_peak - live_base); }

void reset() {
  steps = 0;
  units = 0;
  bytes_held = 0;
  bytes_held_peak = 0;
  reset_peak();
}

}  // namespace tesk::step_count

extern "C" {

void __wrap___sanitizer_cov_trace_pc() { ++steps; }

void* __real_memcpy(void*, const void*, size_t);
void* __real_memmove(void*, const void*, size_t);
void* __real_memset(void*, int, size_t);
int __real_memcmp(const void*, const void*, size_t);
int __real_bcmp(const void*, const void*, size_t);
void* __real_memchr(const void*, int, size_t);
size_t __real_strlen(const char*);
char* __real_strchr(const char*, int);
int __real_strcmp(const char*, const char*);
void* __real_malloc(size_t);
void* __real_calloc(size_t, size_t);
void* __real_realloc(void*, size_t);
void __real_free(void*);

void* __wrap_memcpy(void* to, const void* from, size_t n) {
  touch(n);
  return __real_memcpy(to, from, n);
}

void* __wrap_memmove(void* to, const void* from, size_t n) {
  touch(n);
  return __real_memmove(to, from, n);
}

void* __wrap_memset(void* to, int c, size_t n) {
  touch(n);
  return __real_memset(to, c, n);
}

// Under AddressSanitizer the compiler turns the memory intrinsics into calls
// of these checking forms.
#ifdef TESK_WRAP_ASAN_INTRINSICS
void* __real___asan_memcpy(void*, const void*, size_t);
void* __real___asan_memmove(void*, const void*, size_t);
void* __real___asan_memset(void*, int, size_t);

void* __wrap___asan_memcpy(void* to, const void* from, size_t n) {
  touch(n);
  return __real___asan_memcpy(to, from, n);
}

void* __wrap___asan_memmove(void* to, const void* from, size_t n) {
  touch(n);
  return __real___asan_memmove(to, from, n);
}

void* __wrap___asan_memset(void* to, int c, size_t n) {
  touch(n);
  return __real___asan_memset(to, c, n);
}
#endif

}  // extern "C"

namespace {

// The bytes a comparison reads: up to and including the first that differs.
size_t compared_bytes(const void* a, const void* b, size_t n) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  size_t i = 0;
  while (i + 8 <= n) {
    uint64_t u;
    uint64_t v;
    __builtin_memcpy(&u, x + i, 8);
    __builtin_memcpy(&v, y + i, 8);
    if (u != v) break;
    i += 8;
  }
  while (i < n && x[i] == y[i]) ++i;
  return i < n ? i + 1 : n;
}

}  // namespace

extern "C" {

int __wrap_memcmp(const void* a, const void* b, size_t n) {
  touch(compared_bytes(a, b, n));
  return __real_memcmp(a, b, n);
}

int __wrap_bcmp(const void* a, const void* b, size_t n) {
  touch(compared_bytes(a, b, n));
  return __real_bcmp(a, b, n);
}

void* __wrap_memchr(const void* s, int c, size_t n) {
  void* found = __real_memchr(s, c, n);
  touch(found == nullptr ? n : static_cast<size_t>(static_cast<const char*>(found) -
                                                   static_cast<const char*>(s)) + 1);
  return found;
}

size_t __wrap_strlen(const char* s) {
  const size_t n = __real_strlen(s);
  touch(n + 1);
  return n;
}

char* __wrap_strchr(const char* s, int c) {
  char* found = __real_strchr(s, c);
  touch(found == nullptr ? __real_strlen(s) + 1 : static_cast<size_t>(found - s) + 1);
  return found;
}

int __wrap_strcmp(const char* a, const char* b) {
  size_t i = 0;
  while (a[i] != '\0' && a[i] == b[i]) ++i;
  touch(i + 1);
  return __real_strcmp(a, b);
}

void* __wrap_malloc(size_t n) {
  void* p = __real_malloc(n);
  allocated(p);
  return p;
}

void* __wrap_calloc(size_t count, size_t size) {
  // calloc's pages may stay untouched, but they are live heap all the same.
  void* p = __real_calloc(count, size);
  allocated(p);
  return p;
}

void* __wrap_realloc(void* p, size_t n) {
  // Counted as a release and an allocation; the move inside is libc's and
  // costs the bytes kept.
  const size_t old = p == nullptr ? 0 : malloc_usable_size(p);
  releasing(p);
  void* q = __real_realloc(p, n);
  if (q == nullptr && n != 0) {
    allocated(p);  // the old block stays
    return nullptr;
  }
  touch(old < n ? old : n);
  allocated(q);
  return q;
}

void __wrap_free(void* p) {
  releasing(p);
  __real_free(p);
}

}  // extern "C"

// The global allocation functions, every form, over the wrapped malloc and
// free so that they keep the same count.
namespace {

void* allocate(size_t n) {
  if (n == 0) n = 1;
  for (;;) {
    if (void* p = __wrap_malloc(n)) return p;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* allocate_aligned(size_t n, std::align_val_t alignment) {
  if (n == 0) n = 1;
  const size_t a = static_cast<size_t>(alignment) < sizeof(void*) ? sizeof(void*)
                                                                 : static_cast<size_t>(alignment);
  for (;;) {
    void* p = nullptr;
    if (posix_memalign(&p, a, n) == 0) {
      allocated(p);
      return p;
    }
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

template <typename Allocate>
void* allocate_nothrow(Allocate allocate) noexcept {
  try {
    return allocate();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

void* operator new(size_t n) { return allocate(n); }
void* operator new[](size_t n) { return allocate(n); }
void* operator new(size_t n, std::align_val_t a) { return allocate_aligned(n, a); }
void* operator new[](size_t n, std::align_val_t a) { return allocate_aligned(n, a); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  return allocate_nothrow([n] { return allocate(n); });
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  return allocate_nothrow([n] { return allocate(n); });
}
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate_nothrow([n, a] { return allocate_aligned(n, a); });
}
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate_nothrow([n, a] { return allocate_aligned(n, a); });
}

void operator delete(void* p) noexcept { __wrap_free(p); }
void operator delete[](void* p) noexcept { __wrap_free(p); }
void operator delete(void* p, size_t) noexcept { __wrap_free(p); }
void operator delete[](void* p, size_t) noexcept { __wrap_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __wrap_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __wrap_free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { __wrap_free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { __wrap_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { __wrap_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { __wrap_free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  __wrap_free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  __wrap_free(p);
}
