// The simulator's view of the wire: splitting the stream into requests, and escaping.

#include "sim/wire.h"

#include <gtest/gtest.h>

namespace {

using sim::Bytes;

TEST(RequestSplitterTest, CutsAtCommandsAndPacketsAsTheyArrive) {
    sim::RequestSplitter splitter;
    Bytes at = {'A', 'T', '+', 'C', 'G', 'S', 'N', '\r', '\n', 0};
    Bytes packet = {0x83, 0x00, 0x08, 0x70, 0x00, 0x05, 0xFF, 0x7E};
    Bytes stream = at;
    stream.insert(stream.end(), packet.begin(), packet.end());
    splitter.Feed(stream.data(), 5);
    EXPECT_FALSE(splitter.Next());
    splitter.Feed(stream.data() + 5, 7);  // the rest of the command and two packet bytes
    EXPECT_EQ(splitter.Next(), at);
    EXPECT_FALSE(splitter.Next());
    splitter.Feed(stream.data() + 12, stream.size() - 12);
    EXPECT_EQ(splitter.Next(), packet);
    EXPECT_TRUE(splitter.Idle());
}

TEST(EscapeTest, FittingNeverSplitsAPair) {
    Bytes source = {0x41, 0x7D, 0x7E, 0xFF, 0x42};
    Bytes out;
    EXPECT_EQ(sim::AppendEscapedFitting(out, source.data(), source.size(), 4), 2u);
    EXPECT_EQ(out, (Bytes{0x41, 0x7D, 0x5D}));
    out.clear();
    EXPECT_EQ(sim::AppendEscapedFitting(out, source.data(), source.size(), 100), 5u);
    EXPECT_EQ(out, (Bytes{0x41, 0x7D, 0x5D, 0x7D, 0x5E, 0x7D, 0xDF, 0x42}));
    Bytes back;
    sim::AppendUnescaped(back, out.data(), out.size());
    EXPECT_EQ(back, source);
}

TEST(FieldReaderTest, ReadsEscapedNumbersAndRawNames) {
    Bytes frame = {0x7D, 0xDF, 0x7D, 0x5E, 0x05, 'A', '}', 'b', 'c', 0x00};
    sim::FieldReader reader(frame.data(), frame.size());
    EXPECT_EQ(reader.EscapedLe(2), 0x7EFFu);
    EXPECT_EQ(reader.Name(), "A}bc");  // names go unescaped, even a 0x7D in them
    EXPECT_FALSE(reader.Escaped());
}

}  // namespace
