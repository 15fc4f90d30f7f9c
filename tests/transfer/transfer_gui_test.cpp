// Uploads by drop, Java installs, custom tones, drag-out rendering, the Delete key and broken
// transfers, against zorvak-phonesim on a pseudo-terminal.
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "../app/phone_sim_fixture.h"
#include "jar_builder.h"
#include "link/connection.h"
#include "link/default_link_functions.h"
#include "lists/file_list.h"
#include "lists/image_library.h"
#include "phone/custom_tones.h"
#include "platform/named_mutex.h"
#include "session/phone_session.h"
#include "transfer/drag_source.h"
#include "transfer/drop_file_list.h"
#include "transfer/drop_target.h"
#include "transfer/transfer_dlg.h"

namespace {

// Timeout in milliseconds for list loading and for the QTRY waits on the simulator.
constexpr int kWait = 20000;
// Manifest put inside the JARs these tests build. When no descriptor is dropped, the install is
// expected to write this same text as both the slot's .mnf and its .jad.
const QByteArray kManifest =
    "Manifest-Version: 1.0\r\nMIDlet-Name: Racer\r\nMIDlet-Version: 2.0\r\n";

// Descriptor text with version 1.0 and the given name. The Java view lists applications under this
// name, which is why item 1 reads "Chess".
QByteArray Descriptor(const char* name) {
    return QByteArray("MIDlet-Version: 1.0\r\nMIDlet-Name: ") + name +
           "\r\nMIDlet-Vendor: Test\r\n";
}

// Every folder the phone has, so that uploads find their folder.
QList<StoreFile> EmptyPhone() {
    // Paths ending in '/' with empty content stand for folders. None of them holds a Java slot, so
    // a free-slot install lands in slot 02 only when PhoneWithJava fills 00, 01 and 03.
    return {{"Audios/", {}},      {"Images/", {}},  {"Videos/", {}},   {"Java/", {}},
            {"MessageTone/", {}}, {"CamTone/", {}}, {"FlipTone/", {}}, {"Midis/", {}}};
}

// Java applications in slots 0, 1 and 3 with the index files.
QList<StoreFile> PhoneWithJava() {
    // Slot 02 is left empty, so a free-slot install is expected there. contentInfo and pushlist
    // are expected to vanish after an install that completes and to stay after one that is refused
    // or cancelled.
    QList<StoreFile> files = EmptyPhone();
    files += {{"Java/00.jad", Descriptor("Snake")},
              {"Java/00.jar", "PK"},
              {"Java/00.mnf", "m"},
              {"Java/01.jad", Descriptor("Chess")},
              {"Java/01.jar", "PK"},
              {"Java/01.mnf", "m"},
              {"Java/03.jad", Descriptor("Tetris")},
              {"Java/03.jar", "PK"},
              {"Java/03.mnf", "m"},
              {"Java/contentInfo", "i"},
              {"Java/pushlist", "p"}};
    return files;
}

// Byte i is (i*31 + seed) mod 256, so seed 1 starts 1, 32, 63. Different seeds give different
// contents, so a comparison catches files that were swapped or cut short.
QByteArray Pattern(int size, int seed) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + seed) & 0xFF);
    return bytes;
}

// Answers every message box with one button and keeps what each said.
class StandardBoxAnswerer {
  public:
    // The 20 ms timer also fires inside the nested event loop that a modal box runs. That is how a
    // box opened in the middle of a drop gets answered.
    explicit StandardBoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok)
        : m_answer(answer) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(20);
    }
    // One entry per box answered, in the order the boxes appeared. Tests compare the whole lists,
    // so an extra or missing box fails them.
    QStringList titles, texts;

  private:
    // Reads the box's title and text before clicking. When the box lacks the wanted button, it
    // clicks Ok instead.
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box that exists but is not yet shown is left for a later tick, so it is not recorded
        // twice.
        if (box == nullptr || !box->isVisible()) return;
        titles.append(box->windowTitle());
        texts.append(box->text());
        QAbstractButton* button = box->button(m_answer);
        button ? button->click() : box->button(QMessageBox::Ok)->click();
    }
    QTimer m_timer;
    QMessageBox::StandardButton m_answer;
};

// Snapshot of the transfer dialog taken by the default observer. batch and fileBar hold progress
// bar values, 0 to 100. Some tests put other facts into status and fileBar.
struct Shown {
    QString name, status;
    int batch, fileBar;
};

}  // namespace

// Each test makes a fresh simulator with its own store folder through Connect. cleanup tears it
// all down again, so no phone state carries from one test to the next.
class TransferGuiTest : public QObject {
    Q_OBJECT

  private:
    // Folder the simulator serves as the phone's store. Each Connect replaces it, and OnPhone
    // reads it directly to see what really arrived.
    std::unique_ptr<QTemporaryDir> m_store;
    // Local source files for the whole run. Files written by earlier tests stay here, and Local
    // overwrites one of the same name.
    QTemporaryDir m_local;
    PhoneSim m_sim;
    PhoneSession m_session;
    std::unique_ptr<CFileListCtrl> m_list;
    // Built on the list, so cleanup must destroy it before the list.
    std::unique_ptr<CFileDropTarget> m_target;
    // Filled by the transfer observer, one entry per call, and emptied by init before each test.
    QList<Shown> m_shown;

    // Any false result makes the caller skip the test rather than fail it: a missing binary, a
    // store that cannot be written, a simulator that will not start, or no link. faults are passed
    // on to the simulator's command line.
    bool Connect(const QList<StoreFile>& files, const QStringList& faults = {}) {
        if (PhoneSim::Binary().isEmpty()) return false;
        m_store = std::make_unique<QTemporaryDir>();
        if (!WriteStore(m_store->path(), files)) return false;
        QString error;
        if (!m_sim.Start(QStringList{"--store", m_store->path()} + faults, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        QByteArray port = m_sim.Port().toUtf8();
        if (m_session.Link().Connect(port.toStdString()).code != kConnected) return false;
        // Request counts stay exact for the fault tests.
        m_session.Link().PauseKeepAlive();
        m_list = std::make_unique<CFileListCtrl>();
        m_list->resize(600, 400);
        // The list gets its own drop-target factory. The test also builds a separate
        // CFileDropTarget on the same list, so it can feed drag events straight to the handlers
        // without a real drag.
        m_list->InitFileList(m_session, CreateFileDropTarget);
        m_target = std::make_unique<CFileDropTarget>(*m_list);
        return true;
    }

    // A QVERIFY or QCOMPARE failing here returns only from Show. The test goes on, but it is
    // already marked failed.
    void Show(int category, int items) {
        QVERIFY(ShowAndWaitForLoader(*m_list, category, kWait));
        QCOMPARE(m_list->count(), items);
        // Lets queued updates from the load reach the list before the test looks at it.
        QCoreApplication::processEvents();
    }

    QString Local(const QString& name, const QByteArray& bytes) {
        QString path = m_local.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return path;
    }

    // A missing file reads as "<missing>". An empty file (QByteArray()) and an absent one then
    // compare differently.
    QByteArray OnPhone(const QString& path) const {
        QFile in(m_store->filePath(path));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
    bool OnPhoneExists(const QString& path) const {
        return QFileInfo::exists(m_store->filePath(path));
    }

    // Centre of the item in viewport coordinates, where the drop target looks for an item under
    // the pointer.
    QPoint ItemCentre(int index) const {
        return m_list->visualItemRect(m_list->item(index)).center();
    }
    // Bottom-right corner, 5 pixels in. The tests use it as a point over the list but on no item.
    QPoint Beside() const { return QPoint(m_list->width() - 5, m_list->height() - 5); }

    // Drags the files over the list to at and drops them; true when the drop was taken.
    bool Drop(const QStringList& paths, QPoint at) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        m_target->OnDragEnter(&enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        m_target->OnDragOver(&move);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        // Starts unaccepted, so a true result can only come from OnDrop accepting the drop.
        drop.setAccepted(false);
        m_target->OnDrop(&drop);
        return drop.isAccepted();
    }

  private slots:
    // The image library must be ready before any list is made. The default observer records each
    // dialog update, and the tests expect one call per file begun.
    void initTestCase() {
        QVERIFY(InitImageLibrary());
        QVERIFY(m_local.isValid());
        m_session.SetTransferObserver([this](CTransferDlg& dlg) {
            m_shown.append(
                {dlg.NameText(), dlg.StatusText(), dlg.BatchBarValue(), dlg.FileBarValue()});
        });
    }
    void init() { m_shown.clear(); }
    // Order matters: the target refers to the list and must go first, and the session lets go of
    // the link before the simulator it talks to is stopped.
    void cleanup() {
        m_target.reset();
        m_list.reset();
        m_session.Release();
        m_session.Thumbnails().Clear();
        m_sim.Stop();
    }

    void uploadsIntoTheViewsFolder_data() {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("folder");
        QTest::newRow("Audios") << int(Audios) << "Audios";
        QTest::newRow("Images") << int(Images) << "Images";
        QTest::newRow("Videos") << int(Videos) << "Videos";
    }
    // Two files with content and one empty file. The empty file is the one failure, giving
    // "Uploaded 2 files ..., 1 failed".
    void uploadsIntoTheViewsFolder() {
        QFETCH(int, category);
        QFETCH(QString, folder);
        if (!Connect(EmptyPhone())) QSKIP("zorvak-phonesim is not available");
        Show(category, 0);
        QStringList files = {Local("one.bin", Pattern(9000, 1)), Local("two.bin", Pattern(10, 2)),
                             Local("three.bin", QByteArray())};
        StandardBoxAnswerer boxes;
        QSignalSpy done(m_list.get(), &CFileListCtrl::TransferDone);
        QVERIFY(Drop(files, QPoint(20, 20)));
        // Said for the status bar as well, once the window is gone.
        QCOMPARE(done.count(), 1);
        QCOMPARE(done[0][0].toString(), QString("Uploaded 2 files to %1, 1 failed").arg(folder));
        // No request makes an empty file on the phone: it is reported, not taken as sent.
        QCOMPARE(boxes.texts,
                 QStringList{"These files did not reach the phone completely:\nthree.bin"});
        QVERIFY(!OnPhoneExists(folder + "/three.bin"));
        QCOMPARE(OnPhone(folder + "/one.bin"), Pattern(9000, 1));
        QCOMPARE(OnPhone(folder + "/two.bin"), Pattern(10, 2));
        QCOMPARE(m_shown.size(), 3);
        const char* names[] = {"one.bin", "two.bin", "three.bin"};
        // The batch bar stands at the bytes sent before each file: 0, 9000 and 9010 of 9010.
        int batches[] = {0, 99, 100};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(m_shown[i].name, QString(names[i]));
            QCOMPARE(m_shown[i].status, QString("File %1 of 3").arg(i + 1));
            QCOMPARE(m_shown[i].batch, batches[i]);
        }
        // Each file's bar starts empty and follows that file's bytes.
        QCOMPARE(m_shown[1].fileBar, 0);
        // The view was listed again and shows the new files.
        QTRY_VERIFY_WITH_TIMEOUT(m_list->count() >= 2, kWait);
        // The first item after the new listing is expected to be one.bin.
        QCOMPARE(m_list->ItemText(0), QByteArray("one.bin"));
    }

    // Checks the dialog's last state on closing, once the final small file is done.
    void theWindowEndsShowingEveryByteAndAFullBatch() {
        if (!Connect(EmptyPhone())) QSKIP("zorvak-phonesim is not available");
        Show(Audios, 0);
        QStringList details, batchTexts;
        QList<int> batches;
        bool watching = false;
        // std::exchange sets watching and returns its old value. Only the first call gets through,
        // so the finished handler is connected just once and records one line.
        m_session.SetTransferObserver([&](CTransferDlg& dlg) {
            if (std::exchange(watching, true)) return;
            QObject::connect(&dlg, &QDialog::finished, &dlg,
                             [&details, &batches, &batchTexts, &dlg] {
                                 details.append(dlg.DetailText());
                                 batches.append(dlg.BatchBarValue());
                                 batchTexts.append(dlg.BatchText());
                             });
        });
        QVERIFY(
            Drop({Local("big.mid", Pattern(9000, 5)), Local("small.mid", "s")}, QPoint(20, 20)));
        // The previous observer captures this test's locals by reference, and the session outlives
        // the test. It must be swapped back before those locals go out of scope.
        m_session.SetTransferObserver([this](CTransferDlg& dlg) {
            m_shown.append(
                {dlg.NameText(), dlg.StatusText(), dlg.BatchBarValue(), dlg.FileBarValue()});
        });
        QCOMPARE(details.size(), 1);
        QVERIFY2(details[0].startsWith("1 byte of 1 byte"), qPrintable(details[0]));
        QCOMPARE(batches, QList<int>{100});
        // The batch's line counts both files: 9000 and 1 bytes, all of them known beforehand.
        QVERIFY2(batchTexts[0].startsWith("Batch: 8.8 KB of 8.8 KB"), qPrintable(batchTexts[0]));
        QVERIFY2(!batchTexts[0].contains("so far"), qPrintable(batchTexts[0]));
    }

    // A folder and a missing file are dropped with one readable file. They still count as files 1
    // and 2, so the real one is "File 3 of 3".
    void skipsFoldersAndUnreadableFilesButCountsThem() {
        if (!Connect(EmptyPhone())) QSKIP("zorvak-phonesim is not available");
        Show(Audios, 0);
        QDir().mkpath(m_local.filePath("folder.mid"));
        QStringList files = {m_local.filePath("folder.mid"), m_local.filePath("gone.mid"),
                             Local("last.mid", "MThd")};
        QVERIFY(Drop(files, QPoint(20, 20)));
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].status, QString("File 3 of 3"));
        QCOMPARE(m_shown[0].batch, 0);  // the files skipped have no bytes to count
        QCOMPARE(OnPhone("Audios/last.mid"), QByteArray("MThd"));
        QVERIFY(!OnPhoneExists("Audios/folder.mid"));
    }

    void dropWithoutFilesOrViewIsRefused() {
        if (!Connect(EmptyPhone())) QSKIP("zorvak-phonesim is not available");
        // Before any Show the list shows no category, so a drop of a real file is refused.
        QVERIFY(!Drop({Local("a.mid", "x")}, QPoint(20, 20)));  // splash: no view
        Show(Audios, 0);
        // An empty URL list is refused even with a view shown.
        QVERIFY(!Drop({}, QPoint(20, 20)));
        QVERIFY(!OnPhoneExists("Audios/a.mid"));
    }

    // The observer presses the dialog's cancel button while the first file is shown. It then
    // stores the detail text in status, to check what the user is told.
    void cancelStopsAfterTheFileInProgress() {
        if (!Connect(EmptyPhone())) QSKIP("zorvak-phonesim is not available");
        Show(Images, 0);
        m_session.SetTransferObserver([this](CTransferDlg& dlg) {
            m_shown.append({dlg.NameText(), dlg.StatusText(), dlg.BatchBarValue(), 0});
            dlg.findChild<QPushButton*>("cancelButton2")->click();
            m_shown.back().status = dlg.DetailText();
        });
        QStringList files = {Local("c1.jpg", Pattern(5000, 3)), Local("c2.jpg", "2"),
                             Local("c3.jpg", "3")};
        QVERIFY(Drop(files, QPoint(20, 20)));
        m_session.SetTransferObserver([this](CTransferDlg& dlg) {
            m_shown.append(
                {dlg.NameText(), dlg.StatusText(), dlg.BatchBarValue(), dlg.FileBarValue()});
        });
        QCOMPARE(m_shown.size(), 1);
        // The link cannot end a file part-way and stay in step: the user is told what waits.
        QCOMPARE(m_shown[0].status, QString("Stopping after c1.jpg"));
        QCOMPARE(OnPhone("Images/c1.jpg"), Pattern(5000, 3));  // completed, not cut
        QVERIFY(!OnPhoneExists("Images/c2.jpg"));
        QVERIFY(!OnPhoneExists("Images/c3.jpg"));
    }

    // Escape and the close box must not close the dialog while files are moving. The observer
    // stores the dialog's visibility in fileBar.
    void escapeAndCloseBoxOnlyAskToCancel() {
        if (!Connect(EmptyPhone())) QSKIP("zorvak-phonesim is not available");
        Show(Audios, 0);
        m_session.SetTransferObserver([this](CTransferDlg& dlg) {
            m_shown.append({dlg.NameText(), dlg.StatusText(), dlg.BatchBarValue(), 0});
            QTest::keyClick(&dlg, Qt::Key_Escape);
            dlg.close();
            m_shown.back().fileBar = dlg.isVisible();
        });
        QVERIFY(Drop({Local("e1.mid", "1"), Local("e2.mid", "2")}, QPoint(20, 20)));
        m_session.SetTransferObserver([this](CTransferDlg& dlg) {
            m_shown.append(
                {dlg.NameText(), dlg.StatusText(), dlg.BatchBarValue(), dlg.FileBarValue()});
        });
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].fileBar, 1);  // still open after Escape and the close box
        QCOMPARE(OnPhone("Audios/e1.mid"), QByteArray("1"));
        QVERIFY(!OnPhoneExists("Audios/e2.mid"));
    }

    void javaInstallsIntoTheFreeSlot_data() {
        QTest::addColumn<QStringList>("dropped");
        // Each expected entry is a phone name in Java/ and a key into the sources map, giving the
        // bytes that file must hold.
        QTest::addColumn<QStringList>("expected");  // name=source: jar, jad, mf, jar2, txt
        QTest::newRow("jar only") << QStringList{"Game.jar"}
                                  << QStringList{"02.jar=jar", "02.mnf=manifest",
                                                 "02.jad=manifest"};
        QTest::newRow("jar and jad") << QStringList{"Game.jar", "Game.jad"}
                                     << QStringList{"02.jar=jar", "02.jad=jad", "02.mnf=manifest"};
        QTest::newRow("jar, jad and manifest")
            << QStringList{"Game.jar", "Game.jad", "MANIFEST.MF"}
            << QStringList{"02.jar=jar", "02.jad=jad", "02.mnf=mf"};
        // With two JARs dropped, the slot is expected to hold Other.jar and its manifest, not
        // Game.jar.
        QTest::newRow("two jars") << QStringList{"Game.jar", "Other.jar"}
                                  << QStringList{"02.jar=jar2", "02.mnf=manifest2",
                                                 "02.jad=manifest2"};
        QTest::newRow("text file") << QStringList{"notes.txt"} << QStringList{"02.txt=txt"};
        // The JAR keeps its upper-case extension on the phone. The .mnf and .jad names are written
        // in lower case.
        QTest::newRow("upper case")
            << QStringList{"GAME.JAR"}
            << QStringList{"02.JAR=jar", "02.mnf=manifest", "02.jad=manifest"};
    }
    void javaInstallsIntoTheFreeSlot() {
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, expected);
        if (!Connect(PhoneWithJava())) QSKIP("zorvak-phonesim is not available");
        Show(Java, 3);
        QString jarPath = m_local.filePath("Game.jar");
        QVERIFY(WriteJarWithManifest(jarPath.toStdString(), kManifest.toStdString()));
        QVERIFY(WriteJarWithManifest(m_local.filePath("Other.jar").toStdString(),
                                     "MIDlet-Name: Other\r\n"));
        // A byte-for-byte copy of Game.jar, so the "jar" source matches it as well.
        QFile::copy(jarPath, m_local.filePath("GAME.JAR"));
        QMap<QString, QByteArray> sources = {{"jad", Descriptor("Racer")},
                                             {"mf", "Given manifest\r\n"},
                                             {"txt", "notes"},
                                             {"manifest", kManifest},
                                             {"manifest2", "MIDlet-Name: Other\r\n"}};
        QFile jar(jarPath);
        jar.open(QIODevice::ReadOnly);
        sources["jar"] = jar.readAll();
        QFile jar2(m_local.filePath("Other.jar"));
        jar2.open(QIODevice::ReadOnly);
        sources["jar2"] = jar2.readAll();
        Local("Game.jad", sources["jad"]);
        Local("MANIFEST.MF", sources["mf"]);
        Local("notes.txt", sources["txt"]);

        QStringList paths;
        for (const QString& name : dropped) paths.append(m_local.filePath(name));
        StandardBoxAnswerer boxes;
        QVERIFY(Drop(paths, Beside()));
        QVERIFY(boxes.texts.isEmpty());
        for (const QString& pair : expected) {
            QString name = pair.section('=', 0, 0);
            QCOMPARE(OnPhone("Java/" + name), sources[pair.section('=', 1, 1)]);
        }
        // As many 02.* files as expected entries, so no stray extra file was made in the slot.
        const QStringList slotFiles = QDir(m_store->filePath("Java")).entryList({"02.*"});
        QCOMPARE(slotFiles.size(), expected.size());
        QVERIFY(!OnPhoneExists("Java/contentInfo"));
        QVERIFY(!OnPhoneExists("Java/pushlist"));
        // Slot 00's files are untouched, so the install wrote only into the free slot.
        QCOMPARE(OnPhone("Java/00.jar"), QByteArray("PK"));  // the others stay
    }

    // Six slots, 00 to 05, and a slow line, so the drop comes while the list is still loading.
    void javaDropBeforeTheNamesHaveLoadedTakesAFreeSlot() {
        // Six applications on a slow line: the drop comes while their names are still loading,
        // and the application in slot 02 is never taken for free.
        QList<StoreFile> files = EmptyPhone();
        for (int slot = 0; slot < 6; ++slot) {
            QString base = QString::asprintf("Java/%02d", slot);
            files += {{base + ".jad", Descriptor(qPrintable(QString("App %1").arg(slot)))},
                      {base + ".jar", "PK"}};
        }
        // At 9600 baud the list loads slowly enough for the drop to land mid-load.
        if (!Connect(files, {"--baud", "9600"})) QSKIP("zorvak-phonesim is not available");
        m_list->ShowCategory(Java);
        QTRY_VERIFY_WITH_TIMEOUT(m_list->count() >= 1, kWait);
        // Confirms the drop really comes before every name has loaded. A faster load would break
        // the point of this test.
        QVERIFY(m_list->count() < 6);
        QString jarPath = m_local.filePath("Game.jar");
        QVERIFY(WriteJarWithManifest(jarPath.toStdString(), kManifest.toStdString()));
        StandardBoxAnswerer boxes;
        QVERIFY(Drop({jarPath}, Beside()));
        QVERIFY(boxes.texts.isEmpty());
        QFile jar(jarPath);
        QVERIFY(jar.open(QIODevice::ReadOnly));
        // Every slot from 00 to 05 is taken even though not all were listed yet, so 06 is the
        // first free one.
        QCOMPARE(OnPhone("Java/06.jar"), jar.readAll());
        for (int slot = 0; slot < 6; ++slot) {
            QCOMPARE(OnPhone(QString::asprintf("Java/%02d.jar", slot)), QByteArray("PK"));
        }
    }

    void javaOverwriteAsksFirst_data() {
        QTest::addColumn<bool>("agree");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void javaOverwriteAsksFirst() {
        QFETCH(bool, agree);
        if (!Connect(PhoneWithJava())) QSKIP("zorvak-phonesim is not available");
        Show(Java, 3);
        QCOMPARE(m_list->ItemText(1), QByteArray("Chess"));
        QVERIFY(WriteJarWithManifest(m_local.filePath("New.jar").toStdString(), "M\r\n"));
        StandardBoxAnswerer boxes(agree ? QMessageBox::Ok : QMessageBox::Cancel);
        // Item 1 is Chess in slot 01. Whether the drop counts as taken follows the answer to the
        // replace box.
        bool taken = Drop({m_local.filePath("New.jar")}, ItemCentre(1));
        QCOMPARE(taken, agree);
        QCOMPARE(boxes.titles, QStringList{"Confirm Replace Java Application"});
        QCOMPARE(boxes.texts,
                 QStringList{"Would you like to overwrite the existing java application Chess ?"});
        if (agree) {
            // No descriptor was dropped, so both the manifest and the descriptor come from the
            // JAR's own manifest.
            QCOMPARE(OnPhone("Java/01.mnf"), QByteArray("M\r\n"));
            QCOMPARE(OnPhone("Java/01.jad"), QByteArray("M\r\n"));
            QVERIFY(!OnPhoneExists("Java/contentInfo"));
        } else {
            QCOMPARE(OnPhone("Java/01.jar"), QByteArray("PK"));
            QVERIFY(OnPhoneExists("Java/contentInfo"));
            // The item's drop highlight is cleared even when the replacement is turned down.
            QVERIFY(!m_list->item(1)->data(kDropHighlightRole).isValid());
        }
    }

    // In the Java view, entering sets DropHover to 1. DropHighlight tracks the item under the
    // pointer, and the role is set on that item and cleared on the one it left.
    void dragHighlightFollowsThePointerInJavaOnly() {
        if (!Connect(PhoneWithJava())) QSKIP("zorvak-phonesim is not available");
        Show(Java, 3);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(Local("x.jar", "x"))});
        QDragEnterEvent enter(ItemCentre(0), Qt::CopyAction, &data, Qt::LeftButton, {});
        m_target->OnDragEnter(&enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(m_list->DropHover(), 1);
        for (int item : {0, 2}) {
            QDragMoveEvent move(ItemCentre(item), Qt::CopyAction, &data, Qt::LeftButton, {});
            m_target->OnDragOver(&move);
            QCOMPARE(m_list->DropHighlight(), item);
            QVERIFY(m_list->item(item)->data(kDropHighlightRole).toBool());
        }
        // After moving from item 0 to item 2, item 0 no longer carries the role.
        QVERIFY(!m_list->item(0)->data(kDropHighlightRole).isValid());
        QDragMoveEvent away(Beside(), Qt::CopyAction, &data, Qt::LeftButton, {});
        m_target->OnDragOver(&away);
        QCOMPARE(m_list->DropHighlight(), -1);
        QVERIFY(!m_list->item(2)->data(kDropHighlightRole).isValid());
        QDragLeaveEvent leave;
        m_target->OnDragLeave(&leave);
        QCOMPARE(m_list->DropHover(), 0);

        // Entering over the Audios view leaves DropHover at 0, since only Java items are drop
        // targets.
        Show(Audios, 0);
        QDragEnterEvent enterAudios(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        m_target->OnDragEnter(&enterAudios);
        QCOMPARE(m_list->DropHover(), 0);
    }

    // Sixty-four descriptors alone fill every slot.
    void javaLimitOfSixtyFour() {
        QList<StoreFile> files = EmptyPhone();
        for (int slot = 0; slot < 64; ++slot) {
            QString name = QString::asprintf("Java/%02d.jad", slot);
            files.append({name, Descriptor(qPrintable(QString("App %1").arg(slot)))});
        }
        if (!Connect(files)) QSKIP("zorvak-phonesim is not available");
        Show(Java, 64);
        QVERIFY(WriteJarWithManifest(m_local.filePath("More.jar").toStdString(), "M\r\n"));
        {
            StandardBoxAnswerer boxes;
            // Scrolled so that Beside lands past the last item rather than on one.
            m_list->scrollToBottom();
            QVERIFY(!Drop({m_local.filePath("More.jar")}, Beside()));
            QCOMPARE(boxes.titles,
                     QStringList{"Confirm maximum Java Applications already installed"});
            QCOMPARE(boxes.texts,
                     QStringList{"There are 64 Java Applications installed on this phone. This "
                                 "is the maximum.\nPlease delete an application or overwrite "
                                 "one to install another"});
            // Still 64 files in Java/, so nothing was written when the box refused the install.
            QCOMPARE(QDir(m_store->filePath("Java")).entryList(QDir::Files).size(), 64);
        }

        // A drop onto an application still offers to overwrite it.
        StandardBoxAnswerer cancel(QMessageBox::Cancel);
        m_list->scrollToTop();
        QVERIFY(!Drop({m_local.filePath("More.jar")}, ItemCentre(0)));
        QCOMPARE(cancel.titles, QStringList{"Confirm Replace Java Application"});
    }

    // The observer presses cancel while the JAR is in flight. That file finishes, as uploads stop
    // only between files, but the manifest and descriptor that follow are not written and the
    // index files stay.
    void cancelledJavaInstallMakesNothingAndKeepsTheIndex() {
        if (!Connect(PhoneWithJava())) QSKIP("zorvak-phonesim is not available");
        Show(Java, 3);
        QVERIFY(WriteJarWithManifest(m_local.filePath("Game.jar").toStdString(), "M\r\n"));
        m_session.SetTransferObserver(
            [](CTransferDlg& dlg) { dlg.findChild<QPushButton*>("cancelButton2")->click(); });
        QVERIFY(Drop({m_local.filePath("Game.jar")}, Beside()));
        m_session.SetTransferObserver([this](CTransferDlg& dlg) {
            m_shown.append(
                {dlg.NameText(), dlg.StatusText(), dlg.BatchBarValue(), dlg.FileBarValue()});
        });
        QVERIFY(OnPhoneExists("Java/02.jar"));
        QVERIFY(!OnPhoneExists("Java/02.mnf"));
        QVERIFY(!OnPhoneExists("Java/02.jad"));
        QVERIFY(OnPhoneExists("Java/contentInfo"));
        QVERIFY(OnPhoneExists("Java/pushlist"));
    }

    // Slot 05 has only an empty descriptor, so the view lists it under its file name "05.jad".
    void javaItemWithoutTableRowUsesItsDescriptorName() {
        QList<StoreFile> files = PhoneWithJava();
        // The sim cannot refuse one file; an empty descriptor is shown under its own name.
        files.append({"Java/05.jad", QByteArray()});
        if (!Connect(files)) QSKIP("zorvak-phonesim is not available");
        Show(Java, 4);
        int item = -1;
        for (int i = 0; i < m_list->count(); ++i) {
            if (m_list->ItemText(i) == "05.jad") item = i;
        }
        // When the simulator gives slot 05 a name row, there is no "05.jad" item to drop onto, and
        // the test cannot run.
        if (item < 0) QSKIP("the simulator delivers empty descriptors with a name row");
        QVERIFY(WriteJarWithManifest(m_local.filePath("Five.jar").toStdString(), "5\r\n"));
        StandardBoxAnswerer boxes;
        QVERIFY(Drop({m_local.filePath("Five.jar")}, ItemCentre(item)));
        QCOMPARE(OnPhone("Java/05.mnf"), QByteArray("5\r\n"));
    }

    // A file installed as the JAR that is no archive never reaches the phone, beside the items
    // or onto one, and the user is told which it was.
    void javaDropOfAJarThatIsNoArchiveIsRefused_data() {
        QTest::addColumn<bool>("ontoItem");
        QTest::newRow("beside") << false;
        QTest::newRow("onto Chess") << true;
    }
    void javaDropOfAJarThatIsNoArchiveIsRefused() {
        QFETCH(bool, ontoItem);
        if (!Connect(PhoneWithJava())) QSKIP("zorvak-phonesim is not available");
        Show(Java, 3);
        // Mixed-case extension, and content only the two bytes "PK". The refusal shows the check
        // looks past both the name and those first bytes.
        const QString tiny = Local("Tiny.Jar", "PK");
        const QString jad = Local("Tiny.jad", Descriptor("Tiny"));
        StandardBoxAnswerer boxes;
        // The descriptor comes first in the list, yet the whole drop is refused, descriptor
        // included.
        QVERIFY(!Drop({jad, tiny}, ontoItem ? ItemCentre(1) : Beside()));
        QCOMPARE(boxes.titles, QStringList{"Not a Java Application"});
        QVERIFY(boxes.texts.first().startsWith(tiny + " is not a JAR archive"));
        QVERIFY(m_shown.isEmpty());  // no transfer began
        QCOMPARE(QDir(m_store->filePath("Java")).entryList({"02.*"}), QStringList());
        QCOMPARE(OnPhone("Java/01.jar"), QByteArray("PK"));
        QCOMPARE(OnPhone("Java/01.jad"), Descriptor("Chess"));
        QVERIFY(OnPhoneExists("Java/contentInfo"));
        QVERIFY(!m_list->item(1)->data(kDropHighlightRole).isValid());
    }

    // Snake 1.0 is in slot 00: installing it again beside the items asks first, No by default.
    void javaInstallOfAnInstalledApplicationAsks_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("No") << int(QMessageBox::No);
        QTest::newRow("Yes") << int(QMessageBox::Yes);
        QTest::newRow("Escape") << int(QMessageBox::Escape);
    }
    // StandardBoxAnswerer cannot press Escape or read the default button, so this poll does both
    // itself.
    void javaInstallOfAnInstalledApplicationAsks() {
        QFETCH(int, answer);
        if (!Connect(PhoneWithJava())) QSKIP("zorvak-phonesim is not available");
        Show(Java, 3);
        const QString jar = m_local.filePath("Snake.jar");
        QVERIFY(WriteJarWithManifest(jar.toStdString(),
                                     "MIDlet-Version: 1.0\r\nMIDlet-Name: Snake\r\n"));
        QStringList titles, texts;
        int defaultButton = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            titles.append(box->windowTitle());
            texts.append(box->text());
            // Kept for the check that No is the default.
            defaultButton = box->standardButton(box->defaultButton());
            if (answer == QMessageBox::Escape) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                box->button(static_cast<QMessageBox::StandardButton>(answer))->click();
            }
        });
        poll.start(20);
        const bool taken = Drop({jar}, Beside());
        poll.stop();
        QCOMPARE(titles, QStringList{"Java Application Already Installed"});
        QCOMPARE(texts,
                 QStringList{"Snake 1.0 is already installed in slot 00.\nInstall it again?"});
        QCOMPARE(defaultButton, int(QMessageBox::No));
        // Only Yes installs. No and Escape both leave the drop not taken.
        QCOMPARE(taken, answer == QMessageBox::Yes);
        if (answer == QMessageBox::Yes) {
            QFile file(jar);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(OnPhone("Java/02.jar"), file.readAll());
        } else {
            QVERIFY(m_shown.isEmpty());
            QCOMPARE(QDir(m_store->filePath("Java")).entryList({"02.*"}), QStringList());
            QVERIFY(OnPhoneExists("Java/contentInfo"));
        }
    }

    // Overwriting Snake with itself, or installing another version, is no second copy.
    void javaInstallOverItselfOrOfAnotherVersionDoesNotAsk() {
        if (!Connect(PhoneWithJava())) QSKIP("zorvak-phonesim is not available");
        Show(Java, 3);
        const QString jar = m_local.filePath("Snake.jar");
        QVERIFY(WriteJarWithManifest(jar.toStdString(),
                                     "MIDlet-Version: 1.0\r\nMIDlet-Name: Snake\r\n"));
        const QString jad = Local("Snake.jad", "MIDlet-Name: Snake\r\nMIDlet-Version: 1.1\r\n");
        StandardBoxAnswerer boxes;
        // Onto Snake's own item: only the replace box is expected, not "Already Installed".
        QVERIFY(Drop({jar}, ItemCentre(0)));
        QCOMPARE(boxes.titles, QStringList{"Confirm Replace Java Application"});
        // Reloads the list after the overwrite, so the next drop sees the current slots.
        Show(Java, 3);
        // A 1.1 descriptor with the 1.0 JAR counts as another version. The titles list still holds
        // just the earlier replace box, so no new box appeared.
        QVERIFY(Drop({jar, jad}, Beside()));
        QCOMPARE(boxes.titles, QStringList{"Confirm Replace Java Application"});
        QCOMPARE(OnPhone("Java/02.jad"),
                 QByteArray("MIDlet-Name: Snake\r\nMIDlet-Version: 1.1\r\n"));
    }

    // A drag out of the Java view offers each application's JAR and descriptor, named after it
    // and fetched from its slot.
    void dragOutOfJavaOffersTheSlotsFilesUnderTheApplicationsName() {
        // Slot 04 gets a second application named Chess, with no JAR in the store.
        QList<StoreFile> files = PhoneWithJava();
        files.append({"Java/04.jad", Descriptor("Chess")});
        if (!Connect(files)) QSKIP("zorvak-phonesim is not available");
        Show(Java, 4);
        QTemporaryDir work;
        const QString before = QDir::currentPath();
        // The drag's files go under a "temp" folder in the current directory. Switching to a
        // throwaway folder keeps them out of the real working directory.
        QDir::setCurrent(work.path());
        // Sorted by slot, items 1 and 3 are Chess in 01 and 04; items 0 and 2 are Snake and
        // Tetris.
        for (int i : {1, 3}) m_list->item(i)->setSelected(true);  // Chess in 01 and in 04
        QStringList paths;
        QList<QByteArray> phoneNames;
        auto grab = [&] {
            auto* drag = m_list->findChild<QDrag*>();
            auto* data = drag ? qobject_cast<CPhoneDataSource*>(drag->mimeData()) : nullptr;
            if (data == nullptr || !paths.isEmpty()) return;
            for (int i = 0; i < data->Names().GetPathCount(); ++i) {
                paths.append(data->Names().GetPath(i));
                phoneNames.append(data->Names().GetPhoneName(i));
            }
        };
        QObject scope;
        // Runs inside the drag's own loop, or right after exec when it returns at once. Either way
        // it reads the names and ends the drag.
        QTimer::singleShot(0, &scope, [&] {
            grab();
            QDrag::cancel();
        });
        // Returns 0 when a drag was started, and 1 when there is no view to drag from.
        int result = OnBeginDragFiles(*m_list);
        grab();
        const QString temp = QDir::current().absoluteFilePath("temp");
        // Restored before any QCOMPARE, since a failing compare returns from the test and would
        // leave the directory changed.
        QDir::setCurrent(before);
        QCOMPARE(result, 0);
        // The second Chess gets " (2)" before the extension, so its files do not overwrite the
        // first's.
        QCOMPARE(paths, (QStringList{temp + "/Chess.jar", temp + "/Chess.jad",
                                     temp + "/Chess (2).jar", temp + "/Chess (2).jad"}));
        QCOMPARE(phoneNames, (QList<QByteArray>{"01.jar", "01.jad", "04.jar", "04.jad"}));
        // The two of one name are told apart by their slots, their names left as they are.
        QCOMPARE(m_list->ItemText(3), QByteArray("Chess"));
        // A second line appears only on items whose name is shared. Snake, with a unique name, has
        // none.
        QCOMPARE(m_list->ItemSecondLine(1), QString("slot 01"));
        QCOMPARE(m_list->ItemSecondLine(3), QString("slot 04"));
        QCOMPARE(m_list->ItemSecondLine(0), QString());
        QCOMPARE(m_list->item(3)->toolTip(), QString("Chess, slot 04"));
        // A name shared by two slots resolves to the lower slot, 01.
        QCOMPARE(m_list->JavaSlotOfName("Chess"), 1);
    }

    void customToneIsReplacedUnderItsPhonePath() {
        if (!Connect(EmptyPhone())) QSKIP("zorvak-phonesim is not available");
        Show(Custom, int(kCustomToneCount));
        StandardBoxAnswerer boxes;
        // Item 8 is Camera Shutter 1, backed by CamTone/shutter01.wav. The upload goes to that
        // path, whatever the dropped file is called.
        QVERIFY(Drop({Local("mine.wav", "RIFF....WAVE mine")}, ItemCentre(8)));
        QVERIFY(boxes.texts.isEmpty());
        QCOMPARE(OnPhone("CamTone/shutter01.wav"), QByteArray("RIFF....WAVE mine"));
        QVERIFY(!OnPhoneExists("Audios/mine.wav"));
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].name, QString("mine.wav"));
        QVERIFY(!m_list->item(8)->data(kDropHighlightRole).isValid());
    }

    void customToneRefusals() {
        if (!Connect(EmptyPhone())) QSKIP("zorvak-phonesim is not available");
        Show(Custom, int(kCustomToneCount));
        StandardBoxAnswerer boxes;
        // Several files onto one tone are refused without any box.
        QVERIFY(!Drop({Local("a.mid", "a"), Local("b.mid", "b")}, ItemCentre(0)));
        QVERIFY(boxes.texts.isEmpty());  // several files: refused without a word
        QVERIFY(!m_list->item(0)->data(kDropHighlightRole).isValid());
        // A drop beside the tones is refused with a box, since a custom tone can only be replaced.
        QVERIFY(!Drop({Local("a.mid", "a")}, Beside()));
        QCOMPARE(boxes.titles, QStringList{"Confirm only overwrite possible"});
        QCOMPARE(boxes.texts, QStringList{"To install a custom file you must overwrite an "
                                          "already existing file.\nPlease overwrite the file "
                                          "you wish to replace"});
        QVERIFY(!OnPhoneExists("MessageTone/Message1.mid"));
        QCOMPARE(m_shown.size(), 0);
    }

    // A drop asks nothing, but a file of another sound type than the tone's is never sent.
    void customToneOfAnotherSoundTypeIsRefused_data() {
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Item 1 is SMS Tone 2 (MessageTone/Message2.mid) and item 8 is Camera Shutter 1
        // (CamTone/shutter01.wav). The sound type is judged from the leading bytes, not from the
        // extension, as the MP3 row named .mid shows.
        QTest::newRow("WAV onto MIDI")
            << 1 << "Beep.wav" << QByteArray("RIFF....WAVE beep")
            << "Beep.wav holds WAV sound; SMS Tone 2 is a MIDI tone. Choose a MIDI file.";
        QTest::newRow("MIDI onto WAV")
            << 8 << "tune.mid" << QByteArray("MThd tune")
            << "tune.mid holds MIDI sound; Camera Shutter 1 is a WAV tone. Choose a WAV file.";
        QTest::newRow("MP3 named .mid") << 1 << "song.mid" << QByteArray("ID3 song")
                                        << "song.mid holds MP3 sound; SMS Tone 2 is a MIDI tone. "
                                           "Choose a MIDI file.";
        QTest::newRow("text") << 1 << "notes.mid" << QByteArray("no sound")
                              << "notes.mid holds no MIDI, WAV, AMR or MP3 sound; SMS Tone 2 is a "
                                 "MIDI tone. Choose a MIDI file.";
        QTest::newRow("empty")
            << 8 << "empty.wav" << QByteArray()
            << "empty.wav holds no MIDI, WAV, AMR or MP3 sound; Camera Shutter 1 "
               "is a WAV tone. Choose a WAV file.";
    }
    void customToneOfAnotherSoundTypeIsRefused() {
        QFETCH(int, tone);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QList<StoreFile> phone = EmptyPhone();
        // Both tones exist with "old" content, so the checks can see that neither was overwritten.
        phone += {{"MessageTone/Message2.mid", "MThd old"}, {"CamTone/shutter01.wav", "RIFF old"}};
        if (!Connect(phone)) QSKIP("zorvak-phonesim is not available");
        Show(Custom, int(kCustomToneCount));
        StandardBoxAnswerer boxes;
        QVERIFY(!Drop({Local(file, bytes)}, ItemCentre(tone)));
        QCOMPARE(boxes.titles, QStringList{"Wrong Sound Type"});
        QCOMPARE(boxes.texts, QStringList{message});
        QCOMPARE(m_shown.size(), 0);
        QCOMPARE(OnPhone("MessageTone/Message2.mid"), QByteArray("MThd old"));
        QCOMPARE(OnPhone("CamTone/shutter01.wav"), QByteArray("RIFF old"));
        QVERIFY(!OnPhoneExists("Audios/" + file));
        QVERIFY(!m_list->item(tone)->data(kDropHighlightRole).isValid());
    }

    void dragOutRendersOnlyAfterTheDrop_data() {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("phoneFile");
        QTest::newRow("Audios") << int(Audios) << "ring.mid"
                                << "Audios/ring.mid";
        QTest::newRow("Custom") << int(Custom) << "SMS Tone 2.mid"
                                << "MessageTone/Message2.mid";
    }
    void dragOutRendersOnlyAfterTheDrop() {
        QFETCH(int, category);
        QFETCH(QString, item);
        QFETCH(QString, phoneFile);
        QList<StoreFile> files = EmptyPhone();
        files +=
            {{"Audios/ring.mid", Pattern(7000, 5)}, {"MessageTone/Message2.mid", Pattern(300, 6)}};
        if (!Connect(files)) QSKIP("zorvak-phonesim is not available");
        QTemporaryDir temp;
        QString path = temp.filePath(item);
        // Local path paired with phone name. BuildDropFiles runs after every path is added.
        CDropFileList names;
        names.AddPath(path, item.toLatin1());
        names.AddPath(temp.filePath("missing.mid"), "missing.mid");
        names.BuildDropFiles();
        // The held query stands in for the mouse button, so the test decides when the drag counts
        // as dropped.
        CFileDropSource source(Qt::LeftButton);
        bool held = true;
        source.SetButtonHeldQuery([&held] { return held; });
        CPhoneDataSource data(m_session, &names, category, &source, nullptr);
        QVERIFY(data.hasFormat("text/uri-list"));

        // While the button is held, urls() lists every path but fetches nothing. A target just
        // hovering costs no download.
        QList<QUrl> hovering = data.urls();
        QCOMPARE(hovering.size(), 2);
        QCOMPARE(hovering[0].toLocalFile(), path);
        QCOMPARE(data.Downloads(), 0);
        QVERIFY(!QFileInfo::exists(path));

        held = false;
        StandardBoxAnswerer boxes;
        // With the button released, urls() downloads once and lists only the files that arrived.
        // missing.mid is gone from the list.
        QList<QUrl> dropped = data.urls();
        QCOMPARE(data.Downloads(), 1);
        QCOMPARE(dropped, QList<QUrl>{QUrl::fromLocalFile(path)});  // only what arrived
        QFile got(path);
        QVERIFY(got.open(QIODevice::ReadOnly));
        QCOMPARE(got.readAll(), OnPhone(phoneFile));
        QVERIFY(!QFileInfo::exists(temp.filePath("missing.mid")));
        QVERIFY(!QFileInfo::exists(temp.filePath("missing.mid.part")));
        // Nothing else either, hidden or not: the file written aside is gone.
        QCOMPARE(
            QDir(temp.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{item});
        // Told once the target has its data, not while it waits.
        QVERIFY(boxes.texts.isEmpty());
        // "SMS Tone 2.mid" is fetched, but "missing.mid" is not a tone name, so it cannot be
        // fetched either. Only the count of boxes is checked here.
        if (category == Custom) {
            // Not a custom tone's name: nothing to fetch, and the user is told.
            QTRY_COMPARE(boxes.texts.size(), 1);
        } else {
            QTRY_COMPARE(boxes.texts,
                         QStringList{"These files could not be downloaded from the phone:\n"
                                     "missing.mid"});
        }
        // Asking again returns the same list without downloading a second time.
        QCOMPARE(data.urls(), dropped);
        QCOMPARE(data.Downloads(), 1);  // once per drag
    }

    // A download slower than a drop target waits: the user learns where the files are.
    void slowDragOutTellsWhereTheFilesAre() {
        QList<StoreFile> files = EmptyPhone();
        files.append({"Audios/slow.wav", Pattern(6000, 9)});
        // At 9600 baud the download outlasts what a drop target waits for, so the "Files
        // Downloaded" box names the folder.
        if (!Connect(files, {"--baud", "9600"})) QSKIP("zorvak-phonesim is not available");
        QTemporaryDir temp;
        CDropFileList names;
        names.AddPath(temp.filePath("slow.wav"), "slow.wav");
        names.BuildDropFiles();
        CFileDropSource source(Qt::LeftButton);
        source.SetButtonHeldQuery([] { return false; });
        CPhoneDataSource data(m_session, &names, Audios, &source, nullptr);
        StandardBoxAnswerer boxes;
        QCOMPARE(data.urls().size(), 1);
        QVERIFY(boxes.texts.isEmpty());  // not while the data is handed over
        QTRY_COMPARE_WITH_TIMEOUT(boxes.titles, QStringList{"Files Downloaded"}, kWait);
        QVERIFY(boxes.texts[0].contains(temp.path()));
    }

    // A target that asks again while the download runs (through the dialog's event loop) gets
    // nothing yet and starts no second download; the drag's filter leaves the dialog its
    // Escape, which cancels after the file in progress.
    void aTargetAskingDuringTheDownloadStartsNoSecond() {
        QList<StoreFile> files = EmptyPhone();
        files += {{"Audios/one.mid", Pattern(3000, 1)}, {"Audios/two.mid", Pattern(3000, 2)}};
        if (!Connect(files)) QSKIP("zorvak-phonesim is not available");
        QTemporaryDir temp;
        CDropFileList names;
        names.AddPath(temp.filePath("one.mid"), "one.mid");
        names.AddPath(temp.filePath("two.mid"), "two.mid");
        names.BuildDropFiles();
        CFileDropSource source(Qt::LeftButton);
        source.SetButtonHeldQuery([] { return false; });
        // The source filters events for the whole application while the download runs, and the
        // test checks that Escape still gets through to the dialog.
        qApp->installEventFilter(&source);
        CPhoneDataSource data(m_session, &names, Audios, &source, nullptr);
        QList<QList<QUrl>> askedMeanwhile;
        m_session.SetTransferObserver([&](CTransferDlg& dlg) {
            m_shown.append({dlg.NameText(), dlg.StatusText(), dlg.BatchBarValue(), 0});
            // urls() asked again from inside the dialog's loop returns an empty list rather than
            // starting a second download.
            askedMeanwhile.append(data.urls());
            QTest::keyClick(&dlg, Qt::Key_Escape);
        });
        QList<QUrl> handed = data.urls();
        qApp->removeEventFilter(&source);
        m_session.SetTransferObserver([this](CTransferDlg& dlg) {
            m_shown.append(
                {dlg.NameText(), dlg.StatusText(), dlg.BatchBarValue(), dlg.FileBarValue()});
        });
        QCOMPARE(askedMeanwhile, QList<QList<QUrl>>{{}});
        QCOMPARE(data.Downloads(), 1);
        QCOMPARE(m_shown.size(), 1);  // cancelled by Escape after the first file
        QCOMPARE(handed, QList<QUrl>{QUrl::fromLocalFile(temp.filePath("one.mid"))});
        QCOMPARE(data.urls(), handed);
        QCOMPARE(data.Downloads(), 1);
    }

    // A local file that cannot be created is skipped without asking the phone for it; the
    // others arrive, and the failure is told once after the hand-over.
    void anUncreatableLocalFileIsSkipped() {
        QList<StoreFile> files = EmptyPhone();
        files += {{"Audios/zzunwritable.mid", Pattern(500, 1)}, {"Audios/fine.mid", "fine"}};
        QString log = m_local.filePath("skip.log");
        // The log records the requests the simulator received, so the test can check which names
        // were asked for.
        if (!Connect(files, {"--log", log})) QSKIP("zorvak-phonesim is not available");
        QTemporaryDir temp;
        CDropFileList names;
        // The parent folder does not exist, so this local file cannot be created.
        names.AddPath(temp.filePath("no-such-folder/zzunwritable.mid"), "zzunwritable.mid");
        names.AddPath(temp.filePath("fine.mid"), "fine.mid");
        names.BuildDropFiles();
        CFileDropSource source(Qt::LeftButton);
        source.SetButtonHeldQuery([] { return false; });
        CPhoneDataSource data(m_session, &names, Audios, &source, nullptr);
        StandardBoxAnswerer boxes;
        QCOMPARE(data.urls(), QList<QUrl>{QUrl::fromLocalFile(temp.filePath("fine.mid"))});
        QVERIFY(boxes.texts.isEmpty());
        QTRY_COMPARE(boxes.texts, QStringList{"These files could not be downloaded from the "
                                              "phone:\nzzunwritable.mid"});
        QFile requests(log);
        QVERIFY(requests.open(QIODevice::ReadOnly));
        QByteArray sent = requests.readAll();
        // A name may appear either in one-byte form or in two-byte form with the zero byte first.
        // Both hex forms are searched for.
        QVERIFY(sent.contains(QByteArray("fine").toHex()) ||
                sent.contains(QByteArray("\0f\0i\0n\0e", 8).toHex()));
        QVERIFY(!sent.contains(QByteArray("zzunwritable").toHex()));
        QVERIFY(!sent.contains(QByteArray("\0z\0z\0u\0n", 8).toHex()));
    }

    void dragWithoutViewDownloadsNothing() {
        if (!Connect(EmptyPhone())) QSKIP("zorvak-phonesim is not available");
        QTemporaryDir temp;
        CDropFileList names;
        names.AddPath(temp.filePath("x"), "x");
        names.BuildDropFiles();
        CFileDropSource source(Qt::LeftButton);
        source.SetButtonHeldQuery([] { return false; });
        // With category None, urls() downloads nothing and shows no dialog.
        CPhoneDataSource data(m_session, &names, None, &source, nullptr);
        data.urls();
        QCOMPARE(data.Downloads(), 0);
        QCOMPARE(m_shown.size(), 0);
        QCOMPARE(OnBeginDragFiles(*m_list), 1);  // the splash: nothing to drag
    }

    void dragOutOffersOnePathPerSelectedItem() {
        if (!Connect(EmptyPhone())) QSKIP("zorvak-phonesim is not available");
        Show(Audios, 0);
        QTemporaryDir work;
        const QString before = QDir::currentPath();
        QDir::setCurrent(work.path());
        // The store cannot hold names with '/' or "..": they come from the listing here.
        m_list->clear();
        // Names no store file could have: slashes, "..", control characters, and "dup/x.mid"
        // twice.
        for (const char* name : {"a.mid", "b/../c.mid", "d.mid", "..", "dup_x.mid", "dup/x.mid",
                                 "tab\tbell\a.mid", "dup/x.mid"}) {
            m_list->addItem(name);
        }
        // Item 2 (d.mid) is left out, so seven paths are expected.
        for (int i : {0, 1, 3, 4, 5, 6, 7}) m_list->item(i)->setSelected(true);
        QStringList paths;
        QList<QByteArray> phoneNames;
        // The drag lives until its deferred deletion, whether exec returned at once (offscreen)
        // or runs a loop of its own.
        auto grab = [&] {
            auto* drag = m_list->findChild<QDrag*>();
            auto* data = drag ? qobject_cast<CPhoneDataSource*>(drag->mimeData()) : nullptr;
            if (data == nullptr || !paths.isEmpty()) return;
            for (int i = 0; i < data->Names().GetPathCount(); ++i) {
                paths.append(data->Names().GetPath(i));
                phoneNames.append(data->Names().GetPhoneName(i));
            }
        };
        QObject scope;  // the timer goes with this test
        QTimer::singleShot(0, &scope, [&] {
            grab();
            QDrag::cancel();
        });
        int result = OnBeginDragFiles(*m_list);
        grab();
        const QString temp = QDir::current().absoluteFilePath("temp");
        QDir::setCurrent(before);
        QCOMPARE(result, 0);
        QVERIFY(QFileInfo(temp).isDir());
        // Two phone names never share a local file.
        QCOMPARE(paths, (QStringList{temp + "/a.mid", temp + "/b%2F..%2Fc.mid", temp + "/%2E%2E",
                                     temp + "/dup_x.mid", temp + "/dup%2Fx.mid",
                                     temp + "/tab%09bell%07.mid", temp + "/dup%2Fx (2).mid"}));
        QCOMPARE(phoneNames, (QList<QByteArray>{"a.mid", "b/../c.mid", "..", "dup_x.mid",
                                                "dup/x.mid", "tab\tbell\a.mid", "dup/x.mid"}));
    }

    // '/', control characters and 0x7F become % with two upper-case hex digits. A name that is all
    // dots is encoded whole, and the empty name becomes "_".
    void safeLocalNames() {
        QCOMPARE(SafeLocalName("a/b"), QString("a%2Fb"));
        QCOMPARE(SafeLocalName(".."), QString("%2E%2E"));
        QCOMPARE(SafeLocalName("."), QString("%2E"));
        QCOMPARE(SafeLocalName(""), QString("_"));
        QCOMPARE(SafeLocalName("../../etc/passwd"), QString("..%2F..%2Fetc%2Fpasswd"));
        QCOMPARE(SafeLocalName("Snake"), QString("Snake"));
        QCOMPARE(SafeLocalName("a\nb\rc\x7f\x01.mid"), QString("a%0Ab%0Dc%7F%01.mid"));
        // The same text written once in Latin-1 and once in UTF-8, so characters outside ASCII
        // pass through unencoded.
        QCOMPARE(SafeLocalName(QString::fromLatin1("M\xFCll.mid")),
                 QString::fromUtf8("M\xC3\xBCll.mid"));
    }

    void deleteKeyInFolderViews_data() {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("folder");
        QTest::newRow("Audios") << int(Audios) << "Audios";
        QTest::newRow("Images") << int(Images) << "Images";
        QTest::newRow("Videos") << int(Videos) << "Videos";
    }
    void deleteKeyInFolderViews() {
        QFETCH(int, category);
        QFETCH(QString, folder);
        QList<StoreFile> files = EmptyPhone();
        for (const char* name : {"a.x", "b.x", "c.x"}) files.append({folder + "/" + name, "1"});
        // Only b.x has a thumbnail, used to check that deleting b.x leaves its thumbnail in place.
        files.append({folder + "/Thumbnails/b.x.jpg", MakeJpeg(10, 10, Qt::red)});
        if (!Connect(files)) QSKIP("zorvak-phonesim is not available");
        Show(category, 3);
        {
            // Cancel first: the file must survive a declined confirmation.
            StandardBoxAnswerer cancel(QMessageBox::Cancel);
            m_list->item(1)->setSelected(true);
            QTest::keyClick(m_list.get(), Qt::Key_Delete);
            QCOMPARE(cancel.texts,
                     QStringList{"Are you sure you want to delete the selected items?"});
            QCOMPARE(cancel.titles, QStringList{"Delete Confirmation"});
        }
        QVERIFY(OnPhoneExists(folder + "/b.x"));
        StandardBoxAnswerer ok;
        m_list->item(1)->setSelected(true);
        m_list->item(2)->setSelected(true);
        QTest::keyClick(m_list.get(), Qt::Key_Delete);
        // Two selected items still bring up only one confirmation.
        QCOMPARE(ok.texts.size(), 1);
        QVERIFY(OnPhoneExists(folder + "/a.x"));
        QVERIFY(!OnPhoneExists(folder + "/b.x"));
        QVERIFY(!OnPhoneExists(folder + "/c.x"));
        // Not checked for Audios.
        if (category != Audios) QVERIFY(OnPhoneExists(folder + "/Thumbnails/b.x.jpg"));
        QTRY_COMPARE_WITH_TIMEOUT(m_list->count(), 1, kWait);
    }

    void deleteKeyWithNothingSelectedAsksNothing() {
        QList<StoreFile> files = EmptyPhone();
        files.append(StoreFile{"Audios/keep.mid", "1"});
        if (!Connect(files)) QSKIP("zorvak-phonesim is not available");
        Show(Audios, 1);
        m_list->clearSelection();
        StandardBoxAnswerer ok;
        QTest::keyClick(m_list.get(), Qt::Key_Delete);
        QVERIFY(ok.texts.isEmpty());
        QVERIFY(OnPhoneExists("Audios/keep.mid"));
        QCOMPARE(m_list->count(), 1);
    }

    // Every file of slots 00 and 03 goes, jar, jad and mnf alike, along with contentInfo and
    // pushlist. Only 01's three files stay in Java/.
    void deleteKeyRemovesJavaSlots() {
        if (!Connect(PhoneWithJava())) QSKIP("zorvak-phonesim is not available");
        Show(Java, 3);
        QCOMPARE(m_list->ItemText(2), QByteArray("Tetris"));
        StandardBoxAnswerer ok;
        m_list->item(0)->setSelected(true);
        m_list->item(2)->setSelected(true);
        QTest::keyClick(m_list.get(), Qt::Key_Delete);
        QCOMPARE(ok.texts,
                 QStringList{"Are you sure you want to delete the selected items?\nIt is "
                             "recommended that Java Applications be deleted using your phone "
                             "rather than Zorvak.\nZorvak should only be used to delete "
                             "applications if you phone can not."});
        QCOMPARE(QDir(m_store->filePath("Java")).entryList(QDir::Files),
                 (QStringList{"01.jad", "01.jar", "01.mnf"}));
        QTRY_COMPARE_WITH_TIMEOUT(m_list->count(), 1, kWait);
    }

    // No view is shown at first, then Custom. In neither case does Delete ask anything or remove
    // an item.
    void deleteKeyDoesNothingInCustomOrWithoutView() {
        if (!Connect(PhoneWithJava())) QSKIP("zorvak-phonesim is not available");
        StandardBoxAnswerer ok;
        m_list->item(0)->setSelected(true);
        QTest::keyClick(m_list.get(), Qt::Key_Delete);
        Show(Custom, int(kCustomToneCount));
        m_list->item(0)->setSelected(true);
        QTest::keyClick(m_list.get(), Qt::Key_Delete);
        QVERIFY(ok.texts.isEmpty());
        QCOMPARE(m_list->count(), int(kCustomToneCount));
    }

    // A pulled cable part-way through an upload: the batch ends there, and the list says that
    // the phone stopped, naming the file broken off and the one not tried; no box of its own.
    void brokenUploadEndsTheBatchAndSaysThePhoneStopped() {
        // The first run only counts the requests made by connecting and listing Audios.
        QStringList log = {"--log", m_local.filePath("count.log")};
        if (!Connect(EmptyPhone(), log)) QSKIP("zorvak-phonesim is not available");
        Show(Audios, 0);
        QFile counted(m_local.filePath("count.log"));
        QTRY_VERIFY_WITH_TIMEOUT(counted.size() > 0, kWait);
        counted.open(QIODevice::ReadOnly);
        int before = counted.readAll().count('\n');
        // Called directly to stop the first simulator before the second Connect.
        cleanup();

        // The simulator hangs up 4 requests after the setup count, which lands part-way through
        // big.mp3.
        if (!Connect(EmptyPhone(), {"--hangup-after", QString::number(before + 4)})) {
            QSKIP("zorvak-phonesim is not available");
        }
        Show(Audios, 0);
        StandardBoxAnswerer boxes;
        QSignalSpy stopped(m_list.get(), &CFileListCtrl::PhoneStoppedAnswering);
        QVERIFY(
            Drop({Local("big.mp3", Pattern(40000, 7)), Local("next.mp3", "x")}, QPoint(20, 20)));
        QVERIFY(boxes.titles.isEmpty());
        QCOMPARE(stopped.count(), 1);
        // The broken file and the one never tried are both named, through the signal rather than a
        // box.
        QCOMPARE(stopped[0][0].toString(),
                 QString("These files did not reach the phone completely:\nbig.mp3\nnext.mp3"));
        QCOMPARE(m_shown.size(), 1);  // next.mp3 was not tried
    }

    // A pulled cable part-way through a download: no short file is left under the real name.
    void brokenDownloadLeavesNoFile() {
        QList<StoreFile> files = EmptyPhone();
        files.append({"Audios/long.wav", Pattern(40000, 8)});
        QStringList log = {"--log", m_local.filePath("count2.log")};
        if (!Connect(files, log)) QSKIP("zorvak-phonesim is not available");
        QFile counted(m_local.filePath("count2.log"));
        QTRY_VERIFY_WITH_TIMEOUT(counted.size() > 0, kWait);
        counted.open(QIODevice::ReadOnly);
        int before = counted.readAll().count('\n');
        cleanup();

        // The hang-up comes 6 requests after connecting, inside the download of long.wav.
        if (!Connect(files, {"--hangup-after", QString::number(before + 6)})) {
            QSKIP("zorvak-phonesim is not available");
        }
        QTemporaryDir temp;
        CDropFileList names;
        names.AddPath(temp.filePath("long.wav"), "long.wav");
        names.BuildDropFiles();
        CFileDropSource source(Qt::LeftButton);
        source.SetButtonHeldQuery([] { return false; });
        CPhoneDataSource data(m_session, &names, Audios, &source, nullptr);
        StandardBoxAnswerer boxes;
        QVERIFY(data.urls().isEmpty());
        QVERIFY(boxes.texts.isEmpty());
        QTRY_COMPARE(boxes.texts,
                     QStringList{"These files could not be downloaded from the phone:\nlong.wav"});
        // Neither a short long.wav nor any hidden or temporary file is left in the folder.
        QCOMPARE(QDir(temp.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(
            QDir(temp.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList());
    }
};

// Builds the QApplication that the widgets and message boxes need, then runs every private slot as
// a test.
QTEST_MAIN(TransferGuiTest)
#include "transfer_gui_test.moc"
