// The window's file commands from the keyboard and the context menu, against zorvak-phonesim.
#include "app/file_actions.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "../transfer/jar_builder.h"
#include "app/main_dialog.h"
#include "lists/category.h"
#include "lists/category_list.h"
#include "lists/file_list.h"
#include "lists/image_library.h"
#include "phone/custom_tones.h"
#include "phone_sim_fixture.h"
#include "platform/named_mutex.h"
#include "transfer/drag_source.h"
#include "transfer/drop_target.h"
#include "transfer/transfer_dlg.h"

namespace {

// Milliseconds allowed for connecting, loading a view and disconnecting before a wait gives up and
// the test fails.
constexpr int kWait = 20000;

// The store most tests start from: one tone, three pictures, and Videos and Java entries that
// carry no bytes. The tests expect the Images view to show 3 items and the Java view 0.
QList<StoreFile> PhoneFiles() {
    return {{"Audios/ring.mid", "MThd-ring"},
            {"Images/a.jpg", "jpeg-a"},
            {"Images/b.jpg", "jpeg-b"},
            {"Images/c.jpg", "jpeg-c"},
            {"Videos/", {}},
            {"Java/", {}}};
}

// A file that cannot be opened reads as "<missing>", so a comparison shows that text instead of an
// empty array that would match an empty file.
QByteArray Read(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
}

// QVERIFY returns from this void helper when the open fails: the failure is recorded and the write
// skipped, but the calling test goes on.
void Write(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

// Answers every message box by answer (given the box) and keeps what each said and whether it
// offered to answer the files still to come the same way.
class BoxDriver {
  public:
    // Polls every 20 ms for an active modal message box. The timer also fires inside the event
    // loop that a modal box runs, so the answer is given from within it, while the action that
    // showed the box is still blocked.
    explicit BoxDriver(std::function<void(QMessageBox*)> answer) : m_answer(std::move(answer)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(20);
    }
    QStringList texts;
    QList<bool> offeredForAll;

  private:
    // m_answering stops a second Poll while one is still running: a click or key sent to the box
    // can process events in which the timer fires again with the same box still visible.
    void Poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || m_answering) return;
        m_answering = true;
        texts.append(box->text());
        // A box that carries a check box is counted as offering to apply its answer to the files
        // still to come.
        offeredForAll.append(box->checkBox() != nullptr);
        m_answer(box);
        m_answering = false;
    }
    QTimer m_timer;
    std::function<void(QMessageBox*)> m_answer;
    bool m_answering = false;
};

// Compares each button's text with its mnemonic ampersands removed; when no button matches, QFAIL
// fails the test.
void Click(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->text().remove(u'&') == text) return button->click();
    }
    QFAIL(qPrintable("no button " + text));
}

}  // namespace

// Each test starts its own simulator on a fresh temporary store and its own main dialog. cleanup
// destroys the dialog before stopping the simulator, and empties the lists that the replaced
// choosers and opener read, so no test inherits another's choices.
class FileActionsTest : public QObject {
    Q_OBJECT

  private:
    // The folder the simulator serves as the phone's files; Phone() maps a store path into it.
    std::unique_ptr<QTemporaryDir> m_store;
    // The user's side: files to upload are written here, and it is the save folder that Start
    // sets.
    std::unique_ptr<QTemporaryDir> m_local;
    PhoneSim m_sim;
    std::unique_ptr<CMainDlg> m_dialog;
    // What the replaced choosers return, and every URL the replaced opener received, in order.
    QStringList m_chosenFiles;
    QString m_chosenFolder;
    QList<QUrl> m_opened;

    // Returns false, failing the caller's QVERIFY, when no simulator binary is found, the store
    // cannot be written, the simulator does not start or the window never becomes active. The
    // choosers and the opener are lambdas that read members, so a test sets m_chosenFiles or
    // m_chosenFolder before it triggers an action.
    bool Start(const QList<StoreFile>& files, const QStringList& options = {}) {
        if (PhoneSim::Binary().isEmpty()) return false;
        m_store = std::make_unique<QTemporaryDir>();
        m_local = std::make_unique<QTemporaryDir>();
        if (!WriteStore(m_store->path(), files)) return false;
        QString error;
        if (!m_sim.Start(QStringList{"--store", m_store->path()} + options, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        TransferHooks hooks;
        hooks.dropTarget = [](CFileListCtrl& list) { return CreateFileDropTarget(list); };
        hooks.attachDragSource = [](CFileListCtrl& list) { AttachDragSource(list); };
        m_dialog = std::make_unique<CMainDlg>(nullptr, QString(), hooks);
        FileActions* actions = m_dialog->Actions();
        actions->chooseFolder = [this](QWidget*) { return m_chosenFolder; };
        actions->chooseFiles = [this](QWidget*) { return m_chosenFiles; };
        actions->openUrl = [this](const QUrl& url) {
            m_opened.append(url);
            return true;
        };
        // Each Start resets the save folder to the local root, so a test that moved it does not
        // affect the next one.
        m_chosenFolder = m_local->path();
        m_dialog->show();
        // Keyboard tests send keys to focused widgets, which needs the dialog to be the active
        // window.
        QApplication::setActiveWindow(m_dialog.get());
        return QTest::qWaitForWindowActive(m_dialog.get());
    }

    // False when the connection fails or the view does not reach items rows within kWait. After
    // that it stops the list's loaders and asks the actions to recompute their enabled state, so
    // the test acts on a settled view.
    bool ConnectAndShow(int category, int items) {
        ClickConnect(*m_dialog, m_sim.Port());
        if (!m_dialog->IsConnected()) return false;
        CFileListCtrl* list = m_dialog->FileList();
        list->ShowCategory(category);
        if (!QTest::qWaitFor([&] { return list->count() == items; }, kWait)) return false;
        list->StopLoaders();
        m_dialog->Actions()->UpdateEnabled();
        return true;
    }

    // The current row is set with NoUpdate, which moves the cursor without changing the selection.
    // An empty rows list therefore leaves nothing selected.
    void Select(const QList<int>& rows) {
        CFileListCtrl* list = m_dialog->FileList();
        list->clearSelection();
        for (int row : rows) list->item(row)->setSelected(true);
        if (!rows.isEmpty()) list->setCurrentRow(rows.first(), QItemSelectionModel::NoUpdate);
    }

    // Path, in the store folder, of the file the phone serves under that name.
    QString Phone(const QString& path) const { return m_store->filePath(path); }

    // "name=bytes" of each file in the phone's folder, by name.
    QStringList PhoneFolder(const QString& folder) const {
        QStringList found;
        // QDir::Name sorts by name, so the expected lists in the tests are written in that order.
        for (const QString& name : QDir(Phone(folder)).entryList(QDir::Files, QDir::Name)) {
            found.append(name + u'=' + QString::fromLatin1(Read(Phone(folder + u'/' + name))));
        }
        return found;
    }

  private slots:
    // Fails the whole run at once when the image library cannot be set up.
    void initTestCase() { QVERIFY(InitImageLibrary()); }
    // Runs after every test, even a failed one. m_chosenFolder is left as it is, because Start
    // resets it.
    void cleanup() {
        m_dialog.reset();
        m_sim.Stop();
        m_opened.clear();
        m_chosenFiles.clear();
    }

    // Back up and Restore have no shortcut, so their rows expect an empty QKeySequence.
    void everyActionIsNamedInTheMenusAndHasItsKey_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("save") << "Save to..." << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("upload") << "Upload..." << QKeySequence(Qt::CTRL | Qt::Key_U);
        QTest::newRow("open") << "Open" << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("delete") << "Delete" << QKeySequence(Qt::Key_Delete);
        QTest::newRow("refresh") << "Refresh" << QKeySequence(Qt::Key_F5);
        QTest::newRow("select all") << "Select all" << QKeySequence(Qt::CTRL | Qt::Key_A);
        QTest::newRow("back up") << "Back up Phone..." << QKeySequence();
        QTest::newRow("restore") << "Restore..." << QKeySequence();
    }
    // Each action is found by its object name, which must equal its visible text without the
    // ampersand. The action must be on the file list, whose ActionsContextMenu policy makes those
    // actions the context menu, and in the Files menu, and it must be disabled on a dialog that
    // has never connected.
    void everyActionIsNamedInTheMenusAndHasItsKey() {
        QFETCH(QString, name);
        QFETCH(QKeySequence, key);
        CMainDlg dialog;
        auto* action = dialog.findChild<QAction*>(name);
        QVERIFY2(action, qPrintable(name));
        QCOMPARE(action->shortcut(), key);
        QCOMPARE(action->text().remove(u'&'), name);
        QVERIFY(action->toolTip().startsWith(name));
        QVERIFY(dialog.FileList()->actions().contains(action));
        QVERIFY(dialog.Actions()->Menu()->actions().contains(action));
        QCOMPARE(dialog.FileList()->contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(!action->isEnabled());  // nothing to act on while disconnected
    }

    // Covers the mnemonics the keyboard test uses: Alt+C connects, and Alt+P reaches the port box
    // through the label's buddy.
    void buttonsHaveMnemonicsAndThePortItsLabel() {
        CMainDlg dialog;
        QCOMPARE(dialog.findChild<QPushButton*>("connect_1000")->text(), QString("&Connect"));
        QCOMPARE(dialog.findChild<QPushButton*>("disconnect_1001")->text(), QString("&Disconnect"));
        auto* label = dialog.findChild<QLabel*>("port_label");
        QCOMPARE(label->text(), QString("&Port:"));
        QCOMPARE(label->buddy(), dialog.findChild<QComboBox*>("port_1008"));
        auto* files = dialog.findChild<QToolButton*>("files_menu");
        QCOMPARE(files->menu(), dialog.Actions()->Menu());
        QCOMPARE(files->accessibleName(), QString("Files"));
    }

    // Connects and saves with keys only. Alt+P focuses the port box and the port is typed into it,
    // then Alt+C connects. Return opens the first category, Audios, and Down moves to Images. Home
    // and Shift+Right select rows 0 and 1, and Ctrl+S saves them into the local folder; c.jpg must
    // not appear there.
    void keyboardOnlyConnectOpenImagesSelectTwoAndSave() {
        QVERIFY(Start(PhoneFiles()));
        auto* port = m_dialog->findChild<QComboBox*>("port_1008");
        QTest::keyClick(m_dialog.get(), Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(port->hasFocus());
        port->lineEdit()->selectAll();
        QTest::keyClicks(port->lineEdit(), m_sim.Port());
        // The spy is made before the key is sent, so a ConnectFinished emitted during the key
        // press is not missed.
        QSignalSpy connected(m_dialog.get(), &CMainDlg::ConnectFinished);
        QTest::keyClick(m_dialog.get(), Qt::Key_C, Qt::AltModifier);
        QVERIFY(connected.wait(kWait));
        QVERIFY(m_dialog->IsConnected());

        CCategoryListCtrl* categories = m_dialog->CategoryList();
        categories->setFocus();
        QTRY_VERIFY(categories->hasFocus());
        // Focus makes the first category current without opening it; Return opens it.
        QTest::keyClick(categories, Qt::Key_Return);
        QTRY_COMPARE(m_dialog->FileList()->GetCategory(), int(Audios));
        QTest::keyClick(categories, Qt::Key_Down);  // Images
        QTRY_COMPARE(m_dialog->FileList()->GetCategory(), int(Images));
        CFileListCtrl* list = m_dialog->FileList();
        QTRY_COMPARE(list->count(), 3);

        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Home);
        QTest::keyClick(list, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(SelectedItems(*list), (QList<int>{0, 1}));
        QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(Read(m_local->filePath("a.jpg")), QByteArray("jpeg-a"));
        QCOMPARE(Read(m_local->filePath("b.jpg")), QByteArray("jpeg-b"));
        QVERIFY(!QFile::exists(m_local->filePath("c.jpg")));
    }

    void categoryOpensByReturnAndSpace_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("space") << int(Qt::Key_Space);
    }
    // The current row is moved with NoUpdate, so Images is only marked. The view must still show
    // no category until the key arrives.
    void categoryOpensByReturnAndSpace() {
        QFETCH(int, key);
        QVERIFY(Start(PhoneFiles()));
        ClickConnect(*m_dialog, m_sim.Port());
        CCategoryListCtrl* categories = m_dialog->CategoryList();
        categories->setCurrentRow(Images, QItemSelectionModel::NoUpdate);
        QCOMPARE(m_dialog->FileList()->GetCategory(), int(None));
        QTest::keyClick(categories, Qt::Key(key));
        QTRY_COMPARE(m_dialog->FileList()->GetCategory(), int(Images));
    }

    // Finds the Images child by its accessible name and opens it through its toggle action, the
    // way assistive tools do; the view must then show Images with its three files.
    void categoryOpensByTheAccessibleSelectAction() {
        QVERIFY(Start(PhoneFiles()));
        ClickConnect(*m_dialog, m_sim.Port());
        QAccessibleInterface* categories =
            QAccessible::queryAccessibleInterface(m_dialog->CategoryList());
        QVERIFY(categories);
        QAccessibleInterface* images = nullptr;
        for (int i = 0; i < categories->childCount(); ++i) {
            QAccessibleInterface* child = categories->child(i);
            if (child && child->text(QAccessible::Name) == "Images") images = child;
        }
        QVERIFY(images && images->actionInterface());
        QVERIFY(images->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()));
        images->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QTRY_COMPARE(m_dialog->FileList()->GetCategory(), int(Images));
        QTRY_COMPARE(m_dialog->FileList()->count(), 3);
    }

    // Keep both leaves the local file as it is and saves the phone's under the next free name, a
    // (2).jpg.
    void saveToAFolderWithANameClash_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("expected");  // name=bytes in the folder afterwards
        QTest::newRow("replace") << "Replace" << QStringList{"a.jpg=jpeg-a"};
        QTest::newRow("skip") << "Skip" << QStringList{"a.jpg=mine"};
        QTest::newRow("keep both") << "Keep both" << QStringList{"a (2).jpg=jpeg-a", "a.jpg=mine"};
    }
    // A local a.jpg holding "mine" clashes with the phone's a.jpg. Exactly one question naming it
    // is expected, and afterwards the folder's files and their bytes are compared in the order
    // entryList gives.
    void saveToAFolderWithANameClash() {
        QFETCH(QString, answer);
        QFETCH(QStringList, expected);
        QVERIFY(Start(PhoneFiles()));
        QVERIFY(ConnectAndShow(Images, 3));
        Write(m_local->filePath("a.jpg"), "mine");
        Select({0});
        BoxAnswerer answerer(answer);
        m_dialog->Actions()->SaveTo()->trigger();
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY(answerer.texts.first().contains("a.jpg already exists"));
        QStringList found;
        for (const QString& name : QDir(m_local->path()).entryList(QDir::Files)) {
            found.append(name + u'=' + QString::fromLatin1(Read(m_local->filePath(name))));
        }
        QCOMPARE(found, expected);
    }

    // Saves a.jpg (6 bytes) and big.jpg (9000 bytes). The observer records the detail text, batch
    // bar and batch text each time it runs, and once more when the window finishes. The first call
    // connects finished; the second only records, because two entries are already there.
    void downloadsShowTheirBytesOnceTheSizeIsKnown() {
        QList<StoreFile> files = PhoneFiles();
        files.append({"Images/big.jpg", QByteArray(9000, 'b')});
        QVERIFY(Start(files));
        QVERIFY(ConnectAndShow(Images, 4));
        CFileListCtrl* list = m_dialog->FileList();
        QList<int> rows;
        for (int i = 0; i < list->count(); ++i) {
            if (list->ItemText(i) == "a.jpg" || list->ItemText(i) == "big.jpg") rows.append(i);
        }
        Select(rows);
        QStringList details, batchTexts;
        QList<int> batches;
        m_dialog->Session().SetTransferObserver([&](CTransferDlg& dlg) {
            // Before the first reply nothing is known about the file's size.
            details.append(dlg.DetailText());
            batches.append(dlg.BatchBarValue());
            batchTexts.append(dlg.BatchText());
            if (details.size() > 1) return;
            connect(&dlg, &QDialog::finished, &dlg, [&details, &batches, &batchTexts, &dlg] {
                details.append(dlg.DetailText());
                batches.append(dlg.BatchBarValue());
                batchTexts.append(dlg.BatchText());
            });
        });
        m_dialog->Actions()->SaveTo()->trigger();
        // Clears the observer, whose lambda holds references to these locals, before they go out
        // of scope.
        m_dialog->Session().SetTransferObserver({});
        QCOMPARE(Read(m_local->filePath("big.jpg")), QByteArray(9000, 'b'));
        // Two observer calls and one finish give three entries. 9000 bytes are 8.79 KB, shown as
        // 8.8 KB.
        QCOMPARE(details.size(), 3);
        QCOMPARE(details[0], QString());
        QCOMPARE(details[1], QString());
        QVERIFY2(details[2].startsWith("8.8 KB of 8.8 KB"), qPrintable(details[2]));
        // Each file weighs the same until its size is known: the second starts half-way.
        QCOMPARE(batches, (QList<int>{0, 50, 100}));
        // The batch's bytes are those known so far until the last file's size has come.
        QCOMPARE(batchTexts[0], QString());
        QVERIFY2(batchTexts[1].startsWith("Batch: 6 bytes of 6 bytes so far"),
                 qPrintable(batchTexts[1]));
        QVERIFY2(batchTexts[2].startsWith("Batch: 8.8 KB of 8.8 KB"), qPrintable(batchTexts[2]));
        QVERIFY2(!batchTexts[2].contains("so far"), qPrintable(batchTexts[2]));
    }

    // "NAME.part" is an ordinary name on the phone and in the user's folder: each file of the
    // phone arrives, and the user's own file stays.
    // A transfer over before its window can be read still says what it did in the status bar.
    void aShortTransferSaysWhatItDidInTheStatusBar() {
        // HOME points at the local folder while the save runs, so the status line shortens the
        // save folder to ~/Pictures; the old HOME is put back right after.
        QVERIFY(Start(PhoneFiles()));
        QVERIFY(ConnectAndShow(Images, 3));
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_local->path()));
        QVERIFY(QDir(m_local->path()).mkdir("Pictures"));
        m_chosenFolder = m_local->filePath("Pictures");
        Select({0, 1});
        m_dialog->Actions()->SaveTo()->trigger();
        qputenv("HOME", home);
        QVERIFY2(m_dialog->StatusText().endsWith(" | Saved 2 files to ~/Pictures"),
                 qPrintable(m_dialog->StatusText()));
        // The upload then sends one file with bytes and one empty file. One message box is
        // expected, the view grows from 3 to 4, and the status counts 1 uploaded and 1 failed.
        Write(m_local->filePath("new.jpg"), "new-bytes");
        Write(m_local->filePath("empty.jpg"), "");  // the phone takes no empty file
        m_chosenFiles = {m_local->filePath("new.jpg"), m_local->filePath("empty.jpg")};
        BoxAnswerer answerer;
        m_dialog->Actions()->Upload()->trigger();
        QCOMPARE(answerer.texts.size(), 1);
        QTRY_COMPARE(m_dialog->FileList()->count(), 4);
        QVERIFY2(m_dialog->StatusText().endsWith(" | Uploaded 1 file to Images, 1 failed"),
                 qPrintable(m_dialog->StatusText()));
        // Another view: the status is about that view again.
        m_dialog->FileList()->ShowCategory(Audios);
        QVERIFY2(!m_dialog->StatusText().contains("Uploaded"), qPrintable(m_dialog->StatusText()));
    }

    // The whole phone into a folder through the transfer window; a second backup after a
    // picture changed replaces only that one, and each run ends with what it did.
    void backUpPhoneWritesEveryFileAndSaysWhatItDid() {
        // tellSummary is replaced, so the summary's caption, text and failure flag are checked
        // directly. The first run writes the four files (ring.mid and three pictures) and a
        // manifest marked complete. After b.jpg changes in the store, a second run into the same
        // folder must count 1 updated and 3 unchanged and carry the new bytes.
        QVERIFY(Start(PhoneFiles()));
        QVERIFY(ConnectAndShow(Images, 3));
        FileActions* actions = m_dialog->Actions();
        const QString folder = m_local->filePath("phone");
        actions->chooseBackupFolder = [&folder](QWidget*) { return folder; };
        QStringList summaries;
        QList<bool> failed;
        actions->tellSummary = [&](const QString& caption, const QString& text, bool anyFailed) {
            QCOMPARE(caption, QString("Back Up Phone"));
            summaries.append(text);
            failed.append(anyFailed);
        };
        int shown = 0;
        m_dialog->FileList()->Session().SetTransferObserver([&shown](CTransferDlg&) { ++shown; });
        QVERIFY(actions->BackUp()->isEnabled());
        actions->BackUp()->trigger();
        QCOMPARE(summaries.size(), 1);
        QCOMPARE(summaries[0], "Backed up 4 files to " + QDir::toNativeSeparators(folder) +
                                   ": 4 new, 0 updated, 0 unchanged, 0 gone, 0 failed.");
        QCOMPARE(failed[0], false);
        QVERIFY(shown >= 4);  // and the thumbnails and tones asked for, which are not there
        QCOMPARE(Read(folder + "/Audios/ring.mid"), QByteArray("MThd-ring"));
        QCOMPARE(Read(folder + "/Images/c.jpg"), QByteArray("jpeg-c"));
        QVERIFY(Read(folder + "/manifest.json").contains("\"complete\": true"));

        // Changes the phone's file in the store directly, with no request from the client.
        Write(Phone("Images/b.jpg"), "jpeg-b, taken again");
        actions->BackUp()->trigger();
        QCOMPARE(summaries.size(), 2);
        QVERIFY2(summaries[1].endsWith(": 0 new, 1 updated, 3 unchanged, 0 gone, 0 failed."),
                 qPrintable(summaries[1]));
        QCOMPARE(Read(folder + "/Images/b.jpg"), QByteArray("jpeg-b, taken again"));
        // The list goes on loading once the batch is over.
        m_dialog->FileList()->ShowCategory(Audios);
        QTRY_COMPARE(m_dialog->FileList()->count(), 1);
    }

    // A backup restored from the window onto a phone that lost files puts them back whole,
    // leaves the ones still there alone, and shows them in the view.
    void restoreFromTheWindowPutsBackWhatThePhoneLost() {
        // Backs up first, removes two files from the store, and waits for the view to drop to 2
        // before restoring. The summary counts 2 restored and the 2 others as already on the
        // phone, and the restored files must match the backup byte for byte.
        QVERIFY(Start(PhoneFiles()));
        QVERIFY(ConnectAndShow(Images, 3));
        FileActions* actions = m_dialog->Actions();
        const QString folder = m_local->filePath("phone");
        actions->chooseBackupFolder = [&folder](QWidget*) { return folder; };
        actions->chooseRestoreFolder = [&folder](QWidget*) { return folder; };
        QStringList summaries;
        actions->tellSummary = [&](const QString&, const QString& text, bool anyFailed) {
            summaries.append(text);
            // A QVERIFY inside the lambda returns only from the lambda; the failure is still
            // recorded against the test.
            QVERIFY(!anyFailed);
        };
        actions->BackUp()->trigger();
        QCOMPARE(summaries.size(), 1);
        QVERIFY(QFile::remove(Phone("Images/b.jpg")));
        QVERIFY(QFile::remove(Phone("Audios/ring.mid")));
        m_dialog->FileList()->ShowCategory(Images);
        QTRY_COMPARE(m_dialog->FileList()->count(), 2);

        QVERIFY(actions->Restore()->isEnabled());
        actions->Restore()->trigger();
        QCOMPARE(summaries.size(), 2);
        QCOMPARE(summaries[1], "Restored 2 files to the phone from " +
                                   QDir::toNativeSeparators(folder) +
                                   ": 2 already on the phone, 0 failed.");
        QCOMPARE(Read(Phone("Images/b.jpg")), Read(folder + "/Images/b.jpg"));
        QCOMPARE(Read(Phone("Audios/ring.mid")), QByteArray("MThd-ring"));
        QTRY_COMPARE(m_dialog->FileList()->count(), 3);
    }

    // A phone file named a.mid.part and a local song.mid.part must each keep their own bytes, and
    // no question is asked. The listing includes hidden and system entries, so any other file left
    // in the folder would show up and fail the comparison.
    void saveToBesideFilesNamedLikePartialFiles() {
        QVERIFY(Start({{"Audios/a.mid", "MThd-a"},
                       {"Audios/a.mid.part", "the phone's .part"},
                       {"Audios/song.mid", "MThd-song"},
                       {"Images/", {}},
                       {"Videos/", {}},
                       {"Java/", {}}}));
        QVERIFY(ConnectAndShow(Audios, 3));
        Write(m_local->filePath("song.mid.part"), "mine");
        Select({0, 1, 2});
        BoxAnswerer answerer;
        m_dialog->Actions()->SaveTo()->trigger();
        QCOMPARE(answerer.texts, QStringList());
        QStringList found;
        const QDir::Filters everything =
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        for (const QString& name : QDir(m_local->path()).entryList(everything, QDir::Name)) {
            found.append(name + u'=' + QString::fromLatin1(Read(m_local->filePath(name))));
        }
        QCOMPARE(found, (QStringList{"a.mid=MThd-a", "a.mid.part=the phone's .part",
                                     "song.mid=MThd-song", "song.mid.part=mine"}));
    }

    // Sizes around the 16 MiB that three size bytes would wrap at are saved whole.
    void aLargeFileIsSavedWhole_data() {
        // 16 << 20 is 16,777,216, one more than the largest value three bytes hold (16,777,215).
        // The rows sit on either side of that value and one mebibyte beyond it.
        QTest::addColumn<int>("size");
        QTest::newRow("16 MiB - 1") << (16 << 20) - 1;
        QTest::newRow("16 MiB") << (16 << 20);
        QTest::newRow("16 MiB + 1") << (16 << 20) + 1;
        QTest::newRow("17 MiB") << (17 << 20);
    }
    void aLargeFileIsSavedWhole() {
        QFETCH(int, size);
        QByteArray bytes(size, '\0');
        // The pattern shifts every 251 bytes, so a block at a wrong offset or a repeated block
        // does not match by chance. For 17 MiB, i * 7 reaches about 125 million and stays inside
        // int.
        for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
        QList<StoreFile> files = PhoneFiles();
        files.append({"Audios/big.bin", bytes});
        QVERIFY(Start(files));
        // Audios holds ring.mid and big.bin, hence 2.
        QVERIFY(ConnectAndShow(Audios, 2));
        CFileListCtrl* list = m_dialog->FileList();
        for (int i = 0; i < list->count(); ++i) {
            if (list->ItemText(i) == "big.bin") Select({i});
        }
        BoxAnswerer answerer;
        m_dialog->Actions()->SaveTo()->trigger();
        QVERIFY(Read(m_local->filePath("big.bin")) == bytes);
        QCOMPARE(answerer.texts, QStringList());
    }

    // The chosen folder does not exist: the save must say "cannot be written" in one box and keep
    // the connection.
    void saveToAFolderThatCannotBeWritten() {
        QVERIFY(Start(PhoneFiles()));
        QVERIFY(ConnectAndShow(Images, 3));
        Select({0});
        m_chosenFolder = m_local->filePath("missing");
        BoxAnswerer answerer;
        m_dialog->Actions()->SaveTo()->trigger();
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY(answerer.texts.first().contains("cannot be written"));
        QVERIFY(m_dialog->IsConnected());
    }

    // Upload must be enabled in the empty Java view. Ctrl+U on the list sends the JAR, which the
    // phone keeps as slot 00, and a 00.mnf appears beside it.
    void uploadOfAJarInstallsIntoAFreeSlot() {
        QVERIFY(Start(PhoneFiles()));
        QVERIFY(ConnectAndShow(Java, 0));
        QString jar = m_local->filePath("Game.jar");
        QVERIFY(WriteJarWithManifest(jar.toStdString(), "MIDlet-Name: Game\r\n"));
        m_chosenFiles = {jar};
        QVERIFY(m_dialog->Actions()->Upload()->isEnabled());
        QTest::keyClick(m_dialog->FileList(), Qt::Key_U, Qt::ControlModifier);
        QTRY_COMPARE(Read(Phone("Java/00.jar")), Read(jar));
        QVERIFY(QFile::exists(Phone("Java/00.mnf")));
    }

    // A folder, and a path that was never created, are both refused as not a file, and Images
    // stays at its three files.
    void uploadIntoAFolderAndRefusals_data() {
        QTest::addColumn<QString>("chosen");  // relative to the local folder
        QTest::addColumn<QString>("message");
        QTest::newRow("a file") << "new.jpg" << QString();
        QTest::newRow("a folder") << "folder"
                                  << "is not a file";
        QTest::newRow("a file that vanished") << "gone.jpg"
                                              << "is not a file";
    }
    void uploadIntoAFolderAndRefusals() {
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        QVERIFY(Start(PhoneFiles()));
        QVERIFY(ConnectAndShow(Images, 3));
        Write(m_local->filePath("new.jpg"), "new-bytes");
        QDir(m_local->path()).mkdir("folder");
        m_chosenFiles = {m_local->filePath(chosen)};
        BoxAnswerer answerer;
        m_dialog->Actions()->Upload()->trigger();
        // An empty message marks the row that must succeed.
        if (message.isEmpty()) {
            QCOMPARE(Read(Phone("Images/new.jpg")), QByteArray("new-bytes"));
            QTRY_COMPARE(m_dialog->FileList()->count(), 4);
        } else {
            QCOMPARE(answerer.texts.size(), 1);
            QVERIFY(answerer.texts.first().contains(message));
            QCOMPARE(QDir(Phone("Images")).entryList(QDir::Files).size(), 3);
        }
    }

    // Upload... asks before a file takes the name of one in the view; Skip is the default and
    // Escape ends the whole upload.
    void uploadOverANameInTheView_data() {
        // Return presses the default button, Skip. Escape acts as Cancel and ends the batch, so
        // new.jpg is not sent either.
        QTest::addColumn<QString>("answer");        // a button, or a key
        QTest::addColumn<QStringList>("expected");  // the phone's Images afterwards
        const QStringList others = {"b.jpg=jpeg-b", "c.jpg=jpeg-c"};
        QTest::newRow("skip") << "Skip"
                              << QStringList{"a.jpg=jpeg-a"} + others + QStringList{"new.jpg=new"};
        QTest::newRow("return skips")
            << "Return" << QStringList{"a.jpg=jpeg-a"} + others + QStringList{"new.jpg=new"};
        QTest::newRow("replace") << "Replace"
                                 << QStringList{"a.jpg=mine"} + others + QStringList{"new.jpg=new"};
        QTest::newRow("keep both")
            << "Keep both"
            << QStringList{"a (2).jpg=mine", "a.jpg=jpeg-a"} + others + QStringList{"new.jpg=new"};
        QTest::newRow("cancel") << "Cancel" << QStringList{"a.jpg=jpeg-a"} + others;
        QTest::newRow("escape cancels") << "Escape" << QStringList{"a.jpg=jpeg-a"} + others;
    }
    // transfers counts transfer windows: Skip sends only new.jpg (1), Replace and Keep both send
    // both files (2), and Cancel sends none. With only one clash, the box must not offer to answer
    // for all.
    void uploadOverANameInTheView() {
        QFETCH(QString, answer);
        QFETCH(QStringList, expected);
        QVERIFY(Start(PhoneFiles()));
        QVERIFY(ConnectAndShow(Images, 3));
        Write(m_local->filePath("a.jpg"), "mine");
        Write(m_local->filePath("new.jpg"), "new");
        m_chosenFiles = {m_local->filePath("a.jpg"), m_local->filePath("new.jpg")};
        int transfers = 0;
        m_dialog->Session().SetTransferObserver([&transfers](CTransferDlg&) { ++transfers; });
        BoxDriver boxes([answer](QMessageBox* box) {
            if (answer == "Return") return QTest::keyClick(box, Qt::Key_Return);
            if (answer == "Escape") return QTest::keyClick(box, Qt::Key_Escape);
            Click(box, answer);
        });
        m_dialog->Actions()->Upload()->trigger();
        m_dialog->Session().SetTransferObserver({});
        QCOMPARE(boxes.texts, QStringList{"a.jpg is already on the phone.\nReplace it, skip this "
                                          "file, or keep both?"});
        QCOMPARE(boxes.offeredForAll, QList<bool>{false});  // no other clash to answer
        QCOMPARE(PhoneFolder("Images"), expected);
        const bool cancelled = answer == "Cancel" || answer == "Escape";
        QCOMPARE(transfers, cancelled ? 0 : (answer == "Skip" || answer == "Return" ? 1 : 2));
    }

    // Several clashes: the first answer may be given for the rest; a name twice in the batch
    // clashes too, and Keep both picks a name free of the view and of the batch.
    void uploadOfSeveralClashesAnsweredOnceForAll() {
        // The for-all box is ticked on the first question, so no other box appears. Keep both
        // renames a.jpg to a (2).jpg. b (2).jpg keeps its own name, which is then taken, so the
        // local b.jpg becomes b (3).jpg and other/b.jpg becomes b (4).jpg.
        QVERIFY(Start(PhoneFiles()));
        QVERIFY(ConnectAndShow(Images, 3));
        QDir(m_local->path()).mkdir("other");
        Write(m_local->filePath("a.jpg"), "mine-a");
        Write(m_local->filePath("b.jpg"), "mine-b");
        Write(m_local->filePath("other/b.jpg"), "other-b");
        Write(m_local->filePath("b (2).jpg"), "mine-b2");
        m_chosenFiles = {m_local->filePath("a.jpg"), m_local->filePath("b.jpg"),
                         m_local->filePath("other/b.jpg"), m_local->filePath("b (2).jpg")};
        BoxDriver boxes([](QMessageBox* box) {
            box->checkBox()->setChecked(true);
            Click(box, "Keep both");
        });
        m_dialog->Actions()->Upload()->trigger();
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(boxes.offeredForAll, QList<bool>{true});
        QCOMPARE(
            PhoneFolder("Images"),
            (QStringList{"a (2).jpg=mine-a", "a.jpg=jpeg-a", "b (2).jpg=mine-b2",
                         "b (3).jpg=mine-b", "b (4).jpg=other-b", "b.jpg=jpeg-b", "c.jpg=jpeg-c"}));
    }

    // A tone is replaced only when the user selected it and said yes, and only by a file of its
    // sound type; the current item alone selects nothing.
    void uploadInTheCustomView_data() {
        // SMS Tone 2 is row 1 of the Custom view, a MIDI tone kept as MessageTone/Message2.mid.
        // Only a row that selects it alone, answers Yes and gives a MIDI file replaces it. Return
        // and Escape both count as No.
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("nothing selected")
            << QList<int>{} << "Beep.mid" << QByteArray("MThd beep") << "Yes"
            << "Select the tone to replace first." << false;
        QTest::newRow("answered no")
            << QList<int>{1} << "Beep.mid" << QByteArray("MThd beep") << "No"
            << "Replace SMS Tone 2 with Beep.mid?" << false;
        QTest::newRow("escape says no")
            << QList<int>{1} << "Beep.mid" << QByteArray("MThd beep") << "Escape"
            << "Replace SMS Tone 2 with Beep.mid?" << false;
        QTest::newRow("return says no")
            << QList<int>{1} << "Beep.mid" << QByteArray("MThd beep") << "Return"
            << "Replace SMS Tone 2 with Beep.mid?" << false;
        QTest::newRow("answered yes")
            << QList<int>{1} << "Beep.mid" << QByteArray("MThd beep") << "Yes"
            << "Replace SMS Tone 2 with Beep.mid?" << true;
        QTest::newRow("a WAV onto a MIDI tone")
            << QList<int>{1} << "Beep.wav" << QByteArray("RIFF....WAVE beep") << "Yes"
            << "Beep.wav holds WAV sound; SMS Tone 2 is a MIDI tone. Choose a MIDI file." << false;
        QTest::newRow("two selected")
            << QList<int>{1, 2} << "Beep.mid" << QByteArray("MThd beep") << "Yes"
            << "Select only the tone to replace." << false;
        QTest::newRow("no sound") << QList<int>{1} << "Beep.mid" << QByteArray() << "Yes"
                                  << "Beep.mid holds no MIDI, WAV, AMR or MP3 sound; SMS Tone 2 is "
                                     "a MIDI tone. Choose a MIDI file."
                                  << false;
    }
    // BoxDriver clicks the row's answer on a question and OK on any other box, so exactly one text
    // is recorded whether the action asks or refuses. Audios must stay unchanged: a tone goes only
    // to its own file.
    void uploadInTheCustomView() {
        QFETCH(QList<int>, selected);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        QFETCH(bool, replaced);
        QList<StoreFile> files = PhoneFiles();
        files.append(StoreFile{"MessageTone/Message2.mid", "MThd old"});
        QVERIFY(Start(files));
        QVERIFY(ConnectAndShow(Custom, int(kCustomToneCount)));
        CFileListCtrl* list = m_dialog->FileList();
        Select(selected);
        // The current item stays where the user cannot tell it from the others.
        list->setCurrentRow(1, QItemSelectionModel::NoUpdate);
        // Recomputes the enabled actions after the selection was changed directly on the list.
        m_dialog->Actions()->UpdateEnabled();
        Write(m_local->filePath(file), bytes);
        m_chosenFiles = {m_local->filePath(file)};
        int transfers = 0;
        m_dialog->Session().SetTransferObserver([&transfers](CTransferDlg&) { ++transfers; });
        BoxDriver boxes([answer](QMessageBox* box) {
            if (answer == "Return") return QTest::keyClick(box, Qt::Key_Return);
            if (answer == "Escape") return QTest::keyClick(box, Qt::Key_Escape);
            if (box->icon() == QMessageBox::Question) return Click(box, answer);
            Click(box, "OK");
        });
        m_dialog->Actions()->Upload()->trigger();
        m_dialog->Session().SetTransferObserver({});
        QCOMPARE(boxes.texts, QStringList{message});
        QCOMPARE(transfers, replaced ? 1 : 0);
        QCOMPARE(Read(Phone("MessageTone/Message2.mid")),
                 replaced ? bytes : QByteArray("MThd old"));
        QCOMPARE(PhoneFolder("Audios"), QStringList{"ring.mid=MThd-ring"});
    }

    // The phone gone while an upload runs: the batch ends there, one "Connection Lost" message
    // names the files that did not arrive, and the window lets the phone go.
    void aTransferBrokenOffIsToldOnceAsTheConnectionLost() {
        // The observer stops the simulator as soon as the first transfer window shows, so the
        // upload breaks off mid-batch. Only one window may appear, and the single message must
        // list both files as not arrived.
        QVERIFY(Start(PhoneFiles()));
        QVERIFY(ConnectAndShow(Images, 3));
        Write(m_local->filePath("one.jpg"), "1");
        Write(m_local->filePath("two.jpg"), "2");
        m_chosenFiles = {m_local->filePath("one.jpg"), m_local->filePath("two.jpg")};
        int shown = 0;
        m_dialog->Session().SetTransferObserver([this, &shown](CTransferDlg&) {
            ++shown;
            m_sim.Stop();
        });
        BoxAnswerer answerer;
        QSignalSpy disconnected(m_dialog.get(), &CMainDlg::DisconnectFinished);
        m_dialog->Actions()->Upload()->trigger();
        m_dialog->Session().SetTransferObserver({});
        // The disconnection may already have finished inside the action's own event loop, so a spy
        // that already has a signal counts without waiting.
        QVERIFY(!disconnected.isEmpty() || disconnected.wait(kWait));
        QCOMPARE(shown, 1);
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY(answerer.texts[0].startsWith(QString::fromLatin1(kPhoneStoppedMessage)));
        QVERIFY(
            answerer.texts[0].endsWith("did not reach the phone completely:\none.jpg\ntwo.jpg"));
        QVERIFY(!m_dialog->IsConnected());
    }

    // The phone gone when a Delete is confirmed: one "Connection Lost", nothing more asked.
    void aDeleteOnAStoppedPhoneIsToldOnce() {
        // The phone is stopped before Delete is pressed. The confirmation still comes first, and
        // the loss is the second and last message.
        QVERIFY(Start(PhoneFiles()));
        QVERIFY(ConnectAndShow(Images, 3));
        Select({0, 1});
        m_sim.Stop();
        BoxAnswerer answerer;
        QSignalSpy disconnected(m_dialog.get(), &CMainDlg::DisconnectFinished);
        QTest::keyClick(m_dialog->FileList(), Qt::Key_Delete);
        QVERIFY(!disconnected.isEmpty() || disconnected.wait(kWait));
        QTRY_COMPARE(answerer.texts.size(), 2);  // the question, then the loss
        QVERIFY(answerer.texts[1].startsWith(QString::fromLatin1(kPhoneStoppedMessage)));
        QVERIFY(!m_dialog->IsConnected());
    }

    void openFetchesIntoAPrivateFolderAndHandsItOn_data() {
        QTest::addColumn<int>("how");  // 0 the action, 1 Return, 2 a double-click
        QTest::newRow("action") << 0;
        QTest::newRow("return") << 1;
        QTest::newRow("double-click") << 2;
    }
    // The single click selects row 1 before the double-click, as a user's would. Whichever way the
    // file is opened, it is fetched into a folder outside both the local folder and the working
    // directory, and its URL reaches the opener once.
    void openFetchesIntoAPrivateFolderAndHandsItOn() {
        QFETCH(int, how);
        QVERIFY(Start(PhoneFiles()));
        QVERIFY(ConnectAndShow(Images, 3));
        CFileListCtrl* list = m_dialog->FileList();
        Select({1});
        list->setFocus();
        if (how == 0) m_dialog->Actions()->Open()->trigger();
        if (how == 1) QTest::keyClick(list, Qt::Key_Return);
        if (how == 2) {
            QPoint centre = list->visualItemRect(list->item(1)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        }
        QTRY_COMPARE(m_opened.size(), 1);
        QString path = m_opened.first().toLocalFile();
        QCOMPARE(Read(path), QByteArray("jpeg-b"));
        QVERIFY(!path.startsWith(m_local->path()));
        QVERIFY(!path.startsWith(QDir::currentPath()));
    }

    // Two applications named Snake (slots 03 and 05) and Chess (slot 00), each slot's files
    // bytes of its own.
    static QList<StoreFile> PhoneWithJava() {
        // The two Snake slots differ in version and JAR bytes, so a fetch from the wrong slot
        // shows in the bytes.
        QList<StoreFile> files = PhoneFiles();
        files += {{"Java/00.jad", "MIDlet-Name: Chess\r\nMIDlet-Version: 1.0\r\n"},
                  {"Java/00.jar", "PK-chess"},
                  {"Java/03.jad", "MIDlet-Name: Snake\r\nMIDlet-Version: 1.0\r\n"},
                  {"Java/03.jar", "PK-snake-three"},
                  {"Java/03.mnf", "m3"},
                  {"Java/05.jad", "MIDlet-Name: Snake\r\nMIDlet-Version: 2.0\r\n"},
                  {"Java/05.jar", "PK-snake-five"}};
        return files;
    }

    // Regular files only, in entryList's default order, each given with its bytes.
    QStringList LocalFiles() const {
        QStringList found;
        for (const QString& name : QDir(m_local->path()).entryList(QDir::Files)) {
            found.append(name + u'=' + QString::fromLatin1(Read(m_local->filePath(name))));
        }
        return found;
    }

    // A Java application is fetched as its slot's JAR and descriptor, named after it; two of
    // the same name each bring their own slot's bytes.
    void saveToOfJavaApplicationsWritesTheirSlotsFiles() {
        // Rows 1 and 2 both read "Snake". Saving row 1 must bring slot 03's JAR and descriptor,
        // named after the application, without any question.
        QVERIFY(Start(PhoneWithJava()));
        QVERIFY(ConnectAndShow(Java, 3));
        CFileListCtrl* list = m_dialog->FileList();
        QCOMPARE(list->ItemText(1), QByteArray("Snake"));
        QCOMPARE(list->ItemText(2), QByteArray("Snake"));
        Select({1});
        {
            BoxAnswerer answerer;
            m_dialog->Actions()->SaveTo()->trigger();
            QCOMPARE(answerer.texts, QStringList());
        }
        QCOMPARE(LocalFiles(),
                 (QStringList{"Snake.jad=MIDlet-Name: Snake\r\nMIDlet-Version: 1.0\r\n",
                              "Snake.jar=PK-snake-three"}));

        // Again with both: the clash question for each file already there, then the other
        // Snake beside them.
        Select({1, 2});
        // Two questions come, JAR first, and each is answered Keep both. The first Snake's files
        // go under (2) and the second Snake's under (3), with slot 05's bytes.
        BoxAnswerer keepBoth("Keep both");
        m_dialog->Actions()->SaveTo()->trigger();
        QCOMPARE(keepBoth.texts.size(), 2);
        QVERIFY(keepBoth.texts[0].contains("Snake.jar already exists"));
        QVERIFY(keepBoth.texts[1].contains("Snake.jad already exists"));
        QCOMPARE(LocalFiles(),
                 (QStringList{"Snake (2).jad=MIDlet-Name: Snake\r\nMIDlet-Version: 1.0\r\n",
                              "Snake (2).jar=PK-snake-three",
                              "Snake (3).jad=MIDlet-Name: Snake\r\nMIDlet-Version: 2.0\r\n",
                              "Snake (3).jar=PK-snake-five",
                              "Snake.jad=MIDlet-Name: Snake\r\nMIDlet-Version: 1.0\r\n",
                              "Snake.jar=PK-snake-three"}));
    }

    // Row 2 is the Snake in slot 05. The opened file is named after the application and holds slot
    // 05's JAR bytes, and no descriptor is fetched beside it.
    void openOfAJavaApplicationOpensItsJar() {
        QVERIFY(Start(PhoneWithJava()));
        QVERIFY(ConnectAndShow(Java, 3));
        Select({2});
        BoxAnswerer answerer;
        m_dialog->Actions()->Open()->trigger();
        QTRY_COMPARE(m_opened.size(), 1);
        QCOMPARE(answerer.texts, QStringList());
        const QString path = m_opened.first().toLocalFile();
        QCOMPARE(QFileInfo(path).fileName(), QString("Snake.jar"));
        QCOMPARE(Read(path), QByteArray("PK-snake-five"));
        QVERIFY(!QFile::exists(QFileInfo(path).dir().filePath("Snake.jad")));
    }

    // An application whose row no longer gives a slot is not fetched under another's bytes.
    void anApplicationWithoutAKnownSlotIsNotFetched() {
        // SetJavaRow gives Chess slot 99, for which the store holds no files. Save to and Open
        // must each refuse with a message, fetch nothing and keep the connection.
        QVERIFY(Start(PhoneWithJava()));
        QVERIFY(ConnectAndShow(Java, 3));
        CFileListCtrl* list = m_dialog->FileList();
        list->SetJavaRow(0, "Chess", 99);
        Select({0});
        BoxAnswerer answerer;
        m_dialog->Actions()->SaveTo()->trigger();
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY(answerer.texts[0].contains("which slot of the phone holds Chess"));
        QCOMPARE(LocalFiles(), QStringList());
        m_dialog->Actions()->Open()->trigger();
        QCOMPARE(answerer.texts.size(), 2);
        QCOMPARE(m_opened.size(), 0);
        QVERIFY(m_dialog->IsConnected());
    }

    // Thumbnails sit under Images/Thumbnails, named by the picture's full name plus .jpg.
    // visitImages shows Audios and then Images again, so the Images loader runs anew. It returns
    // the fetches that visit made, or -1 when the loader did not end, the view lacks three rows,
    // or some row's image is not above VideoIcon().
    void thumbnailsAreFetchedOncePerConnection() {
        QList<StoreFile> files = PhoneFiles();
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
            files.append({QString("Images/Thumbnails/%1.jpg").arg(name), MakeJpeg(8, 8, Qt::red)});
        }
        QVERIFY(Start(files));
        ClickConnect(*m_dialog, m_sim.Port());
        QVERIFY(m_dialog->IsConnected());
        CFileListCtrl* list = m_dialog->FileList();
        // Shows Images by a click on its category and returns the thumbnails fetched for it.
        auto visitImages = [&]() -> int {
            const uint64_t before = m_dialog->Session().Thumbnails().Fetches();
            ClickItem(m_dialog->CategoryList(), Audios);
            bool ended = WaitForLoader(
                *list, [&] { ClickItem(m_dialog->CategoryList(), Images); }, kWait);
            bool shown = ended && list->count() == 3;
            for (int i = 0; shown && i < 3; ++i) shown = list->ItemImage(i) > list->VideoIcon();
            return shown ? int(m_dialog->Session().Thumbnails().Fetches() - before) : -1;
        };
        // The first visit fetches all three; the second fetches none, because they are kept for
        // the connection.
        QCOMPARE(visitImages(), 3);
        QCOMPARE(visitImages(), 0);

        Write(m_local->filePath("a.jpg"), "new-a");
        m_chosenFiles = {m_local->filePath("a.jpg")};
        const uint64_t beforeUpload = m_dialog->Session().Thumbnails().Fetches();
        // Replacing a.jpg must cost exactly one thumbnail fetch in all, counted from before the
        // upload.
        BoxAnswerer replace("Replace");
        // The view shown after the upload ends its loader before the visit: a thumbnail given up
        // part-way would be asked for again.
        QVERIFY(WaitForLoader(
            *list, [&] { m_dialog->Actions()->Upload()->trigger(); }, kWait));
        QCOMPARE(Read(Phone("Images/a.jpg")), QByteArray("new-a"));
        // The uploaded name only, fetched by the view shown after the upload.
        QVERIFY(visitImages() >= 0);
        QCOMPARE(int(m_dialog->Session().Thumbnails().Fetches() - beforeUpload), 1);

        // A new connection starts with no thumbnails, so all three are fetched again.
        ClickDisconnect(*m_dialog);
        ClickConnect(*m_dialog, m_sim.Port());
        QCOMPARE(visitImages(), 3);  // nothing is kept across connections
    }

    // At 9600 baud the thumbnails load slowly enough for a save to start with some shown and some
    // not. If all eight arrive first, the QVERIFY2 below fails and says why. The selected rows 1
    // and 6 are b.jpg and p3.jpg.
    void thumbnailsComeBackAfterASaveStartedWhileTheyLoad() {
        QList<StoreFile> files = PhoneFiles();
        QStringList names = {"a.jpg", "b.jpg", "c.jpg"};
        for (int i = 0; i < 5; ++i) {
            QString name = QString("p%1.jpg").arg(i);
            names << name;
            files.append({"Images/" + name, "jpeg-" + name.toLatin1()});
        }
        for (const QString& name : names) {
            files.append(
                {QString("Images/Thumbnails/%1.jpg").arg(name), MakeJpeg(40, 30, Qt::red)});
        }
        QVERIFY(Start(files, {"--baud", "9600"}));
        ClickConnect(*m_dialog, m_sim.Port());
        QVERIFY(m_dialog->IsConnected());
        CFileListCtrl* list = m_dialog->FileList();
        auto thumbnailsShown = [list] {
            int shown = 0;
            for (int i = 0; i < list->count(); ++i) shown += list->ItemImage(i) > list->VideoIcon();
            return shown;
        };
        ClickItem(m_dialog->CategoryList(), Images);
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 8, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(thumbnailsShown() >= 1, kWait);
        QVERIFY2(thumbnailsShown() < 8, "the line is too fast to start a save while they load");
        Select({1, 6});
        m_dialog->Actions()->SaveTo()->trigger();
        QCOMPARE(Read(m_local->filePath("b.jpg")), QByteArray("jpeg-b"));
        QCOMPARE(Read(m_local->filePath("p3.jpg")), QByteArray("jpeg-p3.jpg"));

        // No F5: the view's loader takes up the thumbnails it had not fetched.
        QTRY_COMPARE_WITH_TIMEOUT(thumbnailsShown(), 8, kWait);
        // The selection survives the save and the loader's work. At most one thumbnail, the one
        // under way when the save began, is fetched twice, hence 8 + 1.
        QCOMPARE(SelectedItems(*list), (QList<int>{1, 6}));
        // Those fetched before the save are kept; only the one under way when it started may be
        // asked for again.
        QVERIFY(m_dialog->Session().Thumbnails().Fetches() <= 8 + 1);
    }

    // The status text must equal the bar's current message; with rows 0 and 2 of 3 selected it
    // ends with "3 items, 2 selected". The About box must show a version of the form digits.digits
    // after the name, and Disconnect brings the bar back to "Not connected".
    void statusBarSaysWhereYouAreAndAboutGivesTheVersion() {
        QVERIFY(Start(PhoneFiles()));
        QCOMPARE(m_dialog->StatusText(), QString("Not connected"));
        QVERIFY(ConnectAndShow(Images, 3));
        Select({0, 2});
        QString status = m_dialog->StatusText();
        QVERIFY2(status.startsWith("Connected to " + m_sim.Port() + ", IMEI "), qPrintable(status));
        QVERIFY2(status.endsWith(" | 3 items, 2 selected"), qPrintable(status));
        auto* bar = m_dialog->findChild<QStatusBar*>("status_bar");
        QCOMPARE(bar->currentMessage(), status);

        BoxAnswerer answerer;
        m_dialog->findChild<QAction*>("About Zorvak")->trigger();
        QCOMPARE(answerer.texts.size(), 1);
        QVERIFY2(answerer.texts.first().contains(QRegularExpression("Zorvak \\d+\\.\\d+")),
                 qPrintable(answerer.texts.first()));
        ClickDisconnect(*m_dialog);
        QCOMPARE(bar->currentMessage(), QString("Not connected"));
    }

    // Ctrl+A selects all three rows. A file written into the store shows only after F5 is sent to
    // the dialog. Delete asks one confirmation, removes a.jpg from the store, and the view goes
    // back to 3.
    void deleteRefreshAndSelectAll() {
        QVERIFY(Start(PhoneFiles()));
        QVERIFY(ConnectAndShow(Images, 3));
        CFileListCtrl* list = m_dialog->FileList();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(SelectedItems(*list), (QList<int>{0, 1, 2}));

        Write(Phone("Images/d.jpg"), "jpeg-d");
        QTest::keyClick(m_dialog.get(), Qt::Key_F5);
        QTRY_COMPARE(list->count(), 4);

        Select({0});
        BoxAnswerer answerer;
        m_dialog->Actions()->Delete()->trigger();
        QCOMPARE(answerer.texts,
                 QStringList{"Are you sure you want to delete the selected items?"});
        QVERIFY(!QFile::exists(Phone("Images/a.jpg")));
        QTRY_COMPARE(list->count(), 3);
    }

    // With ZORVAK_SCREENSHOTS=DIR under a display server (xvfb-run), saves the screen with the
    // context menu, the port box's list and the progress window on a 9600-baud line there.
    void savesScreenshotsOfMenusAndProgress() {
        // Skipped unless the variable names an output folder. The port enumerator is replaced so
        // that the port box lists one fixed entry, and it is reset at the end so later tests see
        // the real ports.
        QString folder = qEnvironmentVariable("ZORVAK_SCREENSHOTS");
        if (folder.isEmpty()) QSKIP("ZORVAK_SCREENSHOTS is not set");
        QList<StoreFile> files = PhoneFiles();
        files.append({"Images/holiday.jpg", QByteArray(12000, 'h')});
        files.append({"Images/Thumbnails/a.jpg.jpg", MakeJpeg(40, 30, Qt::darkGreen)});
        files.append({"Images/Thumbnails/holiday.jpg.jpg", MakeJpeg(40, 30, Qt::darkBlue)});
        SetPortEnumerator([] {
            return QList<DetectedPort>{
                {"/dev/serial/by-id/usb-Maker_Phone_0123-if00", "Maker USB Phone Modem"}};
        });
        m_store = std::make_unique<QTemporaryDir>();
        m_local = std::make_unique<QTemporaryDir>();
        QVERIFY(WriteStore(m_store->path(), files));
        QString error;
        QVERIFY2(m_sim.Start({"--store", m_store->path(), "--baud", "9600"}, &error),
                 qPrintable(error));
        TransferHooks hooks;
        hooks.dropTarget = [](CFileListCtrl& list) { return CreateFileDropTarget(list); };
        m_dialog = std::make_unique<CMainDlg>(nullptr, QString(), hooks);
        m_dialog->Actions()->chooseFolder = [this](QWidget*) { return m_local->path(); };
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        auto screen = [&](const QString& name) {
            // The window and what opens over it (menus, the progress window), not the desktop.
            QRect r = m_dialog->frameGeometry();
            // Window id 0 grabs the screen itself, cut to the dialog's frame rectangle.
            QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(),
                                                                        r.height());
            QVERIFY(shot.save(folder + '/' + name));
        };
        auto* port = m_dialog->findChild<QComboBox*>("port_1008");
        port->showPopup();
        QTest::qWait(500);
        screen("port-box.png");
        port->hidePopup();

        ClickConnect(*m_dialog, m_sim.Port());
        QVERIFY(m_dialog->IsConnected());
        ClickItem(m_dialog->CategoryList(), Images);
        CFileListCtrl* list = m_dialog->FileList();
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 4, kWait);
        QTest::qWait(3000);  // a few thumbnails arrive
        Select({3});
        QPoint at = list->visualItemRect(list->item(3)).center();
        // The context menu runs its own event loop inside sendEvent, so the screenshot and the
        // closing of the menu are set on a timer beforehand.
        QTimer::singleShot(700, [&] {
            screen("context-menu.png");
            if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
        });
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at,
                                    list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &menuEvent);

        // Save to returns only when the transfer ends, so the progress shot comes from a timer. At
        // 960 bytes a second, the 12000 bytes take about 12.5 seconds, so a shot at 6 seconds
        // falls mid-transfer.
        QTimer::singleShot(6000, [&] { screen("progress.png"); });
        m_dialog->Actions()->SaveTo()->trigger();
        QCOMPARE(Read(m_local->filePath("holiday.jpg")), QByteArray(12000, 'h'));
        SetPortEnumerator({});
    }
};

// QTEST_MAIN creates the QApplication that the widgets need and runs each private slot as a test,
// with cleanup after each.
QTEST_MAIN(FileActionsTest)
#include "file_actions_test.moc"
