// The main dialog driven as the user drives it, against zorvak-phonesim on a pseudo-terminal.
#include "app/main_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <memory>

#include "link/connection.h"
#include "link/default_link_functions.h"
#include "lists/category_list.h"
#include "lists/file_list.h"
#include "lists/image_library.h"
#include "phone_sim_fixture.h"
#include "platform/named_mutex.h"
#include "platform/serial_port.h"
#include "session/connection_worker.h"
#include "tests/bus/fake_system_bus.h"

// Qt Test runs each private slot below as a test, in declaration order, with initTestCase first;
// the members above "private slots" are helpers and are not run on their own. A failed QVERIFY or
// QCOMPARE inside a helper or lambda returns from that helper or lambda only, but the running test
// is still marked failed.
class MainDialogTest : public QObject {
    Q_OBJECT

  private:
    // Looks a button up by its objectName and returns null when the dialog has no such child;
    // callers dereference the result directly, so a name passed here must exist in the dialog.
    QPushButton* Button(CMainDlg& dialog, const char* name) {
        return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // The state the dialog returns to whenever no phone is connected: Connect enabled, Disconnect
    // disabled, and the file list holding one item with empty text, a 416x340 large-image cell and
    // category None. Tests call it after a failed connect, after a disconnect and after a lost
    // phone, so this one helper defines what "back to the splash" means.
    void VerifyDisconnectedWithSplash(CMainDlg& dialog) {
        QVERIFY(Button(dialog, "connect_1000")->isEnabled());
        QVERIFY(!Button(dialog, "disconnect_1001")->isEnabled());
        CFileListCtrl* files = dialog.FileList();
        QCOMPARE(files->count(), 1);
        QCOMPARE(files->ItemText(0), QByteArray());
        QCOMPARE(files->LargeImageList()->CellSize(), QSize(416, 340));
        QCOMPARE(files->GetCategory(), int(None));
    }
    // Returns false with the simulator's own error printed as a warning, so callers can QSKIP on a
    // machine without zorvak-phonesim instead of failing.
    bool StartSim(PhoneSim& sim, const QStringList& arguments) {
        QString error;
        if (sim.Start(arguments, &error)) return true;
        qWarning("%s", qPrintable(error));
        return false;
    }

    // A silent device on ttyACM0 and, when phone is given, the phone on ttyUSB0, as
    // ZORVAK_SYSTEM_ROOT shows them; the system bus is a private one without BlueZ.
    void FindPhoneAmong(PhoneSim* phone, const std::function<void(CMainDlg&, QString)>& check) {
        // The silent simulator is needed in both variants, so it is started before the fake tree
        // is built; a QSKIP here leaves this helper, the check is not run, and the test is
        // recorded as skipped.
        PhoneSim silent;
        if (!StartSim(silent, {"--silent"})) QSKIP("zorvak-phonesim is not available");
        // The temporary directory plays the system root; it is declared before the dialog, so
        // destruction in reverse order removes the dialog, the guard and the bus before the tree
        // and the simulators go.
        QTemporaryDir system;
        // Creates sys/class/tty/NAME/dev holding the given number and a newline, and a symlink
        // dev/NAME pointing at the simulator's pseudo-terminal, so the device the dialog finds
        // under that name is the simulator.
        auto addDevice = [&system](const QString& name, const QString& number,
                                   const QString& target) {
            QDir(system.path()).mkpath("sys/class/tty/" + name);
            QDir(system.path()).mkpath("dev");
            QFile dev(system.path() + "/sys/class/tty/" + name + "/dev");
            QVERIFY(dev.open(QIODevice::WriteOnly));
            dev.write((number + "\n").toLatin1());
            QVERIFY(QFile::link(target, system.path() + "/dev/" + name));
        };
        // ttyACM0 is added in both variants and reaches the silent simulator; the expected status
        // texts list it before ttyUSB0.
        addDevice("ttyACM0", "166:0", silent.Port());
        if (phone) addDevice("ttyUSB0", "188:0", phone->Port());
        // The bus and the environment variable are both set up before CMainDlg is constructed
        // below.
        FakeSystemBus withoutBlueZ;
        QVERIFY(withoutBlueZ.StartBus());
        qputenv("ZORVAK_SYSTEM_ROOT", system.path().toLocal8Bit());
        // The guard unsets the variable on every exit from this helper, including the early return
        // of a failed QVERIFY, so later tests do not see the fake root.
        auto restore = qScopeGuard([] { qunsetenv("ZORVAK_SYSTEM_ROOT"); });

        CMainDlg dialog;
        ConnectionWorker* worker = &dialog.Session().Connection();
        QVERIFY(worker);
        // The spy is attached before the click so that a FindPhoneFinished emitted during the
        // click is still counted.
        QSignalSpy searched(worker, &ConnectionWorker::FindPhoneFinished);
        QTest::mouseClick(dialog.findChild<QToolButton*>(QStringLiteral("find_phone")),
                          Qt::LeftButton);
        QVERIFY(dialog.IsBusy());
        // The count is checked first because the signal may already have arrived; wait() only
        // waits for a further emission and would otherwise sit out its 60000 ms bound.
        QVERIFY(searched.count() > 0 || searched.wait(60000));
        // The path handed to the check ends in "/dev/", so checks build full device paths by
        // appending "ttyUSB0" or "ttyACM0".
        check(dialog, system.path() + "/dev/");
    }

  private slots:
    // Runs once before any test; the dialogs built by the tests below take their pictures from
    // this library.
    void initTestCase() { QVERIFY(InitImageLibrary()); }

    // Checks a freshly built dialog without a phone: title, the splash state, the controls'
    // accessible names and button texts, the port box contents and the layout proportions.
    void startsWithTheTemplateControls() {
        CMainDlg dialog;
        QVERIFY(dialog.windowTitle().startsWith(QLatin1String("Zorvak")));
        QVERIFY(dialog.windowTitle().endsWith(QLatin1String("BETA release 2")));
        VerifyDisconnectedWithSplash(dialog);
        QVERIFY(dialog.FileList()->isEnabled());  // the splash fill enables it
        struct Control {
            const char* name;
            const char* accessible;
        };
        // Each control is found by objectName and must carry the accessible name paired with it.
        for (Control c : {Control{"connect_1000", "Connect"},
                          {"disconnect_1001", "Disconnect"},
                          {"categories_1002", "Categories"},
                          {"files_1004", "Files"},
                          {"port_1008", "Port"}}) {
            auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(c.name));
            QVERIFY2(widget, c.name);
            QCOMPARE(widget->accessibleName(), QString::fromLatin1(c.accessible));
        }
        QCOMPARE(Button(dialog, "connect_1000")->text(), QStringLiteral("&Connect"));
        QCOMPARE(Button(dialog, "disconnect_1001")->text(), QStringLiteral("&Disconnect"));
        auto* port = dialog.findChild<QComboBox*>(QStringLiteral("port_1008"));
        // Detected devices come before the thirty COM names, so with two devices the count is 32
        // and firstCom is 2, giving COM1 at index 2 and COM30 at index 31.
        QVERIFY(port->count() >= 30);
        const int firstCom = port->count() - 30;  // the detected devices come first
        for (int i = 0; i < 30; ++i)
            QCOMPARE(port->itemText(firstCom + i), QStringLiteral("COM%1").arg(i + 1));
        // A dialog built without a port name starts with an empty box.
        QCOMPARE(port->currentText(), QString());
        QVERIFY(!dialog.windowIcon().isNull());
        // The template's proportions: 380 units across, the categories 58 and the files 321.
        QRect categories = dialog.CategoryList()->geometry();
        QRect files = dialog.FileList()->geometry();
        QCOMPARE(files.left(), categories.right() + 1);
        // The ratios are compared rather than pixel widths; 321/58 is about 5.53, so a categories
        // list 58 px wide needs a files list of about 321 px, within 0.2 of that ratio.
        QVERIFY(qAbs(double(files.width()) / categories.width() - 321.0 / 58) < 0.2);
        QVERIFY(qAbs(double(dialog.width()) / categories.width() - 380.0 / 58) < 0.2);
        // The categories list must fill more than 85% of the dialog's height.
        QVERIFY(double(categories.height()) / dialog.height() > 0.85);
    }

    // Grows the shown window by 300x200 and checks that the file list takes both gains, the
    // categories list the height only, and that the top row and the status bar keep their places.
    void theListsTakeWhatTheWindowGains() {
        CMainDlg dialog;
        dialog.show();
        // Geometries are read only after the window is exposed, once the layout has been applied.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QList<QWidget*> row;
        for (const char* name :
             {"connect_1000", "disconnect_1001", "port_label", "port_1008", "files_menu"}) {
            row << dialog.findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(row.last(), name);
        }
        QList<QRect> rowBefore;
        for (QWidget* widget : row) rowBefore << widget->geometry();
        const QRect categories = dialog.CategoryList()->geometry();
        const QRect files = dialog.FileList()->geometry();
        const QSize gain(300, 200);
        dialog.resize(dialog.size() + gain);
        // QTRY_COMPARE polls because the layout reacts to the resize through events rather than at
        // once.
        QTRY_COMPARE(dialog.FileList()->width(), files.width() + gain.width());
        QCOMPARE(dialog.FileList()->height(), files.height() + gain.height());
        QCOMPARE(dialog.CategoryList()->width(), categories.width());
        QCOMPARE(dialog.CategoryList()->height(), categories.height() + gain.height());
        // The file list still starts on the pixel column right after the categories list.
        QCOMPARE(dialog.FileList()->x(), dialog.CategoryList()->geometry().right() + 1);
        // The top row stays as it was: one row, left to right, above the lists.
        for (int i = 0; i < row.size(); ++i) {
            QCOMPARE(row[i]->geometry(), rowBefore[i]);
            QVERIFY(row[i]->geometry().bottom() < categories.top());
            // Each control must span the vertical centre of the first control, which keeps them
            // all on one row.
            QVERIFY(row[i]->geometry().top() <= row[0]->geometry().center().y());
            QVERIFY(row[i]->geometry().bottom() >= row[0]->geometry().center().y());
            // Each control must start to the right of where the one before it ends, so none
            // overlap.
            if (i > 0) QVERIFY(row[i - 1]->geometry().right() < row[i]->geometry().left());
        }
        // The port box stays the widest control of the row; the status bar sits under the lists.
        for (QWidget* widget : row) QVERIFY(widget->width() <= row[3]->width());
        auto* status = dialog.findChild<QWidget*>(QStringLiteral("status_bar"));
        QVERIFY(status->geometry().top() > dialog.FileList()->geometry().bottom());
        // The status bar's bottom is the dialog's last pixel row.
        QCOMPARE(status->geometry().bottom(), dialog.height() - 1);
    }

    // Drives the port box from a fake device list, then changes that list and refreshes to see
    // devices come and go while typed text survives.
    void portBoxListsDetectedDevicesFirstAndFollowsThem() {
        QList<DetectedPort> devices = {
            {"/dev/serial/by-id/usb-Maker_Phone_0123456789-if00", "Maker Phone"},
            {"/dev/ttyUSB0", ""}};
        // The enumerator captures devices by reference, so the reassignment below is what
        // RefreshPorts sees.
        SetPortEnumerator([&devices] { return devices; });
        CMainDlg dialog(nullptr, "COM3");
        auto* port = dialog.findChild<QComboBox*>(QStringLiteral("port_1008"));
        // Two detected devices plus the thirty COM names give 32.
        QCOMPARE(port->count(), 32);
        // A device with a description is shown as its path, two spaces and the description in
        // brackets; a device without one is shown as the path alone.
        QCOMPARE(port->itemText(0),
                 QString("/dev/serial/by-id/usb-Maker_Phone_0123456789-if00  (Maker Phone)"));
        QCOMPARE(port->itemText(1), QString("/dev/ttyUSB0"));
        QCOMPARE(port->itemText(2), QString("COM1"));
        // The port name given to the constructor preselects the box even though COM3 sits among
        // the fixed names.
        QCOMPARE(port->currentText(), QString("COM3"));
        // Middle eliding keeps both the start and the end of long by-id paths visible in the
        // drop-down.
        QCOMPARE(port->view()->textElideMode(), Qt::ElideMiddle);
        // Choosing a device puts its path alone in the box.
        port->setCurrentIndex(0);
        // The box takes the item's stored path, not its display text with the description.
        QCOMPARE(port->currentText(), devices[0].path);
        // A device plugged in appears, one pulled out goes; the text typed stays.
        port->setEditText("/dev/ttyACM7");
        // ttyACM0 is new at the front, ttyUSB0 is gone and the by-id device moves to index 1; the
        // total stays 2 + 30 = 32.
        devices = {{"/dev/ttyACM0", "Other Modem"}, devices[0]};
        dialog.RefreshPorts();
        QCOMPARE(port->count(), 32);
        QCOMPARE(port->itemText(0), QString("/dev/ttyACM0  (Other Modem)"));
        // The item data carries the bare path for the entry shown with a description.
        QCOMPARE(port->itemData(1).toString(), devices[1].path);
        QCOMPARE(port->currentText(), QString("/dev/ttyACM7"));
        // Clears the fake enumerator so later tests do not call a lambda bound to this test's
        // local list.
        SetPortEnumerator({});
    }

    // Connects to a Bluetooth phone offered by a fake BlueZ on a private bus, whose link is the
    // simulator's pseudo-terminal.
    void connectsToAPairedBluetoothPhoneChosenInTheBox() {
        PhoneSim sim;
        if (!StartSim(sim, {})) QSKIP("zorvak-phonesim is not available");
        FakeSystemBus bus;
        // The bus forwards the Bluetooth link to the simulator's pty, so the handshake below runs
        // against zorvak-phonesim.
        QVERIFY(bus.Start({"--bluez", "--pty", sim.Port().toStdString()}));
        // With no serial devices enumerated, the Bluetooth entry is found by its display text
        // alone.
        SetPortEnumerator({});
        CMainDlg dialog;
        auto* port = dialog.findChild<QComboBox*>(QStringLiteral("port_1008"));
        int phone = port->findText(QStringLiteral("Bluetooth: Test Phone (00:11:22:33:44:55)"));
        QVERIFY(phone >= 0);
        port->setCurrentIndex(phone);
        // Picking the entry puts the "bluetooth:" form of the address into the box, in the same
        // way a device entry puts its bare path there.
        QCOMPARE(port->currentText(), QStringLiteral("bluetooth:00:11:22:33:44:55"));
        ClickConnect(dialog, port->currentText());
        QVERIFY(dialog.IsConnected());
        // Category index 4 is Custom, which lists 18 files in the simulator's default store, as in
        // the serial connect test.
        ClickItem(dialog.CategoryList(), 4);
        QCOMPARE(dialog.FileList()->count(), 18);
        ClickDisconnect(dialog);
        QVERIFY(!dialog.IsConnected());
        // Disconnecting must reach the fake BlueZ as an "unregister" event before the test ends.
        QVERIFY(bus.WaitForEvent("unregister"));
    }

    // The fake BlueZ fails the connect with a page timeout; the user sees the port-not-opened
    // message with a detail naming the Bluetooth cause.
    void aBluetoothPhoneOutOfReachSaysSo() {
        FakeSystemBus bus;
        QVERIFY(bus.Start({"--bluez", "--connect", "page-timeout"}));
        CMainDlg dialog;
        MessageBoxCatcher catcher;
        ClickConnect(dialog, QStringLiteral("bluetooth:Test Phone"));
        // The Bluetooth attempt may take a long time to give up, hence the 40000 ms bound.
        QTRY_VERIFY_WITH_TIMEOUT(catcher.Caught(), 40000);
        QCOMPARE(catcher.text, QString::fromLatin1(ConnectionFailureMessage(kPortNotOpened)));
        QVERIFY2(catcher.informativeText.contains("did not answer over Bluetooth in time"),
                 qPrintable(catcher.informativeText));
        QVERIFY(!dialog.IsConnected());
    }

    // With a phone on ttyUSB0 and a silent device on ttyACM0, Find Phone reports both attempts,
    // puts ttyUSB0 in the box and connects to it.
    void findPhoneConnectsToThePhoneItFound() {
        PhoneSim phone;
        if (!StartSim(phone, {})) QSKIP("zorvak-phonesim is not available");
        FindPhoneAmong(&phone, [](CMainDlg& dialog, const QString& dev) {
            auto* status = dialog.findChild<QStatusBar*>(QStringLiteral("status_bar"));
            // The status text names the found path first and then each path tried with its
            // outcome, in the order tried and separated by "; ".
            QCOMPARE(status->currentMessage(), "Phone found on " + dev + "ttyUSB0. Tried " + dev +
                                                   "ttyACM0: no reply in time; " + dev +
                                                   "ttyUSB0: answered as a phone");
            auto* port = dialog.findChild<QComboBox*>(QStringLiteral("port_1008"));
            QCOMPARE(port->currentText(), dev + "ttyUSB0");
            QSignalSpy connected(&dialog, &CMainDlg::ConnectFinished);
            // If the dialog is no longer busy, the connect finished before the spy existed;
            // otherwise the test waits for ConnectFinished.
            QVERIFY(!dialog.IsBusy() || connected.wait(60000));
            QVERIFY(dialog.IsConnected());
            // Find Phone stays disabled while connected and comes back after the disconnect.
            QVERIFY(!dialog.findChild<QToolButton*>(QStringLiteral("find_phone"))->isEnabled());
            ClickDisconnect(dialog);
            QVERIFY(dialog.findChild<QToolButton*>(QStringLiteral("find_phone"))->isEnabled());
        });
    }

    // With only the silent device present, the status lists that one attempt and the dialog ends
    // idle, disconnected, with Connect and Find Phone usable.
    void findPhoneWithoutAPhoneSaysWhatItTried() {
        FindPhoneAmong(nullptr, [](CMainDlg& dialog, const QString& dev) {
            auto* status = dialog.findChild<QStatusBar*>(QStringLiteral("status_bar"));
            QCOMPARE(status->currentMessage(),
                     "No phone found. Tried " + dev + "ttyACM0: no reply in time");
            QVERIFY(!dialog.IsBusy());
            QVERIFY(!dialog.IsConnected());
            QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("connect_1000"))->isEnabled());
            QVERIFY(dialog.findChild<QToolButton*>(QStringLiteral("find_phone"))->isEnabled());
        });
    }

    // A Bluetooth phone that opens but never answers gets a detail asking for it to be on, in
    // range and paired, in place of the cable advice given for a silent serial phone.
    void aSilentBluetoothPhoneIsToldToBeInRangeAndPaired() {
        FakeSystemBus bus;
        QVERIFY(bus.Start({"--bluez", "--connect", "silent"}));
        CMainDlg dialog;
        MessageBoxCatcher catcher;
        ClickConnect(dialog, QStringLiteral("bluetooth:00:11:22:33:44:55"));
        QTRY_VERIFY_WITH_TIMEOUT(catcher.Caught(), 40000);
        QCOMPARE(catcher.informativeText,
                 QStringLiteral("The phone did not answer on bluetooth:00:11:22:33:44:55. Check "
                                "that it is switched on, within range and paired with this "
                                "computer."));
    }

    // A device that appears after start is chosen and announced only when the box was empty or
    // held a COM name; a path the user typed stays, and then nothing is announced.
    void aPhonePluggedInWhileWaitingIsSelectedAndSaidSo() {
        struct Case {
            QString before, after;
        } cases[] = {
            {"", "/dev/ttyACM0"},
            {"COM3", "/dev/ttyACM0"},
            {"/dev/ttyUSB5", "/dev/ttyUSB5"},  // a path of the user's own stays
        };
        for (const Case& c : cases) {
            // The list is rebuilt and the enumerator set again on each pass, so every case starts
            // from ttyUSB0 alone.
            QList<DetectedPort> devices = {{"/dev/ttyUSB0", ""}};
            SetPortEnumerator([&devices] { return devices; });
            CMainDlg dialog(nullptr, c.before);
            auto* port = dialog.findChild<QComboBox*>(QStringLiteral("port_1008"));
            auto* status = dialog.findChild<QStatusBar*>(QStringLiteral("status_bar"));
            // ttyUSB0 is present from the start, so it is not chosen; the box still shows what the
            // constructor was given.
            QCOMPARE(port->currentText(), c.before);  // present at start: nothing is chosen
            devices.append(DetectedPort{"/dev/ttyACM0", "Maker Phone"});
            dialog.RefreshPorts();
            QCOMPARE(port->currentText(), c.after);
            bool said = status->currentMessage().contains("/dev/ttyACM0");
            // For the /dev/ttyUSB5 case the box keeps that path and the status must not mention
            // ttyACM0.
            QCOMPARE(said, c.after == "/dev/ttyACM0");
            SetPortEnumerator({});
        }
    }

    // Five categories are drawn as pictures without text, named for accessibility only, and placed
    // 74 px apart vertically.
    void placesTheCategoryPictures() {
        CMainDlg dialog;
        dialog.show();
        // visualItemRect gives real positions only after the window is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        CCategoryListCtrl* categories = dialog.CategoryList();
        QCOMPARE(categories->count(), 5);
        const char* names[] = {"Audios", "Images", "Videos", "Java", "Custom"};
        int firstTop = categories->visualItemRect(categories->item(0)).top();
        for (int i = 0; i < 5; ++i) {
            QListWidgetItem* item = categories->item(i);
            QCOMPARE(item->text(), QString());
            QCOMPARE(item->data(Qt::AccessibleTextRole).toString(), QString::fromLatin1(names[i]));
            // Offsets are measured from the first item, so item 2 must sit 148 px below item 0.
            QCOMPARE(categories->visualItemRect(item).top() - firstTop, 74 * i);
            QVERIFY(!item->icon().isNull());
        }
    }

    // A drop-target hook returning an empty pointer makes the constructor show one "Error
    // Registering Drop Target" box, and the dialog still works otherwise.
    void dropTargetFailureIsReportedOnce() {
        TransferHooks hooks;
        int made = 0;
        hooks.dropTarget = [&made](CFileListCtrl&) {
            ++made;
            // An empty unique_ptr is how this hook reports that no handler could be made.
            return std::unique_ptr<DropHandler>();
        };
        // The catcher exists before the dialog because the box is raised during construction.
        MessageBoxCatcher catcher;
        CMainDlg dialog(nullptr, QString(), hooks);
        QVERIFY(catcher.Caught());
        QCOMPARE(catcher.text, QStringLiteral("Error Registering Drop Target"));
        // The hook must have been asked exactly once.
        QCOMPARE(made, 1);
        VerifyDisconnectedWithSplash(dialog);  // everything else works
    }

    // Installs a recording drop handler and a begin-drag handler through the hooks, then sends
    // synthetic drag events to the file list and checks the order in which they reach the handler.
    void dragsAndDropsReachTheTransferSide() {
        // Records each callback's name into the shared list; the enter, move and drop events are
        // accepted, as a receiver does when it takes the drag.
        struct Recorder : DropHandler {
            QStringList* calls;
            explicit Recorder(QStringList* c) : calls(c) {}
            void OnDragEnter(QDragEnterEvent* e) override {
                *calls << "enter";
                e->accept();
            }
            void OnDragOver(QDragMoveEvent* e) override {
                *calls << "over";
                e->accept();
            }
            void OnDragLeave(QDragLeaveEvent*) override { *calls << "leave"; }
            void OnDrop(QDropEvent* e) override {
                *calls << "drop";
                e->accept();
            }
        };
        QStringList calls;
        CFileListCtrl* owner = nullptr;
        TransferHooks hooks;
        // The hooks capture locals by reference, which holds because the dialog built from them
        // lives no longer than this test; owner shows which list the dialog handed to the hook.
        hooks.dropTarget = [&](CFileListCtrl& list) {
            owner = &list;
            return std::unique_ptr<DropHandler>(new Recorder(&calls));
        };
        // The drag-source hook installs a begin-drag callback on the list, which
        // HasBeginDragHandler confirms.
        hooks.attachDragSource = [&](CFileListCtrl& list) {
            list.SetBeginDragHandler([&calls] { calls << "begin drag"; });
        };
        CMainDlg dialog(nullptr, QString(), hooks);
        QCOMPARE(owner, dialog.FileList());
        QVERIFY(dialog.FileList()->HasBeginDragHandler());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Drag events go to the viewport, the widget of a scroll area that receives them.
        QWidget* viewport = dialog.FileList()->viewport();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile("/tmp/a.mid")});
        // One drag passes over and leaves, the next one drops.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        // sendEvent delivers synchronously, so calls already holds each step by the time the next
        // event is built.
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(QPoint(6, 6), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QDragLeaveEvent leave;
        QApplication::sendEvent(viewport, &leave);
        QDragEnterEvent again(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &again);
        QDropEvent drop(QPointF(6, 6), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        // The first drag passes over and leaves, the second drops without an intervening move.
        QCOMPARE(calls, (QStringList{"enter", "over", "leave", "enter", "drop"}));
        // After the drop the list's hover value is 0 and its highlight index is -1.
        QCOMPARE(dialog.FileList()->DropHover(), 0);
        QCOMPARE(dialog.FileList()->DropHighlight(), -1);
    }

    // A typed "com12" becomes "COM12" in the box, a typed Unix path keeps its case, and a
    // constructor argument preselects the box.
    void typedComNamesAreUpperCased() {
        CMainDlg dialog;
        auto* port = dialog.findChild<QComboBox*>(QStringLiteral("port_1008"));
        // The line edit is cleared first so that the typed keys replace, rather than extend, the
        // box's text.
        port->lineEdit()->clear();
        QTest::keyClicks(port->lineEdit(), QStringLiteral("com12"));
        QCOMPARE(port->currentText(), QStringLiteral("COM12"));
        port->lineEdit()->clear();
        QTest::keyClicks(port->lineEdit(), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(port->currentText(), QStringLiteral("/dev/ttyUSB0"));

        // zorvak --port PATH preselects the box.
        CMainDlg preselected(nullptr, QStringLiteral("/tmp/zorvak-phone"));
        auto* box = preselected.findChild<QComboBox*>(QStringLiteral("port_1008"));
        QCOMPARE(box->currentText(), QStringLiteral("/tmp/zorvak-phone"));
    }

    // Connecting with an empty port fails with a warning box titled "Connection Failed" carrying
    // the port-not-opened message, and the dialog returns to the splash.
    void emptyPortReportsThePortFailure() {
        CMainDlg dialog;
        MessageBoxCatcher catcher;
        ClickConnect(dialog, QString());
        QTRY_VERIFY_WITH_TIMEOUT(catcher.Caught(), 20000);
        QCOMPARE(catcher.title, QStringLiteral("Connection Failed"));
        QCOMPARE(catcher.text, QString::fromLatin1(ConnectionFailureMessage(kPortNotOpened)));
        QCOMPARE(catcher.icon, int(QMessageBox::Warning));
        QCOMPARE(dialog.PortName(), QStringLiteral("\\\\.\\"));
        VerifyDisconnectedWithSplash(dialog);
    }

    // Each row gives the simulator's options and the failure code whose message the dialog must
    // show; a silent phone and a short IMEI both end in kNoImei.
    void failedConnectsShowTheirMessage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::newRow("silent phone") << QStringList{QStringLiteral("--silent")} << kNoImei;
        QTest::newRow("short IMEI") << QStringList{QStringLiteral("--short-imei")} << kNoImei;
        QTest::newRow("no exchange mode") << QStringList{QStringLiteral("--obex-error")} << kNoObex;
    }
    void failedConnectsShowTheirMessage() {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QTemporaryDir logDir;
        QString log = logDir.path() + "/requests";
        PhoneSim sim;
        // --log makes the simulator write each request it reads into the file, which the kNoObex
        // row inspects.
        if (!StartSim(sim, arguments + QStringList{"--log", log})) {
            QSKIP("zorvak-phonesim is not available");
        }
        CMainDlg dialog;
        MessageBoxCatcher catcher;
        ClickConnect(dialog, sim.Port());
        QTRY_VERIFY_WITH_TIMEOUT(catcher.Caught(), 40000);
        // The log holds requests as hex text, so the number of times that hex run occurs is the
        // number of times the request was sent.
        if (code == kNoObex) {  // retried once, silently: two whole handshakes, one message
            QFile requests(log);
            QVERIFY(requests.open(QIODevice::ReadOnly));
            QCOMPARE(requests.readAll().count("41542a454f424558"), 2);  // "AT*EOBEX"
        }
        QCOMPARE(catcher.title, QStringLiteral("Connection Failed"));
        QCOMPARE(catcher.text, QString::fromLatin1(ConnectionFailureMessage(code)));
        QCOMPARE(catcher.icon, int(QMessageBox::Warning));
        QVERIFY(!dialog.IsConnected());
        VerifyDisconnectedWithSplash(dialog);
    }

    // Walks one session: clicks before connecting, the connect, a category view, the disconnect,
    // clicks after it, and a second connect on the same port.
    void connectKeepsTheSplashAndDisconnectReturnsToIt() {
        PhoneSim sim;
        if (!StartSim(sim, {})) QSKIP("zorvak-phonesim is not available");
        CMainDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Clicks before connecting change the selection only.
        ClickItem(dialog.CategoryList(), 0);
        QCOMPARE(dialog.CategoryList()->SelectionMark(), 0);
        VerifyDisconnectedWithSplash(dialog);

        ClickConnect(dialog, sim.Port());
        QVERIFY(dialog.IsConnected());
        // The port name kept by the dialog is the prefix followed by the simulator's path.
        QCOMPARE(dialog.PortName(), QStringLiteral("\\\\.\\") + sim.Port());
        QVERIFY(!Button(dialog, "connect_1000")->isEnabled());
        QVERIFY(Button(dialog, "disconnect_1001")->isEnabled());
        // Right after connecting the splash stays, with category None, until a category is
        // clicked.
        QCOMPARE(dialog.FileList()->count(), 1);
        QCOMPARE(dialog.FileList()->GetCategory(), int(None));

        // Index 4 is Custom, listing 18 files in the simulator's default store.
        ClickItem(dialog.CategoryList(), 4);
        QCOMPARE(dialog.FileList()->GetCategory(), int(Custom));
        QCOMPARE(dialog.FileList()->count(), 18);

        ClickDisconnect(dialog);
        QVERIFY(!dialog.IsConnected());
        VerifyDisconnectedWithSplash(dialog);
        // Category clicks are ignored again until the next connect.
        ClickItem(dialog.CategoryList(), 4);
        QCOMPARE(dialog.FileList()->GetCategory(), int(None));

        // The port was released: connecting again works.
        ClickConnect(dialog, sim.Port());
        QVERIFY(dialog.IsConnected());
    }

    // A retry that succeeds after the exchange-mode refusal shows no message box at all.
    void aRetrySucceedingAfterMinusFiveShowsNoMessage() {
        // The first attempt reaches a phone that refuses exchange mode, the retry one that
        // accepts it; both are asked for by the same typed name.
        PhoneSim refusing, answering;
        if (!StartSim(refusing, {"--obex-error"}) || !StartSim(answering, {})) {
            QSKIP("zorvak-phonesim is not available");
        }
        QStringList asked;
        // The opener ignores the requested path and returns the refusing simulator's port on the
        // first call and the answering one on later calls, while recording each path asked for.
        PortOpener opener = [&](const std::string& path, platform::OpenError* error) {
            QString port = asked.isEmpty() ? refusing.Port() : answering.Port();
            asked << QString::fromStdString(path);
            return platform::OpenSerialPort(port.toStdString(), error);
        };
        CMainDlg dialog(nullptr, QString(), {}, opener);
        auto* box = dialog.findChild<QComboBox*>(QStringLiteral("port_1008"));
        // The typed "com12" becomes "COM12" and then gets the prefix, so both opens ask for
        // "\\.\COM12" as written in the check below.
        QTest::keyClicks(box->lineEdit(), QStringLiteral("com12"));
        MessageBoxCatcher catcher;
        QSignalSpy finished(&dialog, &CMainDlg::ConnectFinished);
        QTest::mouseClick(Button(dialog, "connect_1000"), Qt::LeftButton);
        // ConnectFinished arrives once, after the retry, within 20000 ms.
        QVERIFY(finished.wait(20000));
        QCOMPARE(asked, (QStringList{"\\\\.\\COM12", "\\\\.\\COM12"}));
        QVERIFY(dialog.IsConnected());
        // Queued events are handled before checking, so a message box posted just before the
        // connect finished would already have been caught.
        QCoreApplication::processEvents();
        QVERIFY(!catcher.Caught());
    }

    // A phone that stops answering after the handshake can still be disconnected, and the dialog
    // closes its port.
    void disconnectReleasesAPhoneThatStoppedAnswering() {
        PhoneSim sim;
        // The phone answers the handshake (two AT commands and five packets), then nothing.
        if (!StartSim(sim, {"--silent-after", "7"})) QSKIP("zorvak-phonesim is not available");
        CMainDlg dialog;
        ClickConnect(dialog, sim.Port());
        QVERIFY(dialog.IsConnected());
        ClickDisconnect(dialog);
        VerifyDisconnectedWithSplash(dialog);
        // The port is free again: another program could open it now.
        platform::OpenError error = platform::OpenError::None;
        // OpenSerialPort returning a port shows that the dialog's handle is gone.
        QVERIFY(platform::OpenSerialPort(sim.Port().toStdString(), &error) != nullptr);
    }

    // Samples the dialog on every event-loop pass while a slow connect runs, checking the buttons'
    // texts and states and that the port box does not move.
    void theWindowAnswersWhileItConnects() {
        // A paced line makes the handshake last; the buttons say what is going on meanwhile.
        PhoneSim sim;
        // At 2400 baud the handshake takes long enough for several samples.
        if (!StartSim(sim, {"--baud", "2400"})) QSKIP("zorvak-phonesim is not available");
        CMainDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The busy texts move nothing in the row.
        auto* port = dialog.findChild<QWidget*>(QStringLiteral("port_1008"));
        const QRect portAt = port->geometry();
        QSet<QString> shown;
        QTimer watch;
        // The timer fires only while the event loop runs; a sample is taken only while the dialog
        // reports busy, and records the Connect button's text and checks geometry and disabled
        // buttons.
        connect(&watch, &QTimer::timeout, [&] {
            if (!dialog.IsBusy()) return;
            shown << Button(dialog, "connect_1000")->text();
            QCOMPARE(port->geometry(), portAt);
            QVERIFY(!Button(dialog, "connect_1000")->isEnabled());
            QVERIFY(!Button(dialog, "disconnect_1001")->isEnabled());
        });
        // An interval of 0 makes the timer fire on every pass of the event loop.
        watch.start(0);
        ClickConnect(dialog, sim.Port());
        watch.stop();
        QVERIFY(dialog.IsConnected());
        // "Connecting..." and then the handshake's progress values, as far as the watch saw.
        QRegularExpression busyText(QStringLiteral("^(Connecting\\.\\.\\.|[0-9]+%)$"));
        QStringList texts(shown.begin(), shown.end());
        // Filtering leaves the list unchanged only when every text seen matches the pattern.
        QCOMPARE(texts.filter(busyText), texts);
        // At least one percentage must have been seen, so progress did reach the button.
        QVERIFY(!texts.filter(QRegularExpression(QStringLiteral("%$"))).isEmpty());
        QCOMPARE(Button(dialog, "connect_1000")->text(), QStringLiteral("&Connect"));
        QVERIFY(Button(dialog, "disconnect_1001")->isEnabled());
    }

    // The port-not-opened message is the same for both causes; the detail text tells a port held
    // by another program from a path that does not exist.
    void aConnectFailureSaysItsCause() {
        PhoneSim sim;
        if (!StartSim(sim, {})) QSKIP("zorvak-phonesim is not available");
        platform::OpenError error = platform::OpenError::None;
        // Another program holds the port.
        std::unique_ptr<platform::Port> held =
            platform::OpenSerialPort(sim.Port().toStdString(), &error);
        // This handle stays open through both cases and is closed when the test returns, after
        // both dialogs are gone.
        QVERIFY(held != nullptr);
        struct Case {
            QString port;
            QString detail;
        };
        // A new dialog is built for each case, so one case's state cannot carry into the next.
        for (const Case& c :
             {Case{sim.Port(), sim.Port() + ": the port is in use by another program."},
              Case{"/dev/zorvak-no-such-port", "/dev/zorvak-no-such-port: no such device."}}) {
            CMainDlg dialog;
            MessageBoxCatcher catcher;
            ClickConnect(dialog, c.port);
            // Caught() is checked without waiting: these failures come from the open itself, and
            // the box has been raised by the time ClickConnect returns.
            QVERIFY(catcher.Caught());
            QCOMPARE(catcher.text, QString::fromLatin1(ConnectionFailureMessage(kPortNotOpened)));
            QCOMPARE(catcher.informativeText, c.detail);
            QVERIFY(!dialog.IsConnected());
        }
    }

    // A silent serial phone gets a detail naming its path and asking about power and the cable.
    void aSilentPhoneIsSaidNotToAnswer() {
        PhoneSim sim;
        if (!StartSim(sim, {"--silent"})) QSKIP("zorvak-phonesim is not available");
        CMainDlg dialog;
        MessageBoxCatcher catcher;
        ClickConnect(dialog, sim.Port());
        QVERIFY(catcher.Caught());
        QCOMPARE(catcher.title, QStringLiteral("Connection Failed"));
        QCOMPARE(catcher.informativeText,
                 "The phone did not answer on " + sim.Port() +
                     ". Check that it is switched on and that the cable is plugged in.");
    }

    // Closing the window while connected disconnects first, with the closing packet as the last
    // request the phone receives, and releases the port.
    void closingWhileConnectedSendsTheClosingPacket() {
        QTemporaryDir logDir;
        QString log = logDir.path() + "/requests";
        PhoneSim sim;
        if (!StartSim(sim, {"--log", log})) QSKIP("zorvak-phonesim is not available");
        CMainDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ClickConnect(dialog, sim.Port());
        QVERIFY(dialog.IsConnected());
        QSignalSpy finished(&dialog, &CMainDlg::DisconnectFinished);
        dialog.close();
        // close() starts the disconnect; the window is hidden only afterwards, hence QTRY_VERIFY
        // for visibility.
        QVERIFY(finished.wait(20000));
        QTRY_VERIFY(!dialog.isVisible());
        QVERIFY(!dialog.IsConnected());
        const QByteArray closing("83001170000eff7ddf00822b000008007e");
        // Re-reads the whole log on each call; trimmed() drops the final newline so split() yields
        // no empty last entry, and a missing file reads as empty, which keeps the QTRY below
        // polling.
        auto logged = [&log] {
            QFile requests(log);
            requests.open(QIODevice::ReadOnly);
            return requests.readAll().trimmed().split('\n');
        };
        // The simulator logs a request once it has read it, which may be a moment later.
        QTRY_VERIFY_WITH_TIMEOUT(logged().contains(closing), 20000);
        // The closing packet must be the last logged line: no request follows it.
        QCOMPARE(logged().last(), closing);
        platform::OpenError error = platform::OpenError::None;
        QVERIFY(platform::OpenSerialPort(sim.Port().toStdString(), &error) != nullptr);
    }

    // Two ways a connected phone can go away: the simulator process ends, or it stops replying
    // after nine requests.
    void aPhoneThatStopsAnsweringIsToldOnce_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("killed");
        // Killed: the line goes away. Silent: the phone answers the handshake and two
        // requests (the Images view's ping and listing), then nothing.
        QTest::newRow("killed") << QStringList{} << true;
        QTest::newRow("silent") << QStringList{"--silent-after", "9"} << false;
    }
    // Whichever way the phone goes, the dialog shows one message, disconnects, returns to the
    // splash and raises no second box later.
    void aPhoneThatStopsAnsweringIsToldOnce() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, killed);
        PhoneSim sim;
        if (!StartSim(sim, arguments)) QSKIP("zorvak-phonesim is not available");
        CMainDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ClickConnect(dialog, sim.Port());
        QVERIFY(dialog.IsConnected());
        QSignalSpy disconnected(&dialog, &CMainDlg::DisconnectFinished);
        int boxes = 0;
        QString text;
        QTimer okEveryBox;
        // Any modal message box would block the event loop, so this timer accepts each one it
        // finds every 10 ms and keeps the count and the last text.
        connect(&okEveryBox, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            ++boxes;
            text = box->text();
            box->accept();
        });
        okEveryBox.start(10);
        if (killed) {
            // In the killed case Images is loaded while the simulator is alive, and the simulator
            // is stopped afterwards.
            ClickItem(dialog.CategoryList(), Images);
            sim.Stop();
        }
        // The next clicks find the phone gone: one message, and the window lets go.
        ClickItem(dialog.CategoryList(), killed ? Audios : Images);
        ClickItem(dialog.CategoryList(), Videos);
        // The count is checked first because DisconnectFinished may already have been emitted
        // during the clicks.
        QVERIFY(disconnected.count() > 0 || disconnected.wait(60000));
        // QTRY_COMPARE because the message box may appear after the disconnect signal.
        QTRY_COMPARE(boxes, 1);
        QCOMPARE(text, QString::fromLatin1(kPhoneStoppedMessage));
        QVERIFY(!dialog.IsConnected());
        VerifyDisconnectedWithSplash(dialog);
        QVERIFY(Button(dialog, "connect_1000")->isEnabled());
        // The port is checked only for the silent simulator; in the killed case the simulator has
        // been stopped.
        if (!killed) {  // the port was released
            platform::OpenError error = platform::OpenError::None;
            QVERIFY(platform::OpenSerialPort(sim.Port().toStdString(), &error) != nullptr);
        }
        // A further 200 ms with still one box shows no later box followed.
        QTest::qWait(200);
        QCOMPARE(boxes, 1);
    }

    // A phone that goes quiet while nobody uses the window: the keep-alive notices, one
    // message says so, and the window lets the phone go.
    // After "Connection Lost" the window asks the lost phone's port now and then; once the
    // phone answers there again (a cable plugged back in) it offers to connect, and connects
    // only when asked.
    void aPhoneThatComesBackIsOfferedAgain() {
        // The simulator is reached through a symlink in a temporary directory, so a restarted
        // simulator appears at the same path the dialog watches.
        QTemporaryDir dir;
        const QString link = dir.filePath("phone");
        PhoneSim sim;
        // The connect's seven requests and the first keep-alive ping are answered.
        if (!StartSim(sim, {"--silent-after", "8", "--link", link})) {
            QSKIP("zorvak-phonesim is not available");
        }
        CMainDlg dialog;
        ClickConnect(dialog, link);
        QVERIFY(dialog.IsConnected());
        QSignalSpy disconnected(&dialog, &CMainDlg::DisconnectFinished);
        MessageBoxCatcher box;
        // No request is made here; the disconnect comes from the keep-alive alone, within 60000
        // ms.
        QVERIFY(disconnected.wait(60000));
        QTRY_VERIFY(box.Caught());
        // The first simulator is stopped and a new one started behind the same link, standing for
        // the cable plugged back in.
        sim.Stop();
        PhoneSim again;
        if (!StartSim(again, {"--link", link})) QSKIP("zorvak-phonesim is not available");
        auto* status = dialog.findChild<QStatusBar*>(QStringLiteral("status_bar"));
        // Up to 60000 ms are allowed for the dialog's periodic check of the lost port to find the
        // phone again.
        QTRY_VERIFY_WITH_TIMEOUT(status->currentMessage().contains("answers again on " + link),
                                 60000);
        QVERIFY(!dialog.IsConnected());  // offered, not done
        ClickConnect(dialog, link);
        QVERIFY(dialog.IsConnected());
    }

    // A phone whose listing never ends: the view shows the names that came within the bound
    // and the status bar says the list is incomplete, the phone still connected.
    void aListingCutAtItsBoundIsSaidToBeIncomplete() {
        // --trickle-listing makes the Audios listing go on without end, so the dialog's listing
        // bound cuts it.
        PhoneSim sim;
        if (!StartSim(sim, {"--trickle-listing"})) QSKIP("zorvak-phonesim is not available");
        CMainDlg dialog;
        ClickConnect(dialog, sim.Port());
        QVERIFY(dialog.IsConnected());
        auto* status = dialog.findChild<QStatusBar*>(QStringLiteral("status_bar"));
        ClickItem(dialog.CategoryList(), Audios);
        QTRY_VERIFY_WITH_TIMEOUT(status->currentMessage().contains("the list is incomplete"),
                                 60000);
        QVERIFY(dialog.IsConnected());
        // Showing another view replaces the status text, so the word "incomplete" must be gone.
        ClickItem(dialog.CategoryList(), Custom);
        QVERIFY(!status->currentMessage().contains("incomplete"));
    }

    // The keep-alive notices a phone gone quiet while idle; one box titled with the
    // connection-lost caption says so, the port is released, and a phone on another port can be
    // connected right away.
    void aPhoneGoneQuietWhileIdleIsToldOnce() {
        PhoneSim sim;
        // The connect's seven requests and the first keep-alive ping are answered.
        if (!StartSim(sim, {"--silent-after", "8"})) QSKIP("zorvak-phonesim is not available");
        CMainDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ClickConnect(dialog, sim.Port());
        QVERIFY(dialog.IsConnected());
        QSignalSpy disconnected(&dialog, &CMainDlg::DisconnectFinished);
        MessageBoxCatcher box;
        QVERIFY(disconnected.wait(60000));
        QTRY_VERIFY(box.Caught());
        QCOMPARE(box.title, QString::fromLatin1(kConnectionLostCaption));
        QCOMPARE(box.text, QString::fromLatin1(kPhoneStoppedMessage));
        VerifyDisconnectedWithSplash(dialog);
        // The port was let go, and a phone that answers again is connected at once.
        platform::OpenError error = platform::OpenError::None;
        // Opening succeeds only if the dialog has closed its handle on the quiet phone's port.
        QVERIFY(platform::OpenSerialPort(sim.Port().toStdString(), &error) != nullptr);
        sim.Stop();
        PhoneSim again;
        if (!StartSim(again, {})) QSKIP("zorvak-phonesim is not available");
        // The new simulator has its own port, so this connect does not wait for the dialog's watch
        // on the old one.
        ClickConnect(dialog, again.Port());
        QVERIFY(dialog.IsConnected());
    }

    // A phone folder that truly holds nothing shows an empty view, with no message, and the phone
    // stays connected.
    void aReallyEmptyFolderShowsEmptyWithoutMessage() {
        QTemporaryDir store;
        // The store gets an Audios folder given no content and one image, so only the Audios
        // listing comes back empty.
        QVERIFY(WriteStore(store.path(), {{"Audios/", {}}, {"Images/a.jpg", "jpg"}}));
        PhoneSim sim;
        if (!StartSim(sim, {"--store", store.path()})) QSKIP("zorvak-phonesim is not available");
        CMainDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ClickConnect(dialog, sim.Port());
        // The spy must see no PhoneStoppedAnswering: an empty listing is not taken for a phone
        // that stopped replying.
        QSignalSpy stopped(dialog.FileList(), &CFileListCtrl::PhoneStoppedAnswering);
        ClickItem(dialog.CategoryList(), Audios);
        QCOMPARE(dialog.FileList()->GetCategory(), int(Audios));
        // A count of 0 differs from the splash, which holds one item.
        QCOMPARE(dialog.FileList()->count(), 0);
        QVERIFY(dialog.IsConnected());
        QCOMPARE(stopped.count(), 0);
    }

    // With ZORVAK_SCREENSHOTS=DIR, saves the window in each view there (for the README); with
    // ZORVAK_SCREENSHOTS_DARK=1 too, under a dark theme.
    void savesScreenshotsOfTheViews() {
        // Without the variable the test is skipped, so ordinary runs write no files.
        QString folder = qEnvironmentVariable("ZORVAK_SCREENSHOTS");
        if (folder.isEmpty()) QSKIP("ZORVAK_SCREENSHOTS is not set");
        // The Fusion style and the dark palette are set application-wide before the dialog is
        // built, so the dialog is created with them.
        if (qEnvironmentVariableIsSet("ZORVAK_SCREENSHOTS_DARK")) {
            QApplication::setStyle(QStringLiteral("Fusion"));
            QPalette dark;
            dark.setColor(QPalette::Window, QColor(45, 45, 48));
            dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
            dark.setColor(QPalette::Base, QColor(30, 30, 30));
            dark.setColor(QPalette::Text, QColor(230, 230, 230));
            dark.setColor(QPalette::Button, QColor(60, 60, 64));
            dark.setColor(QPalette::ButtonText, QColor(220, 220, 220));
            dark.setColor(QPalette::Highlight, QColor(38, 79, 120));
            dark.setColor(QPalette::HighlightedText, Qt::white);
            QApplication::setPalette(dark);
        }
        PhoneSim sim;
        if (!StartSim(sim, {})) QSKIP("zorvak-phonesim is not available");
        // The simulator's port is given to the constructor so the splash picture already shows it
        // in the box.
        CMainDlg dialog(nullptr, sim.Port());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The splash is grabbed before connecting, while the file list still shows it.
        QVERIFY(dialog.grab().save(folder + "/splash.png"));
        ClickConnect(dialog, sim.Port());
        QVERIFY(dialog.IsConnected());
        struct View {
            int category;
            const char* file;
        };
        for (View view : {View{Audios, "audios"},
                          {Images, "images"},
                          {Videos, "videos"},
                          {Java, "java"},
                          {Custom, "custom"}}) {
            auto click = [&] { ClickItem(dialog.CategoryList(), view.category); };
            // Audios and Custom are clicked directly; the other views are clicked through
            // WaitForLoader, which gets the click and a 20000 ms bound and must return true.
            if (view.category == Audios || view.category == Custom) {
                click();
            } else {
                QVERIFY(WaitForLoader(*dialog.FileList(), click, 20000));
            }
            // A 100 ms pause lets the view repaint before it is grabbed.
            QTest::qWait(100);
            QVERIFY(dialog.grab().save(folder + '/' + view.file + ".png"));
        }
    }
};

// Expands to a main() that creates the application object and runs this class's test slots; the
// moc include compiles the meta-object code this Q_OBJECT class in a .cpp file needs.
QTEST_MAIN(MainDialogTest)
#include "main_dialog_test.moc"
