// Tests of the work meter: each kind against its limit, the budget the
// kinds share, batching in loops, and the refusal's wording.
#include "work_meter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tesk {
namespace {

constexpr WorkLimits kLimits{1000, 2000, 4000};

TEST(WorkMeter, EachKindRunsOutJustPastItsLimit) {
  struct Case {
    WorkMeter::Kind kind;
    uint64_t limit;
    const char* refusal;
  };
  const Case cases[] = {
      {WorkMeter::kPostings, 1000,
       "query would score at least 1001 postings, more than the limit of 1000 for this index"},
      {WorkMeter::kPhraseChecks, 2000,
       "query would make at least 2001 phrase checks, more than the limit of 2000 for this index"},
      {WorkMeter::kTrieCells, 4000,
       "query would visit at least 4001 trie cells, more than the limit of 4000 for this index"},
  };
  for (const Case& c : cases) {
    WorkMeter meter(kLimits);
    EXPECT_TRUE(meter.charge(c.kind, c.limit - 1));
    EXPECT_TRUE(meter.affords(c.kind, 1));
    EXPECT_FALSE(meter.affords(c.kind, 2));
    EXPECT_TRUE(meter.charge(c.kind, 1));
    EXPECT_FALSE(meter.exhausted());
    EXPECT_FALSE(meter.charge(c.kind, 1));
    EXPECT_TRUE(meter.exhausted());
    EXPECT_EQ(meter.refusal().message, c.refusal);
    // Out for good: nothing more is admitted, of any kind, not even nothing.
    EXPECT_FALSE(meter.charge(WorkMeter::kPostings, 0));
    EXPECT_FALSE(meter.affords(WorkMeter::kTrieCells, 0));
  }
}

TEST(WorkMeter, KindsShareOneAndAHalfLimits) {
  // Up to half of the others' limits leaves a kind all of its own.
  WorkMeter half(kLimits);
  ASSERT_TRUE(half.charge(WorkMeter::kTrieCells, 2000));
  EXPECT_EQ(half.limit_left(WorkMeter::kPostings), 1000u);
  EXPECT_TRUE(half.charge(WorkMeter::kPostings, 1000));
  EXPECT_FALSE(half.charge(WorkMeter::kPhraseChecks, 1));

  // Beyond, what is left shrinks with what the others used: 80% of the
  // cells leave 70% of the postings, and the refusal names that limit.
  WorkMeter most(kLimits);
  ASSERT_TRUE(most.charge(WorkMeter::kTrieCells, 3200));
  EXPECT_EQ(most.limit_left(WorkMeter::kPostings), 700u);
  EXPECT_TRUE(most.charge(WorkMeter::kPostings, 700));
  EXPECT_FALSE(most.charge(WorkMeter::kPostings, 10));
  EXPECT_EQ(most.refusal().message,
            "query would score at least 710 postings, more than the limit of 700 for this index");

  // Three kinds at half their limits each pass 1.5 together.
  WorkMeter thirds(kLimits);
  EXPECT_TRUE(thirds.charge(WorkMeter::kPostings, 500));
  EXPECT_TRUE(thirds.charge(WorkMeter::kPhraseChecks, 1000));
  EXPECT_TRUE(thirds.charge(WorkMeter::kTrieCells, 2000));
  EXPECT_FALSE(thirds.charge(WorkMeter::kTrieCells, 1));
}

TEST(WorkMeter, RefuseCountsWorkNotYetDone) {
  WorkMeter meter(kLimits);
  ASSERT_TRUE(meter.charge(WorkMeter::kPostings, 300));
  ASSERT_FALSE(meter.affords(WorkMeter::kPostings, 5000));
  meter.refuse(WorkMeter::kPostings, 5000);
  EXPECT_TRUE(meter.exhausted());
  EXPECT_EQ(meter.refusal().message,
            "query would score at least 5300 postings, more than the limit of 1000 for this index");
  // Huge amounts saturate instead of wrapping around to a small count.
  WorkMeter huge(kLimits);
  ASSERT_TRUE(huge.charge(WorkMeter::kTrieCells, 10));
  EXPECT_FALSE(huge.charge(WorkMeter::kTrieCells, UINT64_MAX));
  EXPECT_EQ(huge.refusal().message,
            "query would visit at least 18446744073709551615 trie cells, more than the limit of "
            "4000 for this index");
}

TEST(MeteredSteps, ChargesInBatchesAndOnFlush) {
  WorkMeter meter(WorkLimits{1000, 1000, 3 * MeteredSteps::kBatch});
  {
    MeteredSteps steps(&meter, WorkMeter::kTrieCells);
    for (uint64_t i = 0; i + 1 < MeteredSteps::kBatch; ++i) ASSERT_TRUE(steps.step());
    EXPECT_EQ(meter.used(WorkMeter::kTrieCells), 0u);  // still pending
    ASSERT_TRUE(steps.step());
    EXPECT_EQ(meter.used(WorkMeter::kTrieCells), MeteredSteps::kBatch);
    ASSERT_TRUE(steps.step(5));
  }
  EXPECT_EQ(meter.used(WorkMeter::kTrieCells), MeteredSteps::kBatch + 5);  // flushed on exit
  MeteredSteps steps(&meter, WorkMeter::kTrieCells);
  EXPECT_FALSE(steps.step(2 * MeteredSteps::kBatch));
  EXPECT_TRUE(meter.exhausted());
  // Without a meter nothing is counted and nothing runs out.
  MeteredSteps free_steps(nullptr, WorkMeter::kPostings);
  EXPECT_TRUE(free_steps.step(UINT64_MAX));
  EXPECT_TRUE(free_steps.flush());
}

// Memory is held, not spent: what is given back may be taken again, and it
// shares no budget with the kinds of work.
TEST(HeldMemory, TakesBeforeAndGivesBackOnRelease) {
  WorkMeter meter(WorkLimits{1000, 1000, 1000, 100});
  ASSERT_TRUE(meter.charge(WorkMeter::kPostings, 1000));  // a whole share spent
  {
    HeldMemory a(&meter);
    HeldMemory b(&meter);
    EXPECT_TRUE(a.hold(60));
    EXPECT_TRUE(b.hold(40));
    EXPECT_EQ(meter.used(WorkMeter::kMemory), 100u);
    EXPECT_TRUE(a.hold(10));  // shrinks: gives 50 back
    EXPECT_TRUE(b.add(50));
    EXPECT_EQ(meter.used(WorkMeter::kMemory), 100u);
  }
  EXPECT_EQ(meter.used(WorkMeter::kMemory), 0u);
  HeldMemory c(&meter);
  EXPECT_TRUE(c.hold(100));
  EXPECT_FALSE(c.add(1));
  EXPECT_EQ(c.held(), 100u);  // what it held before
  EXPECT_TRUE(meter.exhausted());
  EXPECT_EQ(meter.refusal().message,
            "query would hold at least 101 bytes, more than the limit of 100 for this index");
  // Without a meter nothing is held and nothing runs out.
  HeldMemory free_memory(nullptr);
  EXPECT_TRUE(free_memory.hold(UINT64_MAX));
}

// Spare memory (kept only to save work) takes at most half the limit, and is
// taken back before memory a search cannot do without is refused.
TEST(HeldMemory, SpareMemoryIsReclaimedBeforeARefusal) {
  WorkMeter meter(WorkLimits{1000, 1000, 1000, 100});
  HeldMemory spare(&meter);
  struct Reclaim : WorkMeter::Reclaimer {
    HeldMemory* spare;
    int calls = 0;
    void reclaim() override {
      ++calls;
      spare->hold(0);
    }
    void reclaim_lesser() override {}
  } reclaim;
  reclaim.spare = &spare;
  meter.set_reclaimer(&reclaim);
  EXPECT_TRUE(spare.hold_if_spare(50));
  EXPECT_FALSE(spare.hold_if_spare(51));  // more than half the limit
  EXPECT_EQ(spare.held(), 50u);
  HeldMemory needed(&meter);
  EXPECT_TRUE(needed.hold(50));
  EXPECT_EQ(reclaim.calls, 0);
  EXPECT_TRUE(needed.add(30));  // fits only once the spare memory is back
  EXPECT_EQ(reclaim.calls, 1);
  EXPECT_EQ(spare.held(), 0u);
  EXPECT_EQ(meter.used(WorkMeter::kMemory), 80u);
  EXPECT_FALSE(needed.add(21));  // nothing left to reclaim
  EXPECT_TRUE(meter.exhausted());
}

// Spare memory that saves more work takes the place of the rest when there
// is no room for it; spare memory kept (while it is read) is not reclaimed,
// and is spare again only where half the limit holds it.
TEST(HeldMemory, SpareMemoryGivesWayToTheFirstKind) {
  WorkMeter meter(WorkLimits{1000, 1000, 1000, 100});
  HeldMemory lesser(&meter);
  HeldMemory first(&meter);
  HeldMemory kept(&meter);
  struct Reclaim : WorkMeter::Reclaimer {
    HeldMemory* lesser;
    void reclaim() override { lesser->hold(0); }
    void reclaim_lesser() override { lesser->hold(0); }
  } reclaim;
  reclaim.lesser = &lesser;
  meter.set_reclaimer(&reclaim);
  EXPECT_TRUE(lesser.hold_if_spare(40));
  EXPECT_FALSE(first.hold_if_spare(20));  // not the first kind: no room is made
  EXPECT_EQ(lesser.held(), 40u);
  EXPECT_TRUE(first.hold_if_spare(20, true));
  EXPECT_EQ(lesser.held(), 0u);
  EXPECT_TRUE(kept.hold_if_spare(30));
  kept.keep();
  // Beside the 30 kept, the 20 spare could still be reclaimed.
  EXPECT_TRUE(meter.affords_keeping(0, 70));
  EXPECT_FALSE(meter.affords_keeping(0, 71));
  EXPECT_TRUE(lesser.hold_if_spare(30));  // 50 spare: the kept 30 count no more
  EXPECT_FALSE(kept.spare_again());       // 80 would pass half the limit
  lesser.hold(0);
  EXPECT_TRUE(kept.spare_again());
  EXPECT_EQ(meter.used(WorkMeter::kMemory), 50u);
}

}  // namespace
}  // namespace tesk
