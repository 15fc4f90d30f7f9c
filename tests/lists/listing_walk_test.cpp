#include "lists/listing_walk.h"

#include <gtest/gtest.h>

namespace {

using Entries = std::vector<std::string>;

struct WalkCase {
    const char* listing;
    Entries walked;  // every entry the walk hands out
    Entries shown;   // the entries a view shows
};

class ListingWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ListingWalkTest, WalksAndShows) {
    const WalkCase& c = GetParam();
    EXPECT_EQ(WalkListing(c.listing), c.walked);
    EXPECT_EQ(ShownEntries(c.listing), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Listings, ListingWalkTest,
    ::testing::Values(WalkCase{"one.mid:two.wav:six.mp3",
                               {"one.mid", "two.wav", "six.mp3"},
                               {"one.mid", "two.wav", "six.mp3"}},
                      WalkCase{"single.jpg", {"single.jpg"}, {"single.jpg"}},
                      // Two adjacent colons end the listing; what follows is not shown.
                      WalkCase{"a.jpg:b.jpg::c.jpg:d.jpg", {"a.jpg", "b.jpg"}, {"a.jpg", "b.jpg"}},
                      WalkCase{"", {""}, {}}, WalkCase{"a.jpg:", {"a.jpg", ""}, {"a.jpg"}},
                      // The first entry is always handed out, even when empty.
                      WalkCase{":a.jpg", {"", "a.jpg"}, {"a.jpg"}}, WalkCase{"::a.jpg", {""}, {}}));

TEST(ListingWalk, KeepsLongNamesWhole) {
    std::string longName(200, 'x');
    longName += ".jpg";
    EXPECT_EQ(WalkListing("a.jpg:" + longName + ":b.jpg"), (Entries{"a.jpg", longName, "b.jpg"}));
}

TEST(ListingWalk, KeepsEightBitNames) {
    EXPECT_EQ(WalkListing("caf\xe9.mp3:\xff.wav"), (Entries{"caf\xe9.mp3", "\xff.wav"}));
}

}  // namespace
