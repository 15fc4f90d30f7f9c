/*
 * Tests FetchOrder, which hands out each of count item indexes once through Next, preferring the
 * range last given to ShowFirst, otherwise going in list order, and returning -1 once all are out.
 * Parameterised cases replay steps of showing and taking. A second test calls ShowFirst from
 * another thread while Next drains the list.
 */
#include "lists/fetch_order.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace {

// One step: show first..last (when first >= -1), then take takes items.
struct Step {
    // The range first..last is inclusive; kNoShow in first skips ShowFirst, so items are taken
    // without a scroll.
    int first, last, takes;
};

struct OrderCase {
    const char* what;
    int count;
    std::vector<Step> steps;
    std::vector<int> handedOut;  // every item Next gave, in order, until it gave -1
};

class FetchOrderTest : public ::testing::TestWithParam<OrderCase> {};

// This is -2 rather than -1 because the Step comment allows first to be -1.
constexpr int kNoShow = -2;

TEST_P(FetchOrderTest, HandsOutOnScreenFirstAndEachOnce) {
    const OrderCase& c = GetParam();
    FetchOrder order(c.count);
    std::vector<int> got;
    for (const Step& step : c.steps) {
        if (step.first != kNoShow) order.ShowFirst(step.first, step.last);
        for (int k = 0; k < step.takes; ++k) got.push_back(order.Next());
    }
    // Whatever the steps left is drained here, so handedOut holds the whole order.
    for (int item = order.Next(); item >= 0; item = order.Next()) got.push_back(item);
    EXPECT_EQ(got, c.handedOut) << c.what;
    // Next keeps returning -1 once every item is out.
    EXPECT_EQ(order.Next(), -1) << c.what;
}

// In "the newest range wins", item 3 of the older range falls back to list order once 6..7 is
// shown. An empty range (first > last) or a range past the end reorders items but never adds any.
INSTANTIATE_TEST_SUITE_P(
    Scrolls, FetchOrderTest,
    ::testing::Values(
        OrderCase{"nothing on screen: list order", 4, {}, {0, 1, 2, 3}},
        OrderCase{"the end on screen first", 6, {{4, 5, 0}}, {4, 5, 0, 1, 2, 3}},
        OrderCase{
            "one fetched before the scroll", 6, {{kNoShow, 0, 1}, {4, 5, 0}}, {0, 4, 5, 1, 2, 3}},
        OrderCase{"the newest range wins", 8, {{2, 3, 1}, {6, 7, 0}}, {2, 6, 7, 0, 1, 3, 4, 5}},
        OrderCase{"back to a range already fetched", 6, {{4, 5, 2}, {0, 1, 0}}, {4, 5, 0, 1, 2, 3}},
        OrderCase{
            "overlapping ranges ask nothing twice", 6, {{1, 3, 2}, {2, 4, 0}}, {1, 2, 3, 4, 0, 5}},
        OrderCase{"a range past the end is cut", 3, {{1, 99, 0}}, {1, 2, 0}},
        OrderCase{"an empty range changes nothing", 3, {{2, 1, 0}}, {0, 1, 2}},
        OrderCase{"an empty list", 0, {{0, 5, 0}}, {}}));

// Scrolled back and forth faster than items are taken, from another thread: every item comes
// exactly once.
TEST(FetchOrderThreads, ScrollingWhileTakingLosesAndRepeatsNothing) {
    constexpr int kCount = 2000;
    FetchOrder order(kCount);
    std::thread scroller([&order] {
        // The fixed seed repeats the same scroll sequence on every run.
        std::mt19937 random(21);
        std::uniform_int_distribution<int> top(0, kCount - 1);
        for (int k = 0; k < 20000; ++k) {
            int first = top(random);
            // Near the end, first + 30 runs past kCount − 1, which exercises the cutting of ranges
            // past the end.
            order.ShowFirst(first, first + 30);
        }
    });
    std::vector<int> seen(kCount, 0);
    for (int item = order.Next(); item >= 0; item = order.Next()) ++seen[item];
    scroller.join();
    // Counting rather than recording the order shows any lost item as 0 and any repeated one as 2.
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(seen[i], 1) << i;
}

}  // namespace
