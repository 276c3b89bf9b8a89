// The counting runtime counts the same wherever the work runs: a byte
// walked by a libc routine, by the standard library's compiled code or by
// the project's own code costs a step per few bytes in every case, the
// heap a routine allocates on its own is live heap, and the units a work
// meter is charged are told apart by kind (src/step_count.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "step_count.h"
#include "step_counting.h"
#include "work_meter.h"

namespace tesk {
namespace {

constexpr size_t kBytes = size_t{1} << 20;

// Keeps a result alive so that the call that made it is not dropped.
template <typename T>
void keep(const T& value) {
  asm volatile("" : : "r"(&value) : "memory");
}

struct Walk {
  const char* what;
  std::function<void()> run;  // walks about kBytes bytes
};

// Buffers of kBytes bytes (and characters) that the compiler cannot see
// into: a run of 'a' ended by a zero, a second copy, and room.
struct Buffers {
  std::string text = std::string(kBytes - 1, 'a');
  std::string copy = text;
  std::string digits = std::string(kBytes - 2, '0') + "7";
  std::vector<char> room = std::vector<char>(kBytes + 1);
  std::wstring wide = std::wstring(kBytes / sizeof(wchar_t) - 1, L'a');
  std::wstring wide_copy = wide;
  std::vector<wchar_t> wide_room = std::vector<wchar_t>(kBytes / sizeof(wchar_t));
};

std::vector<Walk> walks(Buffers& b) {
  const char* s = b.text.c_str();
  const char* t = b.copy.c_str();
  char* room = b.room.data();
  const wchar_t* w = b.wide.c_str();
  const wchar_t* wc = b.wide_copy.c_str();
  wchar_t* wroom = b.wide_room.data();
  const size_t n = b.text.size();
  const size_t wn = b.wide.size();
  return {
      {"memcpy", [=] { keep(std::memcpy(room, s, n)); }},
      {"memmove", [=] { keep(std::memmove(room, s, n)); }},
      {"memset", [=] { keep(std::memset(room, 'b', n)); }},
      {"memcmp", [=] { keep(std::memcmp(s, t, n)); }},
      {"memchr", [=] { keep(std::memchr(s, 'z', n)); }},
      {"memrchr", [=] { keep(memrchr(s, 'z', n)); }},
      {"memmem", [=] { keep(memmem(s, n, "ab", 2)); }},
      {"strlen", [=] { keep(std::strlen(s)); }},
      {"strnlen", [=] { keep(strnlen(s, n + 1)); }},
      {"strchr", [=] { keep(std::strchr(s, 'z')); }},
      {"strrchr", [=] { keep(std::strrchr(s, 'z')); }},
      {"strcmp", [=] { keep(std::strcmp(s, t)); }},
      {"strncmp", [=] { keep(std::strncmp(s, t, n)); }},
      {"strcasecmp", [=] { keep(strcasecmp(s, t)); }},
      {"strstr", [=] { keep(std::strstr(s, "ab")); }},
      {"strspn", [=] { keep(std::strspn(s, "a")); }},
      {"strcspn", [=] { keep(std::strcspn(s, "z")); }},
      {"strpbrk", [=] { keep(std::strpbrk(s, "z")); }},
      {"strcpy", [=] { keep(std::strcpy(room, s)); }},
      {"strncpy", [=] { keep(std::strncpy(room, s, n)); }},
      {"strtoul", [&b] { keep(std::strtoul(b.digits.c_str(), nullptr, 10)); }},
      {"strtod", [&b] { keep(std::strtod(b.digits.c_str(), nullptr)); }},
      {"snprintf", [=] { keep(std::snprintf(room, n + 1, "%s", s)); }},
      {"strdup", [=] {
         char* d = strdup(s);
         keep(d);
         std::free(d);
       }},
      {"wcslen", [=] { keep(std::wcslen(w)); }},
      {"wcscmp", [=] { keep(std::wcscmp(w, wc)); }},
      {"wcsstr", [=] { keep(std::wcsstr(w, L"ab")); }},
      {"wmemcpy", [=] { keep(std::wmemcpy(wroom, w, wn)); }},
      {"wmemcmp", [=] { keep(std::wmemcmp(w, wc, wn)); }},
      {"wmemchr", [=] { keep(std::wmemchr(w, L'z', wn)); }},
      // The standard library's compiled code: its hash of texts, and a
      // stream, whose writes are its own (linked in statically, so that
      // they are counted whatever this binary instantiates).
      {"std::hash of a text", [&b] { keep(std::hash<std::string_view>{}(b.text)); }},
      {"std::ostringstream", [&b] {
         std::ostringstream out;
         out << b.text;
         keep(out.tellp());
       }},
      {"std::string::find", [&b] { keep(b.text.find("ab")); }},
      {"std::string copy", [&b] {
         std::string c = b.text;
         keep(c);
       }},
      // The project's own kind of loop, for comparison.
      {"a compiled loop", [=] {
         size_t count = 0;
         for (size_t i = 0; i < n; i += 8) count += s[i] == 'a';
         keep(count);
       }},
  };
}

// Every walk of a mebibyte costs at least a step per 8 bytes, and no
// routine is counted as if it walked far more than it does.
TEST(StepCountTest, EveryWalkOverBytesCountsItsBytes) {
  SKIP_WHERE_STEPS_ARE_NOT_COUNTED();
  Buffers buffers;
  for (const Walk& walk : walks(buffers)) {
    step_count::reset();
    walk.run();
    const uint64_t steps = step_count::total();
    EXPECT_GE(steps, kBytes / 8) << walk.what;
    EXPECT_LE(steps, 8 * kBytes) << walk.what;
  }
}

// Blocks that libc allocates on its own (a copy of a text) are live heap,
// and free takes them back.
TEST(StepCountTest, AllocationsInsideLibcAreLiveHeap) {
  SKIP_WHERE_STEPS_ARE_NOT_COUNTED();
  const std::string text(kBytes, 'a');
  step_count::reset();
  char* copy = strdup(text.c_str());
  EXPECT_GE(step_count::peak_bytes(), kBytes);
  std::free(copy);
  step_count::reset_peak();
  EXPECT_EQ(step_count::peak_bytes(), 0u);
}

// The units a meter is charged are reported by kind, through every way of
// charging, none of them left without a kind.
TEST(StepCountTest, ChargedUnitsAreToldApartByKind) {
  SKIP_WHERE_STEPS_ARE_NOT_COUNTED();
  step_count::reset();
  WorkMeter meter(WorkLimits{1000000, 1000000, 1000000, 1000000});
  ASSERT_TRUE(meter.charge(WorkMeter::kPostings, 7));
  ASSERT_TRUE(meter.charge_if_affordable(WorkMeter::kPhraseChecks, 11));
  {
    MeteredSteps steps(&meter, WorkMeter::kTrieCells);
    for (int i = 0; i < 10000; ++i) ASSERT_TRUE(steps.step());
  }
  EXPECT_EQ(step_count::charged_units(WorkMeter::kPostings), 7u);
  EXPECT_EQ(step_count::charged_units(WorkMeter::kPhraseChecks), 11u);
  EXPECT_EQ(step_count::charged_units(WorkMeter::kTrieCells), 10000u);
  EXPECT_EQ(step_count::unattributed_units(), 0u);
  EXPECT_EQ(step_count::charged_units(), 10018u);
}

}  // namespace
}  // namespace tesk
