// The file list's views and its background loaders against zorvak-phonesim.
#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

#include "../app/phone_sim_fixture.h"
#include "empty_scans_jpeg.h"
#include "link/connection.h"
#include "link/default_link_functions.h"
#include "lists/category_list.h"
#include "lists/file_icons.h"
#include "lists/file_list.h"
#include "lists/image_library.h"
#include "lists/phone_picture.h"
#include "lists/picture_decoder.h"
#include "phone/custom_tones.h"
#include "platform/named_mutex.h"
#include "session/phone_session.h"

namespace {

constexpr int kWait = 20000;
const QStringList kPaced = {"--baud", "115200"};

QByteArray Descriptor(const char* name) {
    return QByteArray("MIDlet-Version: 1.0\r\nMIDlet-Name: ") + name +
           "\r\nMIDlet-Vendor: Test\r\n";
}

// The phone of these tests. Listings come sorted by name.
QList<StoreFile> SmallPhone() {
    return {
        {"Audios/one.mid", "MThd"},
        {"Audios/six.mp3", "ID3"},
        {"Audios/song.MID", "MThd"},
        {"Audios/tone.midi", "MThd"},
        {"Audios/two.wav", "RIFF"},
        {"Audios/x.mp3.bak", "x"},
        {"Images/a.jpg", MakeJpeg(320, 240, Qt::red)},
        {"Images/b.jpg", MakeJpeg(320, 240, Qt::green)},
        {"Images/broken.jpg", MakeJpeg(320, 240, Qt::blue)},
        {"Images/nothumb.jpg", MakeJpeg(320, 240, Qt::gray)},
        {"Images/Thumbnails/a.jpg.jpg", MakeJpeg(40, 30, Qt::red)},
        {"Images/Thumbnails/b.jpg.jpg", MakeJpeg(80, 60, Qt::green)},
        {"Images/Thumbnails/broken.jpg.jpg", "not a picture at all"},
        {"Videos/clip.3gp", "3gp"},
        {"Videos/other.3gp", "3gp"},
        {"Videos/Thumbnails/clip.3gp.jpg", MakeJpeg(50, 50, Qt::yellow)},
        {"Java/01.jad", Descriptor("Snake")},
        {"Java/01.jar", "PK"},
        {"Java/03.jad", Descriptor("Tetris Deluxe")},
        {"Java/03.jar", "PK"},
        {"Java/contentInfo", "x"},
        {"Java/pushlist", "x"},
    };
}

QList<StoreFile> ManyPictures(int count) {
    QList<StoreFile> files;
    for (int i = 0; i < count; ++i) {
        QString name = QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        files.append(StoreFile{"Images/" + name, "jpg"});
        files.append(StoreFile{"Images/Thumbnails/" + name + ".jpg", MakeJpeg(50, 50, Qt::cyan)});
    }
    files.append(StoreFile{"Videos/v.3gp", "3gp"});
    files.append(StoreFile{"Videos/Thumbnails/v.3gp.jpg", MakeJpeg(50, 50, Qt::magenta)});
    return files;
}

// Pictures told apart by their thumbnails' widths: item i's is 8 + i pixels wide.
QList<StoreFile> PicturesByWidth(int count) {
    QList<StoreFile> files;
    for (int i = 0; i < count; ++i) {
        QString name = QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        files.append(StoreFile{"Images/" + name, "jpg"});
        files.append(StoreFile{"Images/Thumbnails/" + name + ".jpg", MakeJpeg(8 + i, 8, Qt::cyan)});
    }
    return files;
}

// The items whose cells the list shows now, in list order.
QList<int> ItemsOnScreen(const CFileListCtrl& list) {
    QList<int> shown;
    for (int i = 0; i < list.count(); ++i) {
        if (list.visualItemRect(list.item(i)).intersects(list.viewport()->rect())) shown << i;
    }
    return shown;
}

// Decodes as the window does and notes, in order, which item each thumbnail was; holds the
// first decode until Open, so that a test can scroll while the first request is under way.
class RecordingDecode {
  public:
    PictureDecoder::DecodeFunction Function() {
        return [this](const uint8_t* bytes, size_t count, QSize fitInto,
                      const DecodeAbandoned& abandoned) {
            std::unique_lock<std::mutex> held(m_mutex);
            m_items << DecodePhonePicture(bytes, count).width() - 8;
            if (m_items.size() == 1) {
                m_changed.notify_all();
                // Bounded only so that a fault fails the test instead of hanging it.
                m_changed.wait_for(held, std::chrono::seconds(30), [this] { return m_open; });
            }
            held.unlock();
            return DecodePhonePicture(bytes, count, fitInto, abandoned);
        };
    }
    bool Entered() {
        std::lock_guard<std::mutex> held(m_mutex);
        return !m_items.isEmpty();
    }
    void Open() {
        std::lock_guard<std::mutex> held(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    QList<int> Items() {
        std::lock_guard<std::mutex> held(m_mutex);
        return m_items;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    QList<int> m_items;
};

int ThumbnailsShown(const CFileListCtrl& list) {
    int shown = 0;
    for (int i = 0; i < list.count(); ++i) shown += list.ItemImage(i) > list.VideoIcon();
    return shown;
}

}  // namespace

class FileListGuiTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> m_store;
    PhoneSim m_sim;
    std::unique_ptr<PhoneSession> m_session;
    std::unique_ptr<CFileListCtrl> m_list;

    // Serves files and connects; false (the test skips) when the simulator is missing.
    // A line paced to a baud rate keeps a loader busy long enough to be interrupted.
    bool Connect(const QList<StoreFile>& files, const QStringList& options = {},
                 PictureDecoder::DecodeFunction decode = DecodePhonePicture) {
        if (PhoneSim::Binary().isEmpty()) return false;
        m_store = std::make_unique<QTemporaryDir>();
        if (!WriteStore(m_store->path(), files)) return false;
        QString error;
        if (!m_sim.Start(QStringList{"--store", m_store->path()} + options, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        QByteArray port = m_sim.Port().toUtf8();
        m_session = std::make_unique<PhoneSession>();
        if (m_session->Link().Connect(port.toStdString()).code != kConnected) return false;
        m_list = std::make_unique<CFileListCtrl>(nullptr, std::move(decode));
        m_list->InitFileList(*m_session);
        return true;
    }

  private slots:
    void initTestCase() { QVERIFY(InitImageLibrary()); }
    void cleanup() {
        m_list.reset();     // stops its loader
        m_session.reset();  // lets the phone go, with the thumbnails fetched
        m_sim.Stop();
    }

    void picturesDecodeUprightThroughDevIL() {
        for (int id : {130, 131, 132, 133, 134, 136, 148, 149, 150, 151, 152, 154}) {
            QImage decoded = LoadPngResource(id);
            QImage reference(QStringLiteral(":/pictures/%1.png").arg(id));
            QVERIFY2(!decoded.isNull(), qPrintable(QString::number(id)));
            QCOMPARE(decoded, reference.convertToFormat(QImage::Format_ARGB32));
        }
        QImage icon = LoadPngResource(128);  // transparent corners stay transparent
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    }

    void thumbnailsDecodeByTheirContent() {
        QByteArray jpeg = MakeJpeg(30, 20, Qt::blue);
        QImage decoded = DecodePhonePicture(reinterpret_cast<const uint8_t*>(jpeg.constData()),
                                            static_cast<size_t>(jpeg.size()));
        QCOMPARE(decoded.size(), QSize(30, 20));
        QVERIFY(qBlue(decoded.pixel(15, 10)) > 200 && qRed(decoded.pixel(15, 10)) < 60);
        QByteArray junk("not a picture at all");
        QVERIFY(DecodePhonePicture(reinterpret_cast<const uint8_t*>(junk.constData()),
                                   static_cast<size_t>(junk.size()))
                    .isNull());
        QVERIFY(DecodePhonePicture(nullptr, 0).isNull());
    }

    void listsTakeTheirColoursFromThePalette() {
        // A dark theme: the lists draw on its background with its text, nothing forced white.
        QPalette saved = QApplication::palette();
        QPalette dark = saved;
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        QApplication::setPalette(dark);
        PhoneSession session;  // outlives the list that reaches the phone through it
        CFileListCtrl files;
        CCategoryListCtrl categories;
        for (QWidget* list : {static_cast<QWidget*>(&files), static_cast<QWidget*>(&categories)}) {
            QCOMPARE(list->palette().color(QPalette::Base), QColor(30, 30, 30));
            QCOMPARE(list->palette().color(QPalette::Text), QColor(230, 230, 230));
            // The selection still shows when the list has no focus.
            QCOMPARE(list->palette().color(QPalette::Inactive, QPalette::Highlight),
                     list->palette().color(QPalette::Active, QPalette::Highlight));
        }
        files.InitFileList(session);
        files.resize(500, 400);
        QImage shown = files.grab().toImage();
        QApplication::setPalette(saved);
        // The splash picture sits on the dark background: its corner shows the Base colour.
        QCOMPARE(QColor(shown.pixel(shown.width() - 3, shown.height() - 3)), QColor(30, 30, 30));
    }

    void audiosShowTheirIconsByName() {
        if (!Connect(SmallPhone())) QSKIP("zorvak-phonesim is not available");
        m_list->ShowCategory(Audios);
        const char* names[] = {"one.mid",   "six.mp3", "song.MID",
                               "tone.midi", "two.wav", "x.mp3.bak"};
        AudioIcon icons[] = {AudioIcon::Midi, AudioIcon::Mp3, AudioIcon::Sound,
                             AudioIcon::Midi, AudioIcon::Wav, AudioIcon::Sound};
        QCOMPARE(m_list->count(), 6);
        QCOMPARE(m_list->LargeImageList(), &m_list->AudioImages());
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(m_list->ItemText(i), QByteArray(names[i]));
            QCOMPARE(m_list->ItemImage(i), int(icons[i]));
        }
    }

    void selectionWalkVisitsSelectedItemsInOrder() {
        if (!Connect(SmallPhone())) QSKIP("zorvak-phonesim is not available");
        m_list->ShowCategory(Audios);
        QCOMPARE(m_list->FirstSelected(), 0);
        for (int row : {4, 1, 3}) m_list->item(row)->setSelected(true);
        QList<int> visited;
        for (int cursor = m_list->FirstSelected(); cursor != 0;) {
            visited << m_list->NextSelected(cursor);
        }
        QCOMPARE(visited, (QList<int>{1, 3, 4}));
    }

    void labelEditsAreNeverKept() {
        if (!Connect(SmallPhone())) QSKIP("zorvak-phonesim is not available");
        m_list->ShowCategory(Audios);
        QListWidgetItem* item = m_list->item(0);
        QVERIFY(!(item->flags() & Qt::ItemIsEditable));
        m_list->setCurrentItem(item);
        QTest::keyClick(m_list.get(), Qt::Key_F2);
        QTest::keyClicks(m_list.get(), "renamed");
        QTest::keyClick(m_list.get(), Qt::Key_Return);
        QCOMPARE(m_list->ItemText(0), QByteArray("one.mid"));
        m_list->ShowCategory(Audios);  // and the phone still has the old name
        QCOMPARE(m_list->ItemText(0), QByteArray("one.mid"));
    }

    void customTonesNeedNoListing() {
        if (!Connect(SmallPhone())) QSKIP("zorvak-phonesim is not available");
        m_sim.Stop();  // the Custom view shows its rows even when the phone does not answer
        m_list->ShowCategory(Custom);
        QCOMPARE(m_list->count(), int(kCustomToneCount));
        for (int i = 0; i < m_list->count(); ++i) {
            QCOMPARE(m_list->ItemText(i), QByteArray(CustomToneTable()[i].displayName));
            AudioIcon icon = (i >= 8 && i <= 12) ? AudioIcon::Wav : AudioIcon::Midi;
            QCOMPARE(m_list->ItemImage(i), int(icon));
        }
    }

    void imagesGetTheirThumbnails() {
        if (!Connect(SmallPhone())) QSKIP("zorvak-phonesim is not available");
        QVERIFY(ShowAndWaitForLoader(*m_list, Images, kWait));
        QCOMPARE(m_list->count(), 4);
        QCOMPARE(m_list->LargeImageList(), &m_list->PictureImages());
        // a.jpg and b.jpg get thumbnails; an undecodable one and a missing one keep the icon.
        QCOMPARE(ThumbnailsShown(*m_list), 2);
        QVERIFY(m_list->ItemImage(0) > m_list->VideoIcon());
        QVERIFY(m_list->ItemImage(1) > m_list->VideoIcon());
        QCOMPARE(m_list->ItemImage(2), m_list->PictureIcon());
        QCOMPARE(m_list->ItemImage(3), m_list->PictureIcon());
        QCOMPARE(m_list->PictureImages().Count(), 4);
        // A thumbnail is fitted into the cell with its aspect kept: 40 x 30 sits centred.
        QImage cell = m_list->item(0)->icon().pixmap(QSize(50, 50)).toImage();
        QCOMPARE(cell.size(), QSize(50, 50));
        QCOMPARE(qAlpha(cell.pixel(2, 2)), 0);  // the list's own background shows there
        QVERIFY(qRed(cell.pixel(25, 25)) > 200 && qGreen(cell.pixel(25, 25)) < 60);
    }

    void hostileThumbnailsNeverHoldTheView() {
        // Thumbnails that once hung, crashed or exhausted the decoder; the good one still shows
        // and the next view opens at once.
        QByteArray huge = MakeJpeg(16, 16, Qt::gray);
        qsizetype frame = huge.indexOf("\xFF\xC0");
        QVERIFY(frame > 0);
        huge[frame + 5] = static_cast<char>(18760 >> 8);
        huge[frame + 6] = static_cast<char>(18760 & 0xFF);
        huge[frame + 7] = static_cast<char>(17490 >> 8);
        huge[frame + 8] = static_cast<char>(17490 & 0xFF);
        QList<StoreFile> files = {
            {"Audios/one.mid", "MThd"},
            {"Images/a.jpg", "jpg"},
            {"Images/b.jpg", "jpg"},
            {"Images/c.jpg", "jpg"},
            {"Images/d.jpg", "jpg"},
            {"Images/e.jpg", "jpg"},
            {"Images/Thumbnails/a.jpg.jpg", QByteArray::fromHex("ffd8fffe0040")},
            {"Images/Thumbnails/b.jpg.jpg",
             QByteArray::fromHex("ffd8ffe0492a00696300b300ffdb0007000000ff")},
            {"Images/Thumbnails/c.jpg.jpg", huge},
            {"Images/Thumbnails/d.jpg.jpg", "/* XPM */\nstatic char* x[] = {\"1 1 1 1\"};"},
            {"Images/Thumbnails/e.jpg.jpg", MakeJpeg(40, 30, Qt::red)},
            {"Images/f.jpg", "jpg"},
            {"Images/Thumbnails/f.jpg.jpg", empty_scans::Picture(4096, 10000)},
        };
        if (!Connect(files)) QSKIP("zorvak-phonesim is not available");
        m_list->ShowCategory(Images);
        QTRY_COMPARE_WITH_TIMEOUT(ThumbnailsShown(*m_list), 1, kWait);
        QVERIFY(m_list->ItemImage(4) > m_list->VideoIcon());
        m_list->ShowCategory(Audios);
        QCOMPARE(m_list->count(), 1);
    }

    // A thumbnail whose decode does not end until the test says so: the switch to Audios
    // returns and shows Audios while it is still held, and the picture, given up, is fetched
    // again the next time Images shows.
    void aSlowThumbnailDoesNotHoldAViewSwitch() {
        struct Latch {
            std::mutex mutex;
            std::condition_variable changed;
            bool entered = false;
            bool open = false;
        };
        auto latch = std::make_shared<Latch>();
        auto heldFirstDecode = [latch](const uint8_t* bytes, size_t count, QSize fitInto,
                                       const DecodeAbandoned& abandoned) {
            std::unique_lock<std::mutex> held(latch->mutex);
            if (!latch->entered) {
                latch->entered = true;
                latch->changed.notify_all();
                // Bounded only so that a fault fails the test instead of hanging it.
                latch->changed.wait_for(held, std::chrono::seconds(30),
                                        [&latch] { return latch->open; });
            }
            held.unlock();
            return DecodePhonePicture(bytes, count, fitInto, abandoned);
        };
        if (!Connect(SmallPhone(), {}, heldFirstDecode)) {
            QSKIP("zorvak-phonesim is not available");
        }
        uint64_t fetches = m_session->Thumbnails().Fetches();
        m_list->ShowCategory(Images);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&latch] {
                std::lock_guard<std::mutex> held(latch->mutex);
                return latch->entered;
            }(),
            kWait);
        m_list->ShowCategory(Audios);
        bool stillDecoding = false;
        {
            std::lock_guard<std::mutex> held(latch->mutex);
            stillDecoding = !latch->open;
            latch->open = true;
        }
        latch->changed.notify_all();
        QVERIFY(stillDecoding);
        QCOMPARE(m_list->GetCategory(), static_cast<int>(Audios));
        QCOMPARE(m_list->count(), 6);
        QCOMPARE(m_list->ItemText(0), QByteArray("one.mid"));
        QCOMPARE(m_session->Thumbnails().Fetches(), fetches + 1);
        QVERIFY(ShowAndWaitForLoader(*m_list, Images, kWait));
        QCOMPARE(ThumbnailsShown(*m_list), 2);
        QCOMPARE(m_session->Thumbnails().Fetches(),
                 fetches + 1 + 4);  // a.jpg again, then the other three
    }

    void aBusyPhoneStillFillsTheView() {
        // The listing and the first thumbnail requests are answered busy and asked again.
        if (!Connect(SmallPhone(), {"--busy", "3"})) QSKIP("zorvak-phonesim is not available");
        m_list->ShowCategory(Images);
        QCOMPARE(m_list->count(), 4);
        QTRY_COMPARE_WITH_TIMEOUT(ThumbnailsShown(*m_list), 2, kWait);
    }

    void showingImagesTwiceDoesNotGrowThePictures() {
        if (!Connect(SmallPhone())) QSKIP("zorvak-phonesim is not available");
        for (int run = 0; run < 2; ++run) {
            m_list->ShowCategory(Images);
            QTRY_COMPARE_WITH_TIMEOUT(ThumbnailsShown(*m_list), 2, kWait);
            QCOMPARE(m_list->PictureImages().Count(), 4);
        }
    }

    void videosGetTheirThumbnails() {
        if (!Connect(SmallPhone())) QSKIP("zorvak-phonesim is not available");
        m_list->ShowCategory(Videos);
        QCOMPARE(m_list->count(), 2);
        QCOMPARE(m_list->ItemImage(1), m_list->VideoIcon());
        QTRY_COMPARE_WITH_TIMEOUT(ThumbnailsShown(*m_list), 1, kWait);
        QVERIFY(m_list->ItemImage(0) > m_list->VideoIcon());
    }

    void javaShowsNamesAndFillsTheTable() {
        QList<StoreFile> files = SmallPhone();
        // An entry that does not start with a number keeps its row's slot untouched.
        files.append(StoreFile{"Java/zz.jad", "MIDlet-Name: Nameless\n"});
        if (!Connect(files)) QSKIP("zorvak-phonesim is not available");
        m_list->SetJavaRow(2, "Old", 77);
        QVERIFY(ShowAndWaitForLoader(*m_list, Java, kWait));
        QCOMPARE(m_list->count(), 3);
        QCOMPARE(m_list->ItemText(0), QByteArray("Snake"));
        QCOMPARE(m_list->ItemText(1), QByteArray("Tetris Deluxe"));
        QCOMPARE(m_list->ItemText(2), QByteArray("Nameless"));
        // An application's picture, not a picture's.
        QCOMPARE(m_list->LargeImageList(), &m_list->JavaImages());
        for (int i = 0; i < 3; ++i) QCOMPARE(m_list->ItemImage(i), m_list->JavaIcon());
        QVERIFY(!m_list->item(0)->icon().isNull());
        QCOMPARE(m_list->item(0)->data(Qt::AccessibleDescriptionRole).toString(),
                 QString("Java application"));
        QCOMPARE(m_list->ItemSecondLine(0), QString());
        QCOMPARE(m_list->JavaNameOfRow(0), QByteArray("Snake"));
        QCOMPARE(m_list->JavaSlotOfRow(0), 1);
        QCOMPARE(m_list->JavaNameOfRow(1), QByteArray("Tetris Deluxe"));
        QCOMPARE(m_list->JavaSlotOfRow(1), 3);
        QCOMPARE(m_list->JavaNameOfRow(2), QByteArray("Nameless"));
        QCOMPARE(m_list->JavaSlotOfRow(2), 77);
    }

    // A phone that answers one descriptor after the link's time-out: every item shows its own
    // application's name or its descriptor's file name, and the list says how many names it
    // could not read; it goes on with the rest, as the late reply has been let pass.
    void aLateDescriptorLeavesNoSlotWithAnothersName() {
        QList<StoreFile> files;
        const QList<QByteArray> names = {"Alpha", "Bravo", "Charlie", "Delta"};
        for (int slot = 0; slot < names.size(); ++slot) {
            QString jad = QStringLiteral("Java/%1.jad").arg(slot + 1, 2, 10, QLatin1Char('0'));
            files.append(StoreFile{jad, Descriptor(names[slot].constData())});
        }
        // Which request asks for the second descriptor, counted as the phone counts them.
        QTemporaryDir logs;
        if (!Connect(files, {"--log", logs.filePath("count.log")})) {
            QSKIP("zorvak-phonesim is not available");
        }
        m_session->Link().PauseKeepAlive();
        QVERIFY(ShowAndWaitForLoader(*m_list, Java, kWait));
        QCOMPARE(m_list->count(), 4);
        QFile counted(logs.filePath("count.log"));
        QVERIFY(counted.open(QIODevice::ReadOnly));
        // The name travels in one byte or two a character.
        const QByteArray secondName = QByteArray("02.jad").toHex();
        const QByteArray secondWide = QByteArray::fromRawData(
                                          "\0"
                                          "0\0"
                                          "2\0.\0j\0a\0d",
                                          12)
                                          .toHex();
        int request = 0, lateOne = 0;
        for (const QByteArray& line : counted.readAll().split('\n')) {
            if (line.isEmpty() || line.startsWith('#')) continue;
            ++request;
            QByteArray hex = line.toLower();
            if (lateOne == 0 && (hex.contains(secondName) || hex.contains(secondWide))) {
                lateOne = request;
            }
        }
        QVERIFY(lateOne > 0);
        cleanup();

        const QString late = QStringLiteral("%1:%2").arg(lateOne).arg(6000);
        if (!Connect(files, {"--late-reply", late})) QSKIP("zorvak-phonesim is not available");
        m_session->Link().PauseKeepAlive();
        QSignalSpy stopped(m_list.get(), &CFileListCtrl::PhoneStoppedAnswering);
        QVERIFY(ShowAndWaitForLoader(*m_list, Java, 3 * kWait));
        QCOMPARE(stopped.count(), 0);
        QCOMPARE(m_list->count(), 4);
        QCOMPARE(m_list->UnreadJavaNames(), 1);
        // Each application once, under its own name or, the one not read, its file name.
        QSet<QByteArray> shown;
        for (int i = 0; i < m_list->count(); ++i) shown.insert(m_list->ItemText(i));
        int unread = 0;
        for (int slot = 1; slot <= names.size(); ++slot) {
            QByteArray file = QByteArray("0") + QByteArray::number(slot) + ".jad";
            QVERIFY(shown.contains(names[slot - 1]) != shown.contains(file));
            unread += shown.contains(file);
        }
        QCOMPARE(unread, 1);
        for (int row = 0; row < 3; ++row) {
            int slot = m_list->JavaSlotOfRow(row);
            QVERIFY(slot >= 1 && slot <= names.size());
            QCOMPARE(m_list->JavaNameOfRow(row), names[slot - 1]);
        }
    }

    void theSlotTableStopsAtSixtyFourRows() {
        QList<StoreFile> files;
        for (int slot = 0; slot < 70; ++slot) {
            QByteArray name = "App " + QByteArray::number(slot);
            files.append(StoreFile{QStringLiteral("Java/%1.jad").arg(slot, 2, 10, QLatin1Char('0')),
                                   Descriptor(name.constData())});
        }
        if (!Connect(files)) QSKIP("zorvak-phonesim is not available");
        QVERIFY(ShowAndWaitForLoader(*m_list, Java, kWait));
        QCOMPARE(m_list->count(), kJavaSlotRows);
        QCOMPARE(m_list->JavaNameOfRow(63), QByteArray("App 63"));
        QCOMPARE(m_list->JavaSlotOfRow(63), 63);
    }

    void undeliveredDescriptorsGoLast() {
        QList<StoreFile> files = SmallPhone();
        files.append(StoreFile{"Java/02.jad", Descriptor("Gone")});
        // At 9600 baud the name loader needs a good part of a second for 01.jad; 02.jad is
        // gone from the phone long before it is asked for, so the phone does not deliver it.
        if (!Connect(files, {"--baud", "9600"})) QSKIP("zorvak-phonesim is not available");
        m_list->SetJavaRow(2, "Old", -1);
        QVERIFY(WaitForLoader(
            *m_list,
            [this] {
                m_list->ShowCategory(Java);
                QVERIFY(QFile::remove(m_store->path() + "/Java/02.jad"));
            },
            kWait));
        QCOMPARE(m_list->count(), 3);
        QCOMPARE(m_list->ItemText(0), QByteArray("Snake"));
        QCOMPARE(m_list->ItemText(1), QByteArray("Tetris Deluxe"));
        QCOMPARE(m_list->ItemText(2), QByteArray("02.jad"));
        QCOMPARE(m_list->JavaSlotOfRow(1), 3);
        QCOMPARE(m_list->JavaNameOfRow(2), QByteArray("Old"));  // no row for it
    }

    // A transfer that stops the name loader part-way (StopLoaders, then ResumeLoaders once it
    // is over) leaves no application out and shows none twice.
    void javaNamesComeBackAfterAPause() {
        QList<StoreFile> files = SmallPhone();
        for (int slot = 4; slot < 12; ++slot) {
            QByteArray name = "App " + QByteArray::number(slot);
            files.append(StoreFile{QStringLiteral("Java/%1.jad").arg(slot, 2, 10, QLatin1Char('0')),
                                   Descriptor(name.constData())});
        }
        if (!Connect(files, {"--baud", "9600"})) QSKIP("zorvak-phonesim is not available");
        m_list->ShowCategory(Java);
        QTRY_VERIFY_WITH_TIMEOUT(m_list->count() >= 1, kWait);
        m_list->StopLoaders();
        const int before = m_list->count();
        QVERIFY2(before < 10, "the line is too fast to stop the names part-way");
        QVERIFY(WaitForLoader(
            *m_list, [this] { m_list->ResumeLoaders(); }, kWait));
        QStringList shown;
        for (int i = 0; i < m_list->count(); ++i) shown << m_list->ItemText(i);
        QStringList wanted = {"Snake", "Tetris Deluxe"};
        for (int slot = 4; slot < 12; ++slot) wanted << QString("App %1").arg(slot);
        QCOMPARE(shown, wanted);
        QCOMPARE(m_list->JavaSlotOfRow(9), 11);
    }

    void switchingViewsDropsTheOldLoader() {
        if (!Connect(ManyPictures(40), kPaced)) QSKIP("zorvak-phonesim is not available");
        m_list->ShowCategory(Images);
        QTRY_VERIFY_WITH_TIMEOUT(ThumbnailsShown(*m_list) >= 1, kWait);
        // The Images loader ends after its item.
        QVERIFY(ShowAndWaitForLoader(*m_list, Videos, kWait));
        QCOMPARE(m_list->count(), 1);
        QCOMPARE(ThumbnailsShown(*m_list), 1);
        // Only the video's own thumbnail was added to the pictures.
        QCOMPARE(m_list->PictureImages().Count(), 3);
        QCOMPARE(m_list->ItemImage(0), 2);
        QImage cell = m_list->item(0)->icon().pixmap(QSize(50, 50)).toImage();
        QVERIFY(qRed(cell.pixel(25, 25)) > 200 && qBlue(cell.pixel(25, 25)) > 200);
    }

    void noChangeAfterStopLoaders() {
        if (!Connect(ManyPictures(40), kPaced)) QSKIP("zorvak-phonesim is not available");
        m_list->ShowCategory(Images);
        QTRY_VERIFY_WITH_TIMEOUT(ThumbnailsShown(*m_list) >= 1, kWait);
        m_list->StopLoaders();
        int shown = ThumbnailsShown(*m_list);
        int pictures = m_list->PictureImages().Count();
        QVERIFY(shown < 40);
        // Changes the stopped loader had queued are dropped, and it makes no more.
        QSignalSpy finished(m_list.get(), &CFileListCtrl::LoaderFinished);
        QTest::qWait(300);
        QCOMPARE(ThumbnailsShown(*m_list), shown);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(m_list->PictureImages().Count(), pictures);
    }

    // The phone gone while thumbnails load: the loader ends at the request left unanswered
    // and the list says so once.
    void aLoaderThatLosesThePhoneSaysSoOnce() {
        if (!Connect(ManyPictures(40), kPaced)) QSKIP("zorvak-phonesim is not available");
        qRegisterMetaType<LoaderOutcome>();
        QSignalSpy finished(m_list.get(), &CFileListCtrl::LoaderFinished);
        QSignalSpy stopped(m_list.get(), &CFileListCtrl::PhoneStoppedAnswering);
        m_list->ShowCategory(Images);
        QTRY_VERIFY_WITH_TIMEOUT(ThumbnailsShown(*m_list) >= 1, kWait);
        m_sim.Stop();
        QVERIFY(finished.wait(kWait));
        QCOMPARE(finished[0][0].value<LoaderOutcome>(), LoaderOutcome::PhoneStopped);
        QCOMPARE(stopped.count(), 1);
        QVERIFY(ThumbnailsShown(*m_list) < 40);
    }

    // A view scrolled to its end right after it opens: the thumbnails on screen are asked for
    // before the ones above them, the rest follow in list order, and none is asked for twice.
    void thumbnailsOnScreenComeFirst() {
        constexpr int kPictures = 60;
        RecordingDecode decode;
        if (!Connect(PicturesByWidth(kPictures), kPaced, decode.Function())) {
            QSKIP("zorvak-phonesim is not available");
        }
        m_list->resize(420, 320);
        m_list->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
        const uint64_t fetches = m_session->Thumbnails().Fetches();
        QSignalSpy finished(m_list.get(), &CFileListCtrl::LoaderFinished);
        m_list->ShowCategory(Images);
        QTRY_VERIFY_WITH_TIMEOUT(decode.Entered(), kWait);
        m_list->scrollToBottom();
        const QList<int> onScreen = ItemsOnScreen(*m_list);
        QVERIFY(!onScreen.isEmpty() && onScreen.size() < kPictures / 2);
        QVERIFY(onScreen.contains(kPictures - 1));
        decode.Open();
        QVERIFY(finished.wait(kWait));
        QCOMPARE(ThumbnailsShown(*m_list), kPictures);
        QCOMPARE(m_session->Thumbnails().Fetches(), fetches + kPictures);
        // Item 0 was under way before the scroll.
        QList<int> expected{0};
        expected += onScreen;
        for (int i = 1; i < kPictures; ++i) {
            if (!onScreen.contains(i)) expected << i;
        }
        QCOMPARE(decode.Items(), expected);
    }

    // Scrolled back and forth several times for every thumbnail that arrives: every one still
    // arrives, each asked for once.
    void scrollingBackAndForthLosesAndRepeatsNothing() {
        constexpr int kPictures = 60;
        if (!Connect(PicturesByWidth(kPictures), kPaced)) QSKIP("zorvak-phonesim is not available");
        m_list->resize(420, 320);
        m_list->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
        const uint64_t fetches = m_session->Thumbnails().Fetches();
        QSignalSpy finished(m_list.get(), &CFileListCtrl::LoaderFinished);
        int turn = 0;
        QMetaObject::Connection scrolling =
            connect(m_list.get(), &CFileListCtrl::LoaderProgress, m_list.get(), [this, &turn] {
                QScrollBar* bar = m_list->verticalScrollBar();
                for (int k = 0; k < 5; ++k, ++turn) {
                    bar->setValue(turn % 2 ? bar->maximum() - turn % 7 : turn % 11);
                }
            });
        m_list->ShowCategory(Images);
        bool ended = finished.wait(kWait);
        disconnect(scrolling);
        QVERIFY(ended);
        QVERIFY(turn > kPictures);
        QCOMPARE(ThumbnailsShown(*m_list), kPictures);
        QCOMPARE(m_session->Thumbnails().Fetches(), fetches + kPictures);
    }

    void emptyFolderShowsNothing() {
        if (!Connect({{"Audios/", ""}, {"Images/Thumbnails/", ""}})) {
            QSKIP("zorvak-phonesim is not available");
        }
        m_list->ShowCategory(Images);
        QCOMPARE(m_list->count(), 0);
    }

    void namesGoBackByteForByte() {
        QByteArray name("caf\xc3\xa9 \xff.wav");
        if (!Connect({{QString::fromUtf8("Audios/caf\xc3\xa9 ") + QChar(0xff) + ".wav", "x"}})) {
            QSKIP("zorvak-phonesim is not available");
        }
        m_list->ShowCategory(Audios);
        QCOMPARE(m_list->count(), 1);
        // Whatever bytes the phone sent come back unchanged.
        QByteArray back = m_list->ItemText(0);
        QCOMPARE(QString::fromLatin1(back), m_list->item(0)->text());
        QVERIFY(back.startsWith("caf\xc3\xa9 "));
    }
};

QTEST_MAIN(FileListGuiTest)
#include "file_list_gui_test.moc"
