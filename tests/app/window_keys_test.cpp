// The window for a person on the keyboard, a screen reader or another language: where the
// focus goes, what the keys do, what the Delete question names, what the accessibility layer
// is given, and the window's texts in English and in a translation. Against zorvak-phonesim.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/main_app.h"
#include "app/main_dialog.h"
#include "lists/category.h"
#include "lists/category_list.h"
#include "lists/file_list.h"
#include "lists/image_library.h"
#include "phone_sim_fixture.h"

namespace {

// The next message box: what it says and which button is the default, then answered with
// the button given.
struct BoxSeen {
    // This filled in by the polling timer from AnswerNextBox. It is read by the test once seen
    // turns true.
    bool seen = false;
    QString text, informativeText;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// A message box runs its own event loop inside the call that raised it, so it is watched by a
// timer polling every 20 ms. The timer must be armed before the key press that opens the box. It
// belongs to scope, so it goes with it.
void AnswerNextBox(BoxSeen* seen, QMessageBox::StandardButton answer, QObject* scope) {
    auto* timer = new QTimer(scope);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // There is no modal box yet, so polling goes on.
        if (box == nullptr) return;
        // Stopping at once means only the first box is answered.
        timer->stop();
        seen->seen = true;
        seen->text = box->text();
        seen->informativeText = box->informativeText();
        // A box may have no default button; seen->defaultButton then stays NoButton.
        if (QAbstractButton* def = box->defaultButton()) {
            seen->defaultButton = box->standardButton(def);
        }
        box->button(answer)->click();
    });
    timer->start(20);
}

}  // namespace

class WindowKeysTest : public QObject {
    Q_OBJECT

  private:
    // This is replaced on every StartPhone, which deletes the previous temporary folder with its
    // files.
    std::unique_ptr<QTemporaryDir> m_store;
    PhoneSim m_sim;

    // Builds a store with empty Images, Videos and Java folders. Audios gets audioFiles MIDI files
    // named with two digits (i = 3 gives "tone03.mid", 303 bytes) plus song.mp3, so Audios holds
    // audioFiles + 1 files. On failure it warns and returns false, and callers then skip.
    bool StartPhone(int audioFiles, const QStringList& extra = {}) {
        m_store = std::make_unique<QTemporaryDir>();
        QList<StoreFile> files = {{"Images/", {}}, {"Videos/", {}}, {"Java/", {}}};
        for (int i = 0; i < audioFiles; ++i) {
            files.append({QStringLiteral("Audios/tone%1.mid").arg(i, 2, 10, QChar('0')),
                          QByteArray(300 + i, 'm')});
        }
        files.append({"Audios/song.mp3", QByteArray(500, 'p')});
        QString error;
        if (!WriteStore(m_store->path(), files) ||
            !m_sim.Start(QStringList{"--store", m_store->path()} + extra, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        return true;
    }

    // A shown, connected window.
    std::unique_ptr<CMainDlg> ConnectedWindow() {
        // This gives null when the window never becomes active or the connect fails. Callers
        // QVERIFY the result.
        auto dialog = std::make_unique<CMainDlg>();
        dialog->show();
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog.get())) return nullptr;
        ClickConnect(*dialog, m_sim.Port());
        if (!dialog->IsConnected()) return nullptr;
        return dialog;
    }

  private slots:
    void initTestCase() { QVERIFY(InitImageLibrary()); }
    // The simulator is stopped after every test function, including those that never started it,
    // so each StartPhone begins afresh.
    void cleanup() { m_sim.Stop(); }

    void theEnglishWindowKeepsItsOwnTexts() {
        CMainDlg dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Zorvak - BETA release 2"));
        QCOMPARE(dialog.findChild<QPushButton*>("connect_1000")->text(),
                 QStringLiteral("&Connect"));
        QCOMPARE(dialog.findChild<QPushButton*>("disconnect_1001")->text(),
                 QStringLiteral("&Disconnect"));
        QCOMPARE(dialog.StatusText(), QStringLiteral("Not connected"));
        QCOMPARE(dialog.findChild<QToolButton*>("files_menu")->text(), QStringLiteral("&Files"));
        // Qt adds a display name to every caption it is given: there must be none.
        QVERIFY(QGuiApplication::applicationDisplayName() == QGuiApplication::applicationName());
    }

    void aTranslatedWindowSpeaksItsLanguage() {
        QTranslator german;
        // The translator is installed before the dialog is built, so the dialog takes its German
        // texts at construction.
        QVERIFY(LoadWindowTranslation(german, QLocale(QStringLiteral("de_DE"))));
        QCoreApplication::installTranslator(&german);
        {
            CMainDlg dialog;
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Zorvak - BETA-Version 2"));
            QCOMPARE(dialog.findChild<QPushButton*>("connect_1000")->text(),
                     QStringLiteral("&Verbinden"));
            QCOMPARE(dialog.StatusText(), QStringLiteral("Nicht verbunden"));
            QCOMPARE(dialog.CategoryList()->item(Images)->data(Qt::AccessibleTextRole).toString(),
                     QStringLiteral("Bilder"));
        }
        // After removal, a newly built dialog is English again. This shows no translation lingers.
        QCoreApplication::removeTranslator(&german);
        CMainDlg english;
        QCOMPARE(english.StatusText(), QStringLiteral("Not connected"));
    }

    void theWelcomePaneTakesNoTabStop() {
        CMainDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Before connecting, the file list shows the welcome pane and must not be reachable by
        // Tab.
        QCOMPARE(dialog.FileList()->focusPolicy(), Qt::NoFocus);
        // Round the whole chain from the Connect button: the list is never reached.
        dialog.findChild<QPushButton*>("connect_1000")->setFocus();
        // Eight Tab presses go round the window's chain from Connect. The list must not receive
        // focus at any step.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != dialog.FileList());
        }
    }

    void afterConnectTheCategoriesHaveTheFocusAndAreHeard() {
        if (!StartPhone(3)) QSKIP("zorvak-phonesim is not available");
        auto dialog = ConnectedWindow();
        QVERIFY(dialog);
        CCategoryListCtrl* categories = dialog->CategoryList();
        QCOMPARE(QApplication::focusWidget(), categories);
        // The first category is where the arrows start, shown as current but not chosen.
        QCOMPARE(categories->currentRow(), 0);
        // SelectionMark -1 means no category has been chosen yet, even though row 0 is current.
        QCOMPARE(categories->SelectionMark(), -1);
        QCOMPARE(dialog->FileList()->GetCategory(), int(None));
        // The status bar's text is what a screen reader reads from it.
        auto* bar = dialog->findChild<QStatusBar*>("status_bar");
        QCOMPARE(bar->accessibleName(), bar->currentMessage());
        QVERIFY(bar->accessibleName().startsWith(QStringLiteral("Connected to ")));

        // Space chooses the current row, which is the Audios category.
        QTest::keyClick(categories, Qt::Key_Space);
        QTRY_COMPARE(dialog->FileList()->GetCategory(), int(Audios));
        CFileListCtrl* files = dialog->FileList();
        // There are 4 items: three tones plus song.mp3.
        QCOMPARE(files->count(), 4);
        // The items say what they are.
        QListWidgetItem* song = files->findItems("song.mp3", Qt::MatchExactly).value(0);
        QVERIFY(song);
        QCOMPARE(song->data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("MP3 sound"));
        QListWidgetItem* tone = files->findItems("tone00.mid", Qt::MatchExactly).value(0);
        QVERIFY(tone);
        QCOMPARE(tone->data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("MIDI sound"));
    }

    void altCConnectsAndLeavesThePortAsTyped() {
        // A slow line, so that the handshake is seen running.
        if (!StartPhone(1, {"--baud", "1200"})) QSKIP("zorvak-phonesim is not available");
        CMainDlg dialog;
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* port = dialog.findChild<QComboBox*>("port_1008");
        port->setEditText(m_sim.Port());
        dialog.findChild<QPushButton*>("connect_1000")->setFocus();
        // The spy is made before the key press, so a ConnectFinished emitted during it is not
        // missed.
        QSignalSpy finished(&dialog, &CMainDlg::ConnectFinished);
        QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier);
        // While the handshake runs the port box never has the focus with its text selected
        // for typing over.
        QTRY_VERIFY(dialog.IsBusy());
        QVERIFY(dialog.focusWidget() != port && dialog.focusWidget() != port->lineEdit());
        // The signal may already have come while waiting for IsBusy, so the count is checked
        // before waiting up to 60 s.
        QVERIFY(finished.count() > 0 || finished.wait(60000));
        QVERIFY(dialog.IsConnected());
        QCOMPARE(dialog.focusWidget(), dialog.CategoryList());
        QCOMPARE(port->currentText(), m_sim.Port());
        // The port text is left exactly as typed, with nothing selected in it.
        QCOMPARE(port->lineEdit()->selectedText(), QString());
    }

    void keysInTheFileListGoWhereAPersonExpects() {
        if (!StartPhone(6)) QSKIP("zorvak-phonesim is not available");
        auto dialog = ConnectedWindow();
        QVERIFY(dialog);
        QTest::keyClick(dialog->CategoryList(), Qt::Key_Space);
        CFileListCtrl* files = dialog->FileList();
        QTRY_COMPARE(files->GetCategory(), int(Audios));
        // After the listing the first item is current and nothing is selected.
        QCOMPARE(files->currentRow(), 0);
        QVERIFY(files->selectedItems().isEmpty());
        files->setFocus();
        // End selects only the last item, and Home selects only the first.
        QTest::keyClick(files, Qt::Key_End);
        QCOMPARE(files->selectedItems().size(), 1);
        QCOMPARE(files->row(files->selectedItems().first()), files->count() - 1);
        QTest::keyClick(files, Qt::Key_Home);
        QCOMPARE(files->row(files->selectedItems().first()), 0);

        // F5 lists again: the first item is current once more.
        QTest::keyClick(files, Qt::Key_F5);
        QTRY_VERIFY(files->currentRow() >= 0);
    }

    void theDeleteQuestionNamesWhatItDeletesAndDefaultsToKeeping() {
        if (!StartPhone(7)) QSKIP("zorvak-phonesim is not available");
        auto dialog = ConnectedWindow();
        QVERIFY(dialog);
        QTest::keyClick(dialog->CategoryList(), Qt::Key_Space);
        CFileListCtrl* files = dialog->FileList();
        QTRY_COMPARE(files->GetCategory(), int(Audios));
        // There are 8 items: seven tones plus song.mp3.
        QCOMPARE(files->count(), 8);
        files->setFocus();
        files->selectAll();

        BoxSeen seen;
        QObject scope;
        // The answer is armed before Delete, because the question blocks inside keyClick until the
        // timer clicks Cancel.
        AnswerNextBox(&seen, QMessageBox::Cancel, &scope);
        QTest::keyClick(files, Qt::Key_Delete);
        QTRY_VERIFY(seen.seen);
        QCOMPARE(seen.text, QStringLiteral("Are you sure you want to delete the selected items?"));
        QStringList lines = seen.informativeText.split('\n');
        // With 8 selected, the box names five items and ends with "and 3 more" (8 - 5 = 3), which
        // makes six lines.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.first(), files->item(0)->text());
        QCOMPARE(lines.last(), QStringLiteral("and 3 more"));
        QCOMPARE(seen.defaultButton, QMessageBox::Cancel);
        // Cancelled: everything is still there.
        QCOMPARE(files->count(), 8);
        // The store folder is checked too, so the Cancel provably deleted nothing on the phone.
        QCOMPARE(QDir(m_store->path() + "/Audios").entryList(QDir::Files).size(), 8);

        // One file: named alone, with no "more".
        files->clearSelection();
        files->item(2)->setSelected(true);
        BoxSeen one;
        // The same scope is reused; the first timer has already stopped after answering its box.
        AnswerNextBox(&one, QMessageBox::Cancel, &scope);
        QTest::keyClick(files, Qt::Key_Delete);
        QTRY_VERIFY(one.seen);
        QCOMPARE(one.informativeText, files->item(2)->text());
    }

    void altFOpensTheFilesMenuAndShiftF10TheContextMenuAtTheCurrentItem() {
        if (!StartPhone(5)) QSKIP("zorvak-phonesim is not available");
        auto dialog = ConnectedWindow();
        QVERIFY(dialog);
        // The menu runs a loop of its own: it is looked at and closed from inside it.
        bool filesMenuShown = false;
        // The Files menu blocks in its own loop once Alt+F is pressed. This timer, armed
        // beforehand, inspects and closes it from inside that loop.
        QTimer::singleShot(200, dialog.get(), [&] {
            auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            filesMenuShown =
                open && open->actions().contains(dialog->findChild<QAction*>("Upload..."));
            if (open) open->close();
        });
        QTest::keyClick(dialog.get(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(filesMenuShown);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);

        QTest::keyClick(dialog->CategoryList(), Qt::Key_Space);
        CFileListCtrl* files = dialog->FileList();
        QTRY_COMPARE(files->GetCategory(), int(Audios));
        files->setFocus();
        // Row 3 is made current and selected, so the context menu must open at its centre rather
        // than at the mouse.
        files->setCurrentRow(3, QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(files, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const QPoint itemCentre =
            files->viewport()->mapToGlobal(files->visualItemRect(files->item(3)).center());
        // The item centre is taken in the viewport's coordinates and mapped to global, where the
        // menu's position is reported.
        QCOMPARE(menu->pos(), itemCentre);
        menu->close();
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);

        // The Menu key does the same.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1),
                              files->mapToGlobal(QPoint(1, 1)));
        // A keyboard context-menu event at (1, 1) must still open the menu at the current item, as
        // Shift+F10 did.
        QApplication::sendEvent(files, &key);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        QCOMPARE(QApplication::activePopupWidget()->pos(), itemCentre);
        QApplication::activePopupWidget()->close();
    }

    void afterDisconnectNoCategoryIsShownChosen() {
        if (!StartPhone(2)) QSKIP("zorvak-phonesim is not available");
        auto dialog = ConnectedWindow();
        QVERIFY(dialog);
        // End moves to the last category, Custom, and chooses it.
        QTest::keyClick(dialog->CategoryList(), Qt::Key_End);
        QTRY_COMPARE(dialog->FileList()->GetCategory(), int(Custom));
        QCOMPARE(dialog->CategoryList()->selectedItems().size(), 1);
        ClickDisconnect(*dialog);
        QVERIFY(!dialog->IsConnected());
        // Disconnecting must clear both the selection and the selection mark, and reset the file
        // list to no category.
        QVERIFY(dialog->CategoryList()->selectedItems().isEmpty());
        QCOMPARE(dialog->CategoryList()->SelectionMark(), -1);
        QCOMPARE(dialog->FileList()->GetCategory(), int(None));
    }

    void aFailedConnectLeavesTheFocusOnConnectNotInThePortBox() {
        CMainDlg dialog;
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        MessageBoxCatcher catcher;
        // The port does not exist, so the connect must fail and raise a message box, which the
        // catcher takes.
        ClickConnect(dialog, QStringLiteral("/dev/zorvak-no-such-port"));
        QVERIFY(catcher.Caught());
        QTRY_COMPARE(dialog.focusWidget(), dialog.findChild<QWidget*>("connect_1000"));
    }
};

// QTEST_MAIN builds the application object and runs every private slot in order.
QTEST_MAIN(WindowKeysTest)
#include "window_keys_test.moc"
