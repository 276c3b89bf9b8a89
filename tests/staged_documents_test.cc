// Tests of the staged-document store: order of first staging under
// upserts and removals, texts that outlive the caller's, large documents,
// and the compaction of replaced records checked against a plain model.
#include "staged_documents.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace tesk {
namespace {

struct Doc {
  std::string reference;
  std::vector<std::string> texts;
  double boost;
  friend bool operator==(const Doc&, const Doc&) = default;
};

std::vector<Doc> dump(const StagedDocuments& store) {
  std::vector<Doc> out;
  store.for_each(
      [&out](std::string_view reference, std::span<const std::string_view> texts, double boost) {
        Doc d{std::string(reference), {}, boost};
        for (std::string_view t : texts) d.texts.emplace_back(t);
        out.push_back(std::move(d));
      });
  return out;
}

void stage(StagedDocuments& store, const Doc& d) {
  std::vector<std::string_view> views(d.texts.begin(), d.texts.end());
  store.stage(d.reference, views, d.boost);
}

TEST(StagedDocumentsTest, UpsertsKeepTheirPlaceAndRemovalsRequeue) {
  StagedDocuments store;
  stage(store, {"b", {"one", ""}, 1.0});
  stage(store, {"a", {"two"}, 2.0});
  stage(store, {"c", {}, 0.5});
  stage(store, {"b", {"three", "x"}, 3.0});  // replaced in place
  EXPECT_TRUE(store.remove("a"));
  EXPECT_FALSE(store.remove("a"));
  EXPECT_FALSE(store.remove("zz"));
  stage(store, {"a", {"four"}, 4.0});  // staged anew: last
  std::vector<Doc> expected = {{"b", {"three", "x"}, 3.0}, {"c", {}, 0.5}, {"a", {"four"}, 4.0}};
  EXPECT_EQ(dump(store), expected);
  EXPECT_EQ(store.size(), 3u);
  store.clear();
  EXPECT_TRUE(store.empty());
  EXPECT_TRUE(dump(store).empty());
}

TEST(StagedDocumentsTest, CopiesTextsIncludingLargeOnes) {
  StagedDocuments store;
  std::string big(3 << 20, 'q');  // above a block
  std::string small = "tiny";
  stage(store, {"r1", {small, big}, 1.0});
  stage(store, {"r2", {small}, 1.0});
  std::vector<Doc> expected = {{"r1", {small, big}, 1.0}, {"r2", {small}, 1.0}};
  big.assign(big.size(), 'z');
  small = "gone";
  EXPECT_EQ(dump(store), expected);
}

// Many upserts and removals of few references: the store drops replaced
// records as it goes and still matches a plain model.
TEST(StagedDocumentsTest, MatchesAModelThroughCompaction) {
  StagedDocuments store;
  std::vector<std::string> order;  // live references, first staging order
  std::map<std::string, Doc> live;
  std::mt19937 rng(19);
  for (int step = 0; step < 20000; ++step) {
    std::string reference = "ref" + std::to_string(rng() % 50);
    if (rng() % 4 == 0) {
      bool known = live.erase(reference) > 0;
      if (known) std::erase(order, reference);
      EXPECT_EQ(store.remove(reference), known);
      continue;
    }
    Doc d{reference,
          {std::string(rng() % 2000, 'a' + static_cast<char>(step % 26)), "t"},
          static_cast<double>(step)};
    if (!live.count(reference)) order.push_back(reference);
    live[reference] = d;
    stage(store, d);
  }
  std::vector<Doc> expected;
  for (const std::string& r : order) expected.push_back(live[r]);
  EXPECT_EQ(dump(store), expected);
  EXPECT_LT(store.memory_bytes(), size_t{16} << 20);
}

}  // namespace
}  // namespace tesk
