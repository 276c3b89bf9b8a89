// The counting runtime of the builds that count steps (src/step_count.h).
// Everything else in those binaries is compiled with
// -fsanitize-coverage=trace-pc, which calls __sanitizer_cov_trace_pc at the
// start of every basic block; this file alone is compiled without it (and
// without the sanitizers), so that counting never counts itself. It holds:
//
//   - the basic-block callback: one step per block entered;
//   - linker wrappers (-Wl,--wrap=NAME) of every libc routine that walks
//     bytes (moves, fills, compares, searches, measures, copies, parses or
//     formats them) and of the standard library's byte hashes, which add
//     the bytes they touch at kBytesPerStep a step, since a loop inside
//     them runs no counted block. The standard library is linked in
//     statically, so that its own calls of these routines are wrapped too;
//     which calls the core may make beside these, each of a cost that
//     does not grow with the data, step_count_calls.sh checks;
//   - a counting allocator: global operator new and delete of every form,
//     and wrappers of malloc, calloc, realloc and free, which keep the live
//     heap bytes of the thread and their peak;
//   - wrappers of the work meter's two charging calls, which tell the kind
//     of the units that the meter then reports (WorkMeter::Kind).
//
// All counts are per thread: a search runs on one.
#include <malloc.h>
#include <stdarg.h>
#include <stdlib.h>
#include <wchar.h>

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
// By kind; the last slot holds units charged outside a wrapped meter call.
TESK_COUNTER uint64_t kind_units[tesk::step_count::kUnitKinds + 1] = {};
TESK_COUNTER int charging_kind = -1;  // of the meter call under way, if any
// stop_past: the steps allowed so far, what a unit of each kind adds to
// them, and what is called past them.
TESK_COUNTER uint64_t step_limit = UINT64_MAX;
TESK_COUNTER uint64_t limit_per_unit[tesk::step_count::kUnitKinds] = {};
TESK_COUNTER void (*limit_exceeded)() = nullptr;
TESK_COUNTER uint64_t bytes_held = 0;       // by work meters, now
TESK_COUNTER uint64_t bytes_held_peak = 0;  // since reset()
TESK_COUNTER int64_t live = 0;       // heap bytes allocated and not yet freed
TESK_COUNTER int64_t live_base = 0;  // `live` at the last reset_peak
TESK_COUNTER int64_t live_peak = 0;  // largest `live` since then

uint64_t saturating_add(uint64_t a, uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

uint64_t saturating_mul(uint64_t a, uint64_t b) {
  return a != 0 && b > UINT64_MAX / a ? UINT64_MAX : a * b;
}

void lift_limit() {
  step_limit = UINT64_MAX;
  for (uint64_t& p : limit_per_unit) p = 0;
  limit_exceeded = nullptr;
}

__attribute__((noinline)) void passed_limit() {
  void (*exceeded)() = limit_exceeded;
  lift_limit();
  if (exceeded != nullptr) exceeded();
}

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
uint64_t charged_units(int kind) { return kind >= 0 && kind < kUnitKinds ? kind_units[kind] : 0; }
uint64_t unattributed_units() { return kind_units[kUnitKinds]; }
uint64_t charged_bytes() { return bytes_held_peak; }

void charged(uint64_t n) {
  units = saturating_add(units, n);
  const int k = charging_kind >= 0 && charging_kind < kUnitKinds ? charging_kind : kUnitKinds;
  kind_units[k] = saturating_add(kind_units[k], n);
  if (k < kUnitKinds) step_limit = saturating_add(step_limit, saturating_mul(limit_per_unit[k], n));
}

void stop_past(uint64_t base, const uint64_t (&per_unit)[kUnitKinds], void (*exceeded)()) {
  step_limit = base;
  for (int k = 0; k < kUnitKinds; ++k) limit_per_unit[k] = per_unit[k];
  limit_exceeded = exceeded;
}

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
int64_t live_bytes() { return live - live_base; }

void reset() {
  steps = 0;
  units = 0;
  for (uint64_t& u : kind_units) u = 0;
  bytes_held = 0;
  bytes_held_peak = 0;
  reset_peak();
  lift_limit();
}

}  // namespace tesk::step_count

extern "C" {

void __wrap___sanitizer_cov_trace_pc() {
  if (++steps > step_limit) passed_limit();
}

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

// The same for strings: up to and including the first that differs or ends
// both, at most `n` characters.
template <typename Char>
size_t compared_chars(const Char* a, const Char* b, size_t n = SIZE_MAX) {
  size_t i = 0;
  while (i < n && a[i] != 0 && a[i] == b[i]) ++i;
  return i < n ? i + 1 : n;
}

// The bytes from `from` to `to` (a pointer into the same block, or null
// for `otherwise`), the byte or character at `to` included.
template <typename Char>
size_t bytes_to(const Char* from, const Char* to, size_t otherwise) {
  return to == nullptr ? otherwise : static_cast<size_t>(to - from + 1) * sizeof(Char);
}

}  // namespace

extern "C" {

// ---- Moving, filling, comparing and searching bytes.

void* __real_memcpy(void*, const void*, size_t);
void* __real_memmove(void*, const void*, size_t);
void* __real_memset(void*, int, size_t);
void* __real_mempcpy(void*, const void*, size_t);
int __real_memcmp(const void*, const void*, size_t);
int __real_bcmp(const void*, const void*, size_t);
void* __real_memchr(const void*, int, size_t);
void* __real_memrchr(const void*, int, size_t);
void* __real_rawmemchr(const void*, int);
void* __real_memmem(const void*, size_t, const void*, size_t);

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

void* __wrap_mempcpy(void* to, const void* from, size_t n) {
  touch(n);
  return __real_mempcpy(to, from, n);
}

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
  touch(bytes_to(static_cast<const char*>(s), static_cast<const char*>(found), n));
  return found;
}

void* __wrap_memrchr(const void* s, int c, size_t n) {
  void* found = __real_memrchr(s, c, n);
  touch(found == nullptr ? n : static_cast<size_t>(static_cast<const char*>(s) + n -
                                                   static_cast<const char*>(found)));
  return found;
}

void* __wrap_rawmemchr(const void* s, int c) {
  void* found = __real_rawmemchr(s, c);
  touch(bytes_to(static_cast<const char*>(s), static_cast<const char*>(found), 0));
  return found;
}

void* __wrap_memmem(const void* haystack, size_t haystack_size, const void* needle,
                    size_t needle_size) {
  void* found = __real_memmem(haystack, haystack_size, needle, needle_size);
  const size_t scanned =
      found == nullptr ? haystack_size
                       : static_cast<size_t>(static_cast<const char*>(found) -
                                             static_cast<const char*>(haystack)) + needle_size;
  touch(scanned + needle_size);
  return found;
}

// ---- C strings.

size_t __real_strlen(const char*);
size_t __real_strnlen(const char*, size_t);
char* __real_strchr(const char*, int);
char* __real_strrchr(const char*, int);
char* __real_strchrnul(const char*, int);
int __real_strcmp(const char*, const char*);
int __real_strncmp(const char*, const char*, size_t);
int __real_strcasecmp(const char*, const char*);
int __real_strncasecmp(const char*, const char*, size_t);
int __real_strcoll(const char*, const char*);
char* __real_strstr(const char*, const char*);
char* __real_strcasestr(const char*, const char*);
size_t __real_strspn(const char*, const char*);
size_t __real_strcspn(const char*, const char*);
char* __real_strpbrk(const char*, const char*);
char* __real_strcpy(char*, const char*);
char* __real_stpcpy(char*, const char*);
char* __real_strncpy(char*, const char*, size_t);
char* __real_stpncpy(char*, const char*, size_t);
char* __real_strcat(char*, const char*);
char* __real_strncat(char*, const char*, size_t);

size_t __wrap_strlen(const char* s) {
  const size_t n = __real_strlen(s);
  touch(n + 1);
  return n;
}

size_t __wrap_strnlen(const char* s, size_t most) {
  const size_t n = __real_strnlen(s, most);
  touch(n < most ? n + 1 : n);
  return n;
}

char* __wrap_strchr(const char* s, int c) {
  char* found = __real_strchr(s, c);
  touch(found == nullptr ? __real_strlen(s) + 1 : static_cast<size_t>(found - s) + 1);
  return found;
}

char* __wrap_strrchr(const char* s, int c) {
  touch(__real_strlen(s) + 1);
  return __real_strrchr(s, c);
}

char* __wrap_strchrnul(const char* s, int c) {
  char* found = __real_strchrnul(s, c);
  touch(static_cast<size_t>(found - s) + 1);
  return found;
}

int __wrap_strcmp(const char* a, const char* b) {
  touch(compared_chars(a, b));
  return __real_strcmp(a, b);
}

int __wrap_strncmp(const char* a, const char* b, size_t n) {
  touch(compared_chars(a, b, n));
  return __real_strncmp(a, b, n);
}

// Case-blind and collating compares: the shorter string's length, at most.
int __wrap_strcasecmp(const char* a, const char* b) {
  const size_t n = __real_strlen(a);
  const size_t m = __real_strlen(b);
  touch((n < m ? n : m) + 1);
  return __real_strcasecmp(a, b);
}

int __wrap_strncasecmp(const char* a, const char* b, size_t most) {
  const size_t n = __real_strnlen(a, most);
  const size_t m = __real_strnlen(b, most);
  touch((n < m ? n : m) + 1);
  return __real_strncasecmp(a, b, most);
}

int __wrap_strcoll(const char* a, const char* b) {
  touch(__real_strlen(a) + __real_strlen(b) + 2);
  return __real_strcoll(a, b);
}

// A search reads the haystack up to the match's end, or whole, and the
// needle.
char* __wrap_strstr(const char* haystack, const char* needle) {
  char* found = __real_strstr(haystack, needle);
  const size_t n = __real_strlen(needle);
  touch((found == nullptr ? __real_strlen(haystack) : static_cast<size_t>(found - haystack) + n) +
        n + 1);
  return found;
}

char* __wrap_strcasestr(const char* haystack, const char* needle) {
  char* found = __real_strcasestr(haystack, needle);
  const size_t n = __real_strlen(needle);
  touch((found == nullptr ? __real_strlen(haystack) : static_cast<size_t>(found - haystack) + n) +
        n + 1);
  return found;
}

size_t __wrap_strspn(const char* s, const char* accept) {
  const size_t n = __real_strspn(s, accept);
  touch(n + 1 + __real_strlen(accept));
  return n;
}

size_t __wrap_strcspn(const char* s, const char* reject) {
  const size_t n = __real_strcspn(s, reject);
  touch(n + 1 + __real_strlen(reject));
  return n;
}

char* __wrap_strpbrk(const char* s, const char* accept) {
  char* found = __real_strpbrk(s, accept);
  touch(bytes_to(s, found, __real_strlen(s) + 1) + __real_strlen(accept));
  return found;
}

char* __wrap_strcpy(char* to, const char* from) {
  touch(__real_strlen(from) + 1);
  return __real_strcpy(to, from);
}

char* __wrap_stpcpy(char* to, const char* from) {
  touch(__real_strlen(from) + 1);
  return __real_stpcpy(to, from);
}

char* __wrap_strncpy(char* to, const char* from, size_t n) {
  touch(n);  // pads with zeros to n
  return __real_strncpy(to, from, n);
}

char* __wrap_stpncpy(char* to, const char* from, size_t n) {
  touch(n);
  return __real_stpncpy(to, from, n);
}

char* __wrap_strcat(char* to, const char* from) {
  touch(__real_strlen(to) + __real_strlen(from) + 1);
  return __real_strcat(to, from);
}

char* __wrap_strncat(char* to, const char* from, size_t n) {
  touch(__real_strlen(to) + __real_strnlen(from, n) + 1);
  return __real_strncat(to, from, n);
}

// Copies into new blocks: made here, so that the allocator counts them.
void* __wrap_malloc(size_t n);

char* __wrap_strdup(const char* s) {
  const size_t n = __real_strlen(s) + 1;
  char* copy = static_cast<char*>(__wrap_malloc(n));
  if (copy != nullptr) __wrap_memcpy(copy, s, n);
  return copy;
}

char* __wrap_strndup(const char* s, size_t most) {
  const size_t n = __real_strnlen(s, most);
  char* copy = static_cast<char*>(__wrap_malloc(n + 1));
  if (copy == nullptr) return nullptr;
  __wrap_memcpy(copy, s, n);
  copy[n] = '\0';
  return copy;
}

// ---- Numbers read from text: the characters parsed, white space before
// them included.

long __real_strtol(const char*, char**, int);
unsigned long __real_strtoul(const char*, char**, int);
long long __real_strtoll(const char*, char**, int);
unsigned long long __real_strtoull(const char*, char**, int);
double __real_strtod(const char*, char**);
float __real_strtof(const char*, char**);
long double __real_strtold(const char*, char**);

}  // extern "C"

namespace {

template <typename Value, typename Parse>
Value parsed(const char* s, char** end, Parse parse) {
  char* stop = nullptr;
  const Value value = parse(&stop);
  touch(static_cast<size_t>(stop - s) + 1);
  if (end != nullptr) *end = stop;
  return value;
}

}  // namespace

extern "C" {

long __wrap_strtol(const char* s, char** end, int base) {
  return parsed<long>(s, end, [&](char** stop) { return __real_strtol(s, stop, base); });
}

unsigned long __wrap_strtoul(const char* s, char** end, int base) {
  return parsed<unsigned long>(s, end, [&](char** stop) { return __real_strtoul(s, stop, base); });
}

long long __wrap_strtoll(const char* s, char** end, int base) {
  return parsed<long long>(s, end, [&](char** stop) { return __real_strtoll(s, stop, base); });
}

unsigned long long __wrap_strtoull(const char* s, char** end, int base) {
  return parsed<unsigned long long>(s, end,
                                    [&](char** stop) { return __real_strtoull(s, stop, base); });
}

double __wrap_strtod(const char* s, char** end) {
  return parsed<double>(s, end, [&](char** stop) { return __real_strtod(s, stop); });
}

float __wrap_strtof(const char* s, char** end) {
  return parsed<float>(s, end, [&](char** stop) { return __real_strtof(s, stop); });
}

long double __wrap_strtold(const char* s, char** end) {
  return parsed<long double>(s, end, [&](char** stop) { return __real_strtold(s, stop); });
}

// ---- Formatting into a buffer: the format and what is written.

int __real_vsnprintf(char*, size_t, const char*, va_list);
int __real_vsprintf(char*, const char*, va_list);
int __real___vsnprintf_chk(char*, size_t, int, size_t, const char*, va_list);
int __real___vsprintf_chk(char*, int, size_t, const char*, va_list);

int __wrap_vsnprintf(char* s, size_t n, const char* format, va_list args) {
  const int written = __real_vsnprintf(s, n, format, args);
  touch(__real_strlen(format) + (written > 0 ? static_cast<size_t>(written) : 0));
  return written;
}

int __wrap_vsprintf(char* s, const char* format, va_list args) {
  const int written = __real_vsprintf(s, format, args);
  touch(__real_strlen(format) + (written > 0 ? static_cast<size_t>(written) : 0));
  return written;
}

int __wrap_snprintf(char* s, size_t n, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = __wrap_vsnprintf(s, n, format, args);
  va_end(args);
  return written;
}

int __wrap_sprintf(char* s, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = __wrap_vsprintf(s, format, args);
  va_end(args);
  return written;
}

int __wrap___vsnprintf_chk(char* s, size_t n, int flag, size_t room, const char* format,
                           va_list args) {
  const int written = __real___vsnprintf_chk(s, n, flag, room, format, args);
  touch(__real_strlen(format) + (written > 0 ? static_cast<size_t>(written) : 0));
  return written;
}

int __wrap___snprintf_chk(char* s, size_t n, int flag, size_t room, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = __wrap___vsnprintf_chk(s, n, flag, room, format, args);
  va_end(args);
  return written;
}

int __wrap___vsprintf_chk(char* s, int flag, size_t room, const char* format, va_list args) {
  const int written = __real___vsprintf_chk(s, flag, room, format, args);
  touch(__real_strlen(format) + (written > 0 ? static_cast<size_t>(written) : 0));
  return written;
}

int __wrap___sprintf_chk(char* s, int flag, size_t room, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = __wrap___vsprintf_chk(s, flag, room, format, args);
  va_end(args);
  return written;
}

// ---- Wide characters: the same, a wchar_t at a time.

size_t __real_wcslen(const wchar_t*);
size_t __real_wcsnlen(const wchar_t*, size_t);
int __real_wcscmp(const wchar_t*, const wchar_t*);
int __real_wcsncmp(const wchar_t*, const wchar_t*, size_t);
int __real_wcscasecmp(const wchar_t*, const wchar_t*);
wchar_t* __real_wcschr(const wchar_t*, wchar_t);
wchar_t* __real_wcsrchr(const wchar_t*, wchar_t);
wchar_t* __real_wcsstr(const wchar_t*, const wchar_t*);
wchar_t* __real_wcscpy(wchar_t*, const wchar_t*);
wchar_t* __real_wmemcpy(wchar_t*, const wchar_t*, size_t);
wchar_t* __real_wmemmove(wchar_t*, const wchar_t*, size_t);
wchar_t* __real_wmemset(wchar_t*, wchar_t, size_t);
int __real_wmemcmp(const wchar_t*, const wchar_t*, size_t);
wchar_t* __real_wmemchr(const wchar_t*, wchar_t, size_t);

constexpr size_t kWide = sizeof(wchar_t);

size_t __wrap_wcslen(const wchar_t* s) {
  const size_t n = __real_wcslen(s);
  touch((n + 1) * kWide);
  return n;
}

size_t __wrap_wcsnlen(const wchar_t* s, size_t most) {
  const size_t n = __real_wcsnlen(s, most);
  touch((n < most ? n + 1 : n) * kWide);
  return n;
}

int __wrap_wcscmp(const wchar_t* a, const wchar_t* b) {
  touch(compared_chars(a, b) * kWide);
  return __real_wcscmp(a, b);
}

int __wrap_wcsncmp(const wchar_t* a, const wchar_t* b, size_t n) {
  touch(compared_chars(a, b, n) * kWide);
  return __real_wcsncmp(a, b, n);
}

int __wrap_wcscasecmp(const wchar_t* a, const wchar_t* b) {
  const size_t n = __real_wcslen(a);
  const size_t m = __real_wcslen(b);
  touch(((n < m ? n : m) + 1) * kWide);
  return __real_wcscasecmp(a, b);
}

wchar_t* __wrap_wcschr(const wchar_t* s, wchar_t c) {
  wchar_t* found = __real_wcschr(s, c);
  touch(bytes_to(s, static_cast<const wchar_t*>(found), (__real_wcslen(s) + 1) * kWide));
  return found;
}

wchar_t* __wrap_wcsrchr(const wchar_t* s, wchar_t c) {
  touch((__real_wcslen(s) + 1) * kWide);
  return __real_wcsrchr(s, c);
}

wchar_t* __wrap_wcsstr(const wchar_t* haystack, const wchar_t* needle) {
  wchar_t* found = __real_wcsstr(haystack, needle);
  const size_t n = __real_wcslen(needle);
  touch(((found == nullptr ? __real_wcslen(haystack) : static_cast<size_t>(found - haystack) + n) +
         n + 1) * kWide);
  return found;
}

wchar_t* __wrap_wcscpy(wchar_t* to, const wchar_t* from) {
  touch((__real_wcslen(from) + 1) * kWide);
  return __real_wcscpy(to, from);
}

wchar_t* __wrap_wmemcpy(wchar_t* to, const wchar_t* from, size_t n) {
  touch(n * kWide);
  return __real_wmemcpy(to, from, n);
}

wchar_t* __wrap_wmemmove(wchar_t* to, const wchar_t* from, size_t n) {
  touch(n * kWide);
  return __real_wmemmove(to, from, n);
}

wchar_t* __wrap_wmemset(wchar_t* to, wchar_t c, size_t n) {
  touch(n * kWide);
  return __real_wmemset(to, c, n);
}

int __wrap_wmemcmp(const wchar_t* a, const wchar_t* b, size_t n) {
  touch(compared_bytes(a, b, n * kWide));
  return __real_wmemcmp(a, b, n);
}

wchar_t* __wrap_wmemchr(const wchar_t* s, wchar_t c, size_t n) {
  wchar_t* found = __real_wmemchr(s, c, n);
  touch(bytes_to(s, static_cast<const wchar_t*>(found), n * kWide));
  return found;
}

// ---- The standard library's byte hashes (std::hash of texts).

size_t __real__ZSt11_Hash_bytesPKvmm(const void*, size_t, size_t);
size_t __real__ZSt15_Fnv_hash_bytesPKvmm(const void*, size_t, size_t);

size_t __wrap__ZSt11_Hash_bytesPKvmm(const void* p, size_t n, size_t seed) {
  touch(n);
  return __real__ZSt11_Hash_bytesPKvmm(p, n, seed);
}

size_t __wrap__ZSt15_Fnv_hash_bytesPKvmm(const void* p, size_t n, size_t seed) {
  touch(n);
  return __real__ZSt15_Fnv_hash_bytesPKvmm(p, n, seed);
}

// ---- Under AddressSanitizer the compiler turns the memory intrinsics into
// calls of these checking forms.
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

// ---- The work meter's charging calls (WorkMeter::charge and
// WorkMeter::charge_if_affordable, a member function's this pointer
// first): the units the meter reports while one runs are of its kind.

bool __real__ZN4tesk9WorkMeter6chargeENS0_4KindEm(void*, int, uint64_t);
bool __real__ZN4tesk9WorkMeter20charge_if_affordableENS0_4KindEm(void*, int, uint64_t);

bool __wrap__ZN4tesk9WorkMeter6chargeENS0_4KindEm(void* meter, int kind, uint64_t amount) {
  const int outer = charging_kind;
  charging_kind = kind;
  const bool charged = __real__ZN4tesk9WorkMeter6chargeENS0_4KindEm(meter, kind, amount);
  charging_kind = outer;
  return charged;
}

bool __wrap__ZN4tesk9WorkMeter20charge_if_affordableENS0_4KindEm(void* meter, int kind,
                                                                  uint64_t amount) {
  const int outer = charging_kind;
  charging_kind = kind;
  const bool charged =
      __real__ZN4tesk9WorkMeter20charge_if_affordableENS0_4KindEm(meter, kind, amount);
  charging_kind = outer;
  return charged;
}

// ---- The allocator.

void* __real_malloc(size_t);
void* __real_calloc(size_t, size_t);
void* __real_realloc(void*, size_t);
void __real_free(void*);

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

// Wrapped rather than replaced: the fuzz build links the standard library's
// own definitions ahead of this file, and a wrapper takes every call
// wherever the definition lies.
extern "C" {

void* __wrap__Znwm(size_t n) { return allocate(n); }
void* __wrap__Znam(size_t n) { return allocate(n); }
void* __wrap__ZnwmSt11align_val_t(size_t n, std::align_val_t a) { return allocate_aligned(n, a); }
void* __wrap__ZnamSt11align_val_t(size_t n, std::align_val_t a) { return allocate_aligned(n, a); }
void* __wrap__ZnwmRKSt9nothrow_t(size_t n, const std::nothrow_t&) noexcept {
  return allocate_nothrow([n] { return allocate(n); });
}
void* __wrap__ZnamRKSt9nothrow_t(size_t n, const std::nothrow_t&) noexcept {
  return allocate_nothrow([n] { return allocate(n); });
}
void* __wrap__ZnwmSt11align_val_tRKSt9nothrow_t(size_t n, std::align_val_t a,
                                                const std::nothrow_t&) noexcept {
  return allocate_nothrow([n, a] { return allocate_aligned(n, a); });
}
void* __wrap__ZnamSt11align_val_tRKSt9nothrow_t(size_t n, std::align_val_t a,
                                                const std::nothrow_t&) noexcept {
  return allocate_nothrow([n, a] { return allocate_aligned(n, a); });
}

void __wrap__ZdlPv(void* p) noexcept { __wrap_free(p); }
void __wrap__ZdaPv(void* p) noexcept { __wrap_free(p); }
void __wrap__ZdlPvm(void* p, size_t) noexcept { __wrap_free(p); }
void __wrap__ZdaPvm(void* p, size_t) noexcept { __wrap_free(p); }
void __wrap__ZdlPvSt11align_val_t(void* p, std::align_val_t) noexcept { __wrap_free(p); }
void __wrap__ZdaPvSt11align_val_t(void* p, std::align_val_t) noexcept { __wrap_free(p); }
void __wrap__ZdlPvmSt11align_val_t(void* p, size_t, std::align_val_t) noexcept { __wrap_free(p); }
void __wrap__ZdaPvmSt11align_val_t(void* p, size_t, std::align_val_t) noexcept { __wrap_free(p); }
void __wrap__ZdlPvRKSt9nothrow_t(void* p, const std::nothrow_t&) noexcept { __wrap_free(p); }
void __wrap__ZdaPvRKSt9nothrow_t(void* p, const std::nothrow_t&) noexcept { __wrap_free(p); }
void __wrap__ZdlPvSt11align_val_tRKSt9nothrow_t(void* p, std::align_val_t,
                                                const std::nothrow_t&) noexcept {
  __wrap_free(p);
}
void __wrap__ZdaPvSt11align_val_tRKSt9nothrow_t(void* p, std::align_val_t,
                                                const std::nothrow_t&) noexcept {
  __wrap_free(p);
}

}  // extern "C"
