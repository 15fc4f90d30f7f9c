// The main dialog (template 129): the port box, Connect and Disconnect, the category list and
// the file list.
//
// GUI thread only. The handshake and the disconnect run on the dialog's ConnectionWorker, so
// the window answers while they run: OnConnect and OnDisconnect start them and return, and
// ConnectFinished / DisconnectFinished are emitted once the new state is shown (and, for a
// failed connect, once its message box has been closed). Closing the window while connected
// disconnects first (the phone leaves OBEX mode) and closes when that has ended. A phone that
// stops answering (seen by the file list, its loaders or a transfer) is told once and the link
// let go as by Disconnect.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>
#include <functional>
#include <memory>

#include "app/port_names.h"
#include "lists/drop_handler.h"
#include "session/phone_session.h"

namespace Ui {
class CMainDlg;
}
class CCategoryListCtrl;
struct PhoneSearch;
class CFileListCtrl;
class FileActions;
class QComboBox;
class QPushButton;
class QToolButton;

// What the user is told, once, when the phone stops answering while connected.
constexpr const char* kConnectionLostCaption = QT_TRANSLATE_NOOP("CMainDlg", "Connection Lost");
constexpr const char* kPhoneStoppedMessage = QT_TRANSLATE_NOOP(
    "CMainDlg", "The phone stopped answering. Check the cable and the phone, then connect again.");

// How the dialog reaches the transfer side: the file list's drop target and its drag source.
struct TransferHooks {
    DropTargetFactory dropTarget;                          // none: the list takes no drops
    std::function<void(CFileListCtrl&)> attachDragSource;  // none: nothing can be dragged out
};

class CMainDlg : public QDialog {
    Q_OBJECT

  public:
    // portName preselects the port box (empty: the user picks or types one). opener: how the
    // session's link opens its port (the serial port when empty).
    explicit CMainDlg(QWidget* parent = nullptr, const QString& portName = QString(),
                      TransferHooks hooks = {}, PortOpener opener = {});
    ~CMainDlg() override;

    void OnConnect();
    void OnDisconnect();
    void OnClickCategory();
    // Searches for the phone's port off the GUI thread as --port auto does, says what was tried
    // in the status bar, and connects to the port found.
    void OnFindPhone();

    bool IsConnected() const { return m_connected != 0; }
    // True while a connect or a disconnect runs.
    bool IsBusy() const;
    CCategoryListCtrl* CategoryList() const { return m_categoryList; }
    CFileListCtrl* FileList() const { return m_fileList; }
    // Where the window talks to the phone.
    PhoneSession& Session() { return m_session; }
    // The file commands (Save to..., Upload..., Open, Delete, Refresh, Select all).
    FileActions* Actions() const { return m_actions; }
    QString PortName() const { return m_portName; }
    // The port box's text at the last successful connect ("" before any).
    QString LastConnectedPort() const { return m_lastConnectedPort; }
    // Fills the port box again when the detected devices changed (a 2 s poll calls it): the
    // detected devices with what they are, then COM1 to COM30; the typed text stays. Not while
    // its list is open.
    void RefreshPorts();
    // What the status bar says: connected or not, the port, the IMEI, the items in the view
    // and how many are selected.
    QString StatusText() const;

    // Closes the window; while connected (or connecting) it disconnects first, without
    // blocking, and closes when the disconnect has ended.
    void done(int result) override;

  signals:
    void ConnectFinished();
    void DisconnectFinished();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool OnInitDialog(const TransferHooks& hooks);
    void FillPortBox();
    void SaveData();
    // Once per connection: lets the phone go and says so, with detail (the files a transfer
    // could not finish) under the message.
    void OnPhoneStoppedAnswering(const QString& detail);
    // Starts releasing the link (testFirst: ping it first, as the Disconnect button does).
    void Disconnect(bool testFirst);
    // The keep-alive found the phone silent while the window was not asking it anything. Told
    // as the list tells it, once nothing else is talking to the phone (whatever is finds out
    // for itself).
    void OnKeepAliveUnanswered();
    void OnLoaderProgress(int done, int total);
    void OnConnectProgress(int percent);
    void OnConnectFinished(const ConnectResult& result);
    void OnDisconnectFinished();
    void OnFindPhoneFinished(const PhoneSearch& search);
    // After "Connection Lost": asks the lost phone's port now and then whether the phone
    // answers there again, and when it does, offers to connect (never connects by itself).
    void WatchForReturn();
    void OnProbeFinished(const QString& devicePath, bool phone);
    void ShowBusy(const QString& connectText, const QString& disconnectText);
    void ShowIdle();
    void ShowConnectionFailure(const ConnectResult& result);
    void CreateFileActions();
    void UpdateStatus();
    void ShowStatus(const QString& text);
    void OpenSelectedCategory();
    void ShowAbout();
    // The widths and the window's size from the template, in dialog units of the font in use.
    void ApplyTemplateSizes();

    PhoneSession m_session;  // first: outlives the widgets that reach the phone through it
    std::unique_ptr<Ui::CMainDlg> m_ui;
    CCategoryListCtrl* m_categoryList = nullptr;
    CFileListCtrl* m_fileList = nullptr;
    QComboBox* m_portBox = nullptr;
    QPushButton* m_connectButton = nullptr;
    QPushButton* m_disconnectButton = nullptr;
    QToolButton* m_filesButton = nullptr;  // opens the Files menu
    QToolButton* m_findButton = nullptr;   // enabled as the Connect button is
    class QStatusBar* m_statusBar = nullptr;
    QString m_lastTransfer;                // what the last transfer did, for the status bar
    FileActions* m_actions = nullptr;      // child of the dialog
    DropHandler* m_dropHandler = nullptr;  // owned by the file list
    QString m_portName;
    QString m_lastConnectedPort;
    QString m_lostPort;                     // the port of a phone that stopped answering
    class QTimer* m_returnWatch = nullptr;  // asks m_lostPort while disconnected
    bool m_connectWhenIdle = false;         // Connect pressed while a probe was under way
    QString m_imei;                         // the IMEI the last successful handshake read
    QList<DetectedPort> m_detectedPorts;
    QIcon m_hIcon;
    int m_connected = 0;
    QString m_connectText;  // the buttons' texts from the form
    QString m_disconnectText;
    bool m_closeWhenDisconnected = false;
    bool m_stopReported = false;  // the phone's silence was told since the last connect
    int m_loaderDone = 0;         // the view's loader: items tried of m_loaderTotal (0: none runs)
    int m_loaderTotal = 0;
    int m_closeResult = 0;
};
