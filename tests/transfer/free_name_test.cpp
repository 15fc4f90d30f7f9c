// The name "Keep both" gives a file beside one of the same name: the first "Name (n).ext" free.
#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <vector>

#include "transfer/drag_source.h"

namespace {

struct FreeNameCase {
    const char* name;
    std::vector<const char*> taken;
    const char* free;
};

class FreeNameTest : public ::testing::TestWithParam<FreeNameCase> {};

TEST_P(FreeNameTest, IsTheFirstNumberedNameNotTaken) {
    const FreeNameCase& c = GetParam();
    QSet<QString> taken;
    for (const char* name : c.taken) taken.insert(QString::fromLatin1(name));
    const qsizetype before = taken.size();
    const QString free = UniqueLocalName(QString::fromLatin1(c.name), &taken);
    EXPECT_EQ(free.toLatin1().toStdString(), c.free);
    // Taken from now on, so that the batch's next file gets another.
    EXPECT_TRUE(taken.contains(free));
    EXPECT_EQ(taken.size(), before + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeNameTest,
    ::testing::Values(FreeNameCase{"Night.jpg", {}, "Night.jpg"},
                      FreeNameCase{"Night.jpg", {"Other.jpg"}, "Night.jpg"},
                      FreeNameCase{"Night.jpg", {"Night.jpg"}, "Night (2).jpg"},
                      FreeNameCase{"Night.jpg", {"Night.jpg", "Night (2).jpg"}, "Night (3).jpg"},
                      // A gap is filled: the first free number, not one past the highest.
                      FreeNameCase{"Night.jpg", {"Night.jpg", "Night (3).jpg"}, "Night (2).jpg"},
                      // Only the last extension moves behind the number.
                      FreeNameCase{"song.tar.mid", {"song.tar.mid"}, "song.tar (2).mid"},
                      FreeNameCase{"README", {"README"}, "README (2)"},
                      // A leading dot is no extension.
                      FreeNameCase{".tone", {".tone"}, ".tone (2)"},
                      // Bytes beyond ASCII, as phone names are held, come back as they were.
                      FreeNameCase{"M\xFCll.mid", {"M\xFCll.mid"}, "M\xFCll (2).mid"}));

}  // namespace
