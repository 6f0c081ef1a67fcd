// The ordered pointer set of the element lists and screen queues: the order
// it keeps through removals, moves, squeezes and sorts (checked against a
// plain vector over long random runs), and walks that change it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "data/COrderedSet.h"

namespace {

// Only each item's address and key matter here; the key is what the sort tests order by.
struct Item {
  int key = 0;
};

// The pointers point into the caller's vector, so that vector must not grow or be reassigned while
// they are in use, or they dangle.
std::vector<Item*> Pool(std::vector<Item>& items) {
  std::vector<Item*> pointers;
  for (Item& item : items) pointers.push_back(&item);
  return pointers;
}

TEST(OrderedSet, KeepsInsertionOrderAndRefusesDuplicatesAndNull) {
  std::vector<Item> items(4);
  auto p = Pool(items);
  COrderedSet<Item> set;
  EXPECT_TRUE(set.Append(p[0]));
  EXPECT_TRUE(set.Append(p[1]));
  EXPECT_TRUE(set.Append(p[2]));
  EXPECT_FALSE(set.Append(p[0])) << "already listed: stays where it is";
  EXPECT_FALSE(set.Append(nullptr));
  EXPECT_EQ(set.Items(), (std::vector<Item*>{p[0], p[1], p[2]}));
  EXPECT_TRUE(set.Remove(p[1]));
  EXPECT_FALSE(set.Remove(p[1]));
  EXPECT_FALSE(set.Remove(p[3]));
  // Trace: {p0, p1, p2}, remove p1 gives {p0, p2}, and moving p0 to the back gives {p2, p0}.
  EXPECT_TRUE(set.MoveToBack(p[0]));
  EXPECT_FALSE(set.MoveToBack(p[3])) << "a move never adds";
  EXPECT_EQ(set.Items(), (std::vector<Item*>{p[2], p[0]}));
  EXPECT_EQ(set.Back(), p[0]);
  EXPECT_EQ(set.Size(), 2u);
  EXPECT_TRUE(set.Contains(p[2]));
  EXPECT_FALSE(set.Contains(p[1]));
}

// Keys 0 to 6 repeat across 300 items, so many entries compare equal and a sort that lost their
// order would show. The fixed seed makes each run take the same steps. Per step: 4 in 10 append, 4
// in 10 remove, 1 in 10 move, and the last 1 in 10 sorts only 1 time in 20.
TEST(OrderedSet, MatchesAPlainListOverLongRandomRuns) {
  std::vector<Item> items(300);
  for (size_t i = 0; i < items.size(); ++i) items[i].key = static_cast<int>(i % 7);
  auto p = Pool(items);
  std::mt19937 random(1234);
  COrderedSet<Item> set;
  std::vector<Item*> model;
  auto less = [](Item* a, Item* b) { return a->key < b->key; };
  std::vector<std::pair<int, Item*>> scratch;
  for (int step = 0; step < 50000; ++step) {
    Item* item = p[random() % p.size()];
    // Looked up before the operation, this is the model's answer for whether the item is listed,
    // and so the return value each call must give.
    const auto at = std::find(model.begin(), model.end(), item);
    switch (random() % 10) {
      case 0: case 1: case 2: case 3:
        EXPECT_EQ(set.Append(item), at == model.end());
        if (at == model.end()) model.push_back(item);
        break;
      case 4: case 5: case 6: case 7:
        EXPECT_EQ(set.Remove(item), at != model.end());
        if (at != model.end()) model.erase(at);
        break;
      case 8:
        EXPECT_EQ(set.MoveToBack(item), at != model.end());
        if (at != model.end()) {
          model.erase(at);
          model.push_back(item);
        }
        break;
      default:
        if (random() % 20 == 0) {
          // The same scratch vector is passed to every sort. std::stable_sort with the same key
          // order is the reference the set must match.
          set.StableSortByKey(scratch, [](Item* item) { return item->key; }, std::less<int>());
          std::stable_sort(model.begin(), model.end(), less);
        }
        break;
    }
    ASSERT_EQ(set.Size(), model.size()) << "step " << step;
    // Size is checked every step, the whole order only every 97 steps and once at the end.
    if (step % 97 == 0) {
      ASSERT_EQ(set.Items(), model) << "step " << step;
    }
  }
  EXPECT_EQ(set.Items(), model);
  EXPECT_EQ(set.Back(), model.empty() ? nullptr : model.back());
}

// Trace: visiting p0 removes p0 and p1 and appends p90, visiting p2 removes p2 and p3, and so on.
// The walk sees the 40 even indices 0 to 78, then reaches the appended p90, which removes itself.
TEST(OrderedSet, AWalkSkipsWhatItRemovesAndReachesWhatItAppends) {
  std::vector<Item> items(100);
  auto p = Pool(items);
  COrderedSet<Item> set;
  for (int i = 0; i < 80; ++i) set.Append(p[i]);
  std::vector<Item*> visited;
  set.ForEach([&](Item* item) {
    visited.push_back(item);
    // The items sit contiguously in one vector, so the pointer difference is the item's index.
    const size_t i = static_cast<size_t>(item - &items[0]);
    set.Remove(item);                        // the current one
    if (i + 1 < 80) set.Remove(p[i + 1]);    // and the next, which is skipped
    if (i == 0) set.Append(p[90]);           // reached at the end
    if (i == 90) set.Remove(p[90]);
  });
  std::vector<Item*> expected;
  for (int i = 0; i < 80; i += 2) expected.push_back(p[i]);
  expected.push_back(p[90]);
  EXPECT_EQ(visited, expected);
  EXPECT_TRUE(set.Empty());
  EXPECT_TRUE(set.Items().empty());
  // Usable again after the squeeze the walk left for its end.
  set.Append(p[5]);
  set.Append(p[3]);
  EXPECT_EQ(set.Items(), (std::vector<Item*>{p[5], p[3]}));
}

// Keys run 0,1,2,0,1,2,0,1,2,0, so key 1 is at indices 1, 4 and 7, and the last match from the
// back is p[7].
TEST(OrderedSet, FindFromBackAnswersTheLastMatchAndSurvivesRemovals) {
  std::vector<Item> items(10);
  for (int i = 0; i < 10; ++i) items[i].key = i % 3;
  auto p = Pool(items);
  COrderedSet<Item> set;
  for (Item* item : p) set.Append(item);
  Item* found = set.FindFromBack<Item>([](Item* item) { return item->key == 1 ? item : nullptr; });
  EXPECT_EQ(found, p[7]);
  // The first call removes p9 and p8; later calls' removals find nothing and change nothing. The
  // walk still reaches p3, and 10 minus 2 leaves 8.
  found = set.FindFromBack<Item>([&](Item* item) -> Item* {
    set.Remove(p[9]);
    set.Remove(p[8]);
    return item == p[3] ? item : nullptr;
  });
  EXPECT_EQ(found, p[3]);
  EXPECT_EQ(set.Size(), 8u);
}

// After p3 (key 0) is removed, the keys sorted from largest give key 2: p0, p2, p5, then key 1:
// p1, p4, each group in its earlier order.
TEST(OrderedSet, AStableSortKeepsTheOrderOfEqualEntries) {
  std::vector<Item> items(6);
  const int keys[] = {2, 1, 2, 0, 1, 2};
  for (int i = 0; i < 6; ++i) items[i].key = keys[i];
  auto p = Pool(items);
  COrderedSet<Item> set;
  for (Item* item : p) set.Append(item);
  set.Remove(p[3]);
  std::vector<std::pair<int, Item*>> scratch;
  set.StableSortByKey(scratch, [](Item* item) { return item->key; }, std::greater<int>());
  EXPECT_EQ(set.Items(), (std::vector<Item*>{p[0], p[2], p[5], p[1], p[4]}));
  // Positions after the sort are right for the removals that follow.
  set.Remove(p[2]);
  set.Remove(p[1]);
  EXPECT_EQ(set.Items(), (std::vector<Item*>{p[0], p[5], p[4]}));
}

}  // namespace
