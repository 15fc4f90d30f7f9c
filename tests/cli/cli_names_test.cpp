// How zorvak-cli shows, stores and matches the phone's names, and draws its progress line.
#include <gtest/gtest.h>

#include "cli/names.h"
#include "cli/progress.h"

namespace {

// Folder names match whatever their case, and a singular form such as "Image" or "video" finds its
// plural folder. A prefix ("Jav"), an extra letter ("Audioss"), the empty string and a name that
// is not a folder give no folder.
TEST(CliNames, FoldersAndTheirAliases) {
    struct Case {
        const char* argument;
        const char* folder;  // null: unknown
    } cases[] = {
        {"Audios", "Audios"}, {"audios", "Audios"}, {"AUDIO", "Audios"}, {"Image", "Images"},
        {"video", "Videos"},  {"Videos", "Videos"}, {"java", "Java"},    {"Jav", nullptr},
        {"Audioss", nullptr}, {"", nullptr},        {"Custom", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        std::optional<std::string> folder = cli::PhoneFolder(c.argument);
        // Asserted before the dereference below, so an empty optional is never read.
        ASSERT_EQ(folder.has_value(), c.folder != nullptr);
        if (c.folder) {
            EXPECT_EQ(*folder, c.folder);
        }
    }
}

// Control bytes become C-style escapes or \xNN, with DEL 0x7f and 0x85 included. A backslash is
// doubled so that an escape cannot be mistaken for a real one. The byte 0xFC, which is not valid
// UTF-8 on its own, comes out as its two-byte UTF-8 character.
TEST(CliNames, DisplayEscapesControlCharactersOnOneLine) {
    struct Case {
        std::string phone, shown;
    } cases[] = {
        {"plain.mid", "plain.mid"},
        {"two\nlines", "two\\nlines"},
        {"\x1b]0;title\a", "\\x1b]0;title\\a"},
        {"cr\rtab\tbs\b", "cr\\rtab\\tbs\\b"},
        {"back\\slash", "back\\\\slash"},
        {"del\x7f", "del\\x7f"},
        {"c1\x85", "c1\\x85"},
        {"M\xFCll.mid", "M\xC3\xBCll.mid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(cli::DisplayName(c.phone), c.shown);
        EXPECT_EQ(cli::DisplayName(c.phone).find('\n'), std::string::npos);
    }
    // ExactName converts the same byte to UTF-8 but keeps the newline raw. DisplayText leaves text
    // that is already UTF-8 as it is and escapes only the control character.
    EXPECT_EQ(cli::ExactName("a\nb\xFC"), "a\nb\xC3\xBC");
    EXPECT_EQ(cli::DisplayText("Caf\xC3\xA9\n"), "Caf\xC3\xA9\\n");
}

// Matching is case-sensitive, so "[ab]*" skips "Beep.wav", and "*" also crosses "/", so "*.mid"
// takes "sub/B.mid". A backslash makes a bracket literal, results keep the order of names, and no
// match gives an empty list.
TEST(CliNames, PatternsMatchThePhonesNames) {
    std::vector<std::string> names = {"Beep.wav", "Bell.mid", "a.mid", "[x].mid", "sub/B.mid"};
    struct Case {
        const char* pattern;
        std::vector<std::string> matching;
    } cases[] = {
        {"B*", {"Beep.wav", "Bell.mid"}},
        {"*.mid", {"Bell.mid", "a.mid", "[x].mid", "sub/B.mid"}},
        {"?.mid", {"a.mid"}},
        {"[ab]*", {"a.mid"}},
        {"\\[x\\].mid", {"[x].mid"}},
        {"z*", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(cli::MatchingNames(c.pattern, names), c.matching);
    }
    // IsPattern tells glob characters from a plain name; LastComponent keeps what follows the last
    // '/', or the whole name when there is none.
    EXPECT_TRUE(cli::IsPattern("a*"));
    EXPECT_TRUE(cli::IsPattern("[ab]"));
    EXPECT_FALSE(cli::IsPattern("plain.mid"));
    EXPECT_EQ(cli::LastComponent("Thumbnails/a.jpg"), "a.jpg");
    EXPECT_EQ(cli::LastComponent("a.jpg"), "a.jpg");
}

// Sizes count 1024 bytes to the KB. 4096 of 8192 B in 4 s is 1024 B/s, so the 4096 B left take 4
// s, shown as "0:04". 2 MiB left at 1024 B/s is 2048 s, shown as "34:08". 16776256 B left at 960
// B/s is about 17475 s, which needs hours: "4:51:15". With no time passed there is no rate, and
// the time left is "--:--".
TEST(CliProgress, LineShowsDoneTotalRateAndTimeLeft) {
    struct Case {
        uint64_t done, total;
        double seconds;
        const char* text;
    } cases[] = {
        {0, 8192, 0, "x.mid  0 B of 8.0 KB  --:-- left"},
        {4096, 8192, 4, "x.mid  4.0 KB of 8.0 KB  1.0 KB/s  0:04 left"},
        {8192, 8192, 8, "x.mid  8.0 KB of 8.0 KB  1.0 KB/s  0:00 left"},
        {1 << 20, 3 << 20, 1024, "x.mid  1.0 MB of 3.0 MB  1.0 KB/s  34:08 left"},
        {960, 1 << 20 << 4, 1, "x.mid  960 B of 16.0 MB  960 B/s  4:51:15 left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cli::ProgressText("x.mid", c.done, c.total, c.seconds), c.text);
    }
}

// BatchState is built positionally. In the third case, 1000 B/s over this file's 1000 B left plus
// three files counted at 2000 B each makes 7000 B, which is 7 s, shown as "0:07". A lone file gets
// neither a place nor a total.
TEST(CliProgress, ABatchShowsItsPlaceAndTheTimeLeftForAllItsFiles) {
    struct Case {
        cli::BatchState batch;
        uint64_t done, total;
        const char* place;
        const char* left;
    } cases[] = {
        {{1, 0, 0, 0, 5}, 100, 200, "", ""},  // one file: nothing more to say
        {{4, 0, 0, 0, 0}, 0, 1000, "1 of 4", "all --:-- left"},
        // 1000 B/s; the three not begun count at this one's size.
        {{4, 0, 0, 0, 1}, 1000, 2000, "1 of 4", "all 0:07 left"},
        // Two moved (3000 B) and this one's 1000 B: the one left counts at their mean.
        {{4, 2, 2, 3000, 3}, 0, 1000, "3 of 4", "all 0:02 left"},
        {{4, 3, 2, 3000, 4}, 1000, 1000, "4 of 4", "all 0:00 left"},
        // A failed or skipped file moves nothing but is over all the same.
        {{3, 2, 0, 0, 2}, 500, 1000, "3 of 3", "all 0:02 left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        EXPECT_EQ(cli::BatchPlace(c.batch), c.place);
        EXPECT_EQ(cli::BatchTimeLeft(c.batch, c.done, c.total), c.left);
    }
}

// 40000 B divided by 1024 is 39.06, shown as "39.1 KB"; 2.2 s shows as "0:02" and 61 s as "1:01".
// One file takes the singular, "skipped" appears only when it is not zero, and "failed" always
// appears.
TEST(CliProgress, SummarySaysFilesBytesTimeAndFailures) {
    EXPECT_EQ(cli::SummaryText(3, 40000, 2.2, 0, 0), "3 files, 39.1 KB in 0:02, 0 failed");
    EXPECT_EQ(cli::SummaryText(1, 8, 61, 2, 1), "1 file, 8 B in 1:01, 2 skipped, 1 failed");
    EXPECT_EQ(cli::SummaryText(0, 0, 0, 0, 4), "0 files, 0 B in 0:00, 4 failed");
}

}  // namespace
