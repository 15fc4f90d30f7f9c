#include "app/main_dialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <utility>

#include "app/file_actions.h"
#include "app/port_names.h"
#include "link/connection.h"
#include "link/phone_link.h"
#include "lists/category_list.h"
#include "lists/file_list.h"
#include "platform/bluetooth.h"
#include "platform/named_mutex.h"
#include "platform/port_discovery.h"
#include "platform/serial_port.h"
#include "ui_main_dialog.h"

namespace {

// Template 129 in dialog units: the window, the lists' height under the top row and the
// category list's width. The file list takes the rest.
constexpr int kTemplateWidth = 380;
constexpr int kTemplateHeight = 255;
constexpr int kListsHeight = 236;
constexpr int kCategoryWidth = 58;
// The top row's widths. The port box is wider than the template's 53 units so that a by-id
// path reads; the Files menu button is not in the template.
constexpr int kConnectWidth = 54;
constexpr int kDisconnectWidth = 50;
constexpr int kPortWidth = 170;
constexpr int kFilesButtonWidth = 40;
// How often the port box looks for devices plugged in or out.
constexpr int kPortPollMs = 2000;
// How often a lost phone's port is asked whether the phone is back: each question holds the port
// for up to a time-out when nothing answers.
constexpr int kReturnWatchMs = 5000;
// How soon a keep-alive's silence is looked at again while something else talks to the phone.
constexpr int kKeepAliveRecheckMs = 500;

// What the buttons say while a connect or a disconnect runs; the widest percentage shown.
constexpr const char* kConnectingText = QT_TRANSLATE_NOOP("CMainDlg", "Connecting...");
constexpr const char* kDisconnectingText = QT_TRANSLATE_NOOP("CMainDlg", "Disconnecting...");
constexpr const char* kWidestProgressText = "100%";

// The link's texts, which zorvak-cli prints in English, as the window shows them.
const char* const kLinkTexts[] = {
    QT_TRANSLATE_NOOP("PhoneLink", "Connection Failed"),
    QT_TRANSLATE_NOOP("PhoneLink", "Failed to open com port. Check com port setting"),
    QT_TRANSLATE_NOOP("PhoneLink", "Failed to get com port. Unknown reason"),
    QT_TRANSLATE_NOOP("PhoneLink", "Failed to set com port. Unknown reason"),
    QT_TRANSLATE_NOOP("PhoneLink", "Failed to get IMEI number"),
    QT_TRANSLATE_NOOP("PhoneLink", "Failed to initiate OBEX connection"),
};

QString LinkText(const char* text) {
    static_assert(std::size(kLinkTexts) == 6);
    return text ? QCoreApplication::translate("PhoneLink", text) : QString();
}

const char* const kDevicePrefix = "\\\\.\\";

// The first port of now that was not among before ("" when none).
QString FirstNewPort(const QList<DetectedPort>& before, const QList<DetectedPort>& now) {
    for (const DetectedPort& port : now) {
        bool known = std::any_of(before.begin(), before.end(),
                                 [&](const DetectedPort& old) { return old.path == port.path; });
        if (!known) return port.path;
    }
    return QString();
}

// What the user needs to know about why a connect failed, beside the failure's own message;
// empty when there is nothing to add.
QString FailureDetail(const ConnectResult& result, const QString& devicePath) {
    QString local = QString::fromStdString(platform::LocalDevicePath(devicePath.toStdString()));
    if (result.code == kPortNotOpened) {
        if (result.openError == platform::OpenError::PermissionDenied) {
            std::string group = platform::GroupThatMayUse(local.toStdString());
            if (group.empty()) {
                return CMainDlg::tr("You may not open %1: %2.")
                    .arg(local,
                         QString::fromStdString(platform::PermissionHint(local.toStdString())));
            }
            return PermissionAdvice(local, QString::fromStdString(group));
        }
        if (result.openError == platform::OpenError::None) return QString();
        return QStringLiteral("%1: %2.").arg(
            local, QString::fromLatin1(platform::DescribeOpenError(result.openError)));
    }
    if (!result.answered && platform::IsBluetoothPort(local.toStdString())) {
        return CMainDlg::tr(
                   "The phone did not answer on %1. Check that it is switched on, within range "
                   "and paired with this computer.")
            .arg(local);
    }
    if (!result.answered) {
        return CMainDlg::tr(
                   "The phone did not answer on %1. Check that it is switched on and that the "
                   "cable is plugged in.")
            .arg(local);
    }
    return QString();
}

// Dialog units follow the dialog font: a horizontal unit is a quarter of the average character
// width, a vertical one an eighth of the character height.
class DialogUnits {
  public:
    explicit DialogUnits(const QFont& font) {
        QFontMetrics metrics(font);
        const QString alphabet =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        double averageWidth = (metrics.horizontalAdvance(alphabet) / 26.0 + 1) / 2.0;
        m_perX = averageWidth / 4.0;
        m_perY = metrics.height() / 8.0;
    }
    int X(int units) const { return qRound(units * m_perX); }
    int Y(int units) const { return qRound(units * m_perY); }

  private:
    double m_perX = 1.5;
    double m_perY = 1.625;
};

// The button's width with the widest of the texts it shows, so that the row never moves while
// the texts change.
int WidestWith(QPushButton* button, const QStringList& texts) {
    const QString shown = button->text();
    int widest = 0;
    for (const QString& text : texts) {
        button->setText(text);
        widest = std::max(widest, button->sizeHint().width());
    }
    button->setText(shown);
    return widest;
}

}  // namespace

CMainDlg::CMainDlg(QWidget* parent, const QString& portName, TransferHooks hooks, PortOpener opener)
    : QDialog(parent),
      m_session(std::move(opener)),
      m_ui(std::make_unique<Ui::CMainDlg>()),
      m_portName(portName) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    m_categoryList = m_ui->categories_1002;
    m_fileList = m_ui->files_1004;
    m_portBox = m_ui->port_1008;
    m_connectButton = m_ui->connect_1000;
    m_disconnectButton = m_ui->disconnect_1001;
    m_findButton = m_ui->find_phone;
    FillPortBox();
    connect(m_connectButton, &QPushButton::clicked, this, &CMainDlg::OnConnect);
    connect(m_disconnectButton, &QPushButton::clicked, this, &CMainDlg::OnDisconnect);
    connect(m_findButton, &QToolButton::clicked, this, &CMainDlg::OnFindPhone);
    connect(m_categoryList, &CCategoryListCtrl::Clicked, this, &CMainDlg::OnClickCategory);
    // A category selected neither by the mouse nor by the keys (a screen reader's select
    // action) opens as well, once the event that selected it has been handled.
    connect(m_categoryList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { QTimer::singleShot(0, this, &CMainDlg::OpenSelectedCategory); });
    connect(m_fileList, &CFileListCtrl::PhoneStoppedAnswering, this,
            &CMainDlg::OnPhoneStoppedAnswering);
    connect(m_fileList, &CFileListCtrl::LoaderProgress, this, &CMainDlg::OnLoaderProgress);
    connect(&m_session, &PhoneSession::KeepAliveUnanswered, this, &CMainDlg::OnKeepAliveUnanswered);
    m_connectText = m_connectButton->text();
    m_disconnectText = m_disconnectButton->text();
    ConnectionWorker* worker = &m_session.Connection();
    connect(worker, &ConnectionWorker::Progress, this, &CMainDlg::OnConnectProgress);
    connect(worker, &ConnectionWorker::ConnectFinished, this, &CMainDlg::OnConnectFinished);
    connect(worker, &ConnectionWorker::DisconnectFinished, this, &CMainDlg::OnDisconnectFinished);
    connect(worker, &ConnectionWorker::FindPhoneFinished, this, &CMainDlg::OnFindPhoneFinished);
    connect(worker, &ConnectionWorker::ProbeFinished, this, &CMainDlg::OnProbeFinished);
    m_returnWatch = new QTimer(this);
    m_returnWatch->setInterval(kReturnWatchMs);
    connect(m_returnWatch, &QTimer::timeout, this, &CMainDlg::WatchForReturn);
    CreateFileActions();
    ApplyTemplateSizes();
    OnInitDialog(hooks);
    m_actions->UpdateEnabled();
    UpdateStatus();
}

void CMainDlg::CreateFileActions() {
    m_actions = new FileActions(
        *this, *m_fileList, [this] { return m_dropHandler; },
        [this] { return IsConnected() && !IsBusy(); });
    m_filesButton = m_ui->files_menu;
    // The title's mnemonic (Alt+F) presses the button, which opens the menu as a menu bar's
    // title would; a second shortcut on the same keys would make both ambiguous, and Qt then
    // only moves the focus.
    m_filesButton->setText(m_actions->Menu()->title());
    m_filesButton->setMenu(m_actions->Menu());

    m_statusBar = m_ui->status_bar;
    auto* about = new QAction(tr("&About Zorvak"), this);
    about->setObjectName(QStringLiteral("About Zorvak"));
    connect(about, &QAction::triggered, this, &CMainDlg::ShowAbout);
    m_actions->Menu()->addSeparator();
    m_actions->Menu()->addAction(about);
    // The status follows the items as the view and its loaders change them.
    connect(m_fileList, &QListWidget::itemSelectionChanged, this, &CMainDlg::UpdateStatus);
    QAbstractItemModel* model = m_fileList->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &CMainDlg::UpdateStatus);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CMainDlg::UpdateStatus);
    // What the last transfer did stays until the view is filled again.
    connect(m_fileList, &CFileListCtrl::TransferDone, this, [this](const QString& what) {
        m_lastTransfer = what;
        UpdateStatus();
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { m_lastTransfer.clear(); });
    connect(model, &QAbstractItemModel::modelReset, this, &CMainDlg::UpdateStatus);
}

QString CMainDlg::StatusText() const {
    if (!m_connected) return tr("Not connected");
    QString port = m_lastConnectedPort;
    //: %1 is the port, such as /dev/ttyACM0
    QString text = tr("Connected to %1").arg(port);
    //: Follows "Connected to <port>"; %1 is the phone's serial number
    if (!m_imei.isEmpty()) text += tr(", IMEI %1").arg(m_imei);
    if (m_fileList->GetCategory() != None) {
        // From the selection model: the status follows every row a view adds, and a walk over
        // the items each time would cost the square of a large folder.
        qsizetype selected = m_fileList->selectedItems().size();
        //: In the status bar: the items in the view and how many of them are selected
        text += tr(" | %n items, %1 selected", nullptr, m_fileList->count()).arg(selected);
    }
    if (m_fileList->GetCategory() == Java && m_fileList->UnreadJavaNames() > 0) {
        // Those items show their descriptor's file name instead.
        //: In the status bar when some Java applications' names did not arrive
        text += tr(" | %n of the names could not be read", nullptr, m_fileList->UnreadJavaNames());
    }
    if (m_fileList->ListingCut()) {
        //: In the status bar when the phone's listing of the folder was cut short
        text += tr(" | the list is incomplete: the phone sent more names than a folder holds");
    }
    if (m_loaderDone < m_loaderTotal) {
        // On a slow line a view's pictures or names take minutes: say how far they are.
        //: In the status bar while the Java applications' names are read one by one
        const QString names = tr(" | reading names %1 of %2");
        //: In the status bar while the pictures' thumbnails are read one by one
        const QString thumbnails = tr(" | reading thumbnails %1 of %2");
        text += (m_fileList->GetCategory() == Java ? names : thumbnails)
                    .arg(m_loaderDone + 1)
                    .arg(m_loaderTotal);
    }
    if (!m_lastTransfer.isEmpty()) text += QStringLiteral(" | ") + m_lastTransfer;
    return text;
}

void CMainDlg::UpdateStatus() {
    ShowStatus(StatusText());
}

void CMainDlg::ShowStatus(const QString& text) {
    m_statusBar->showMessage(text);
    // The bar paints its message itself: a screen reader hears it only as the bar's name.
    m_statusBar->setAccessibleName(text);
}

void CMainDlg::ShowAbout() {
    // The build's version with the caption's release under it, so that the two agree.
    QMessageBox::about(this, tr("About Zorvak"),
                       QStringLiteral("<b>Zorvak %1</b><p>%2</p><p>%3</p>")
                           .arg(QStringLiteral(ZORVAK_VERSION), windowTitle().toHtmlEscaped(),
                                tr("A file manager for mobile phones on a serial cable: "
                                   "pictures, sounds, videos, Java applications and custom "
                                   "tones.")));
}

CMainDlg::~CMainDlg() {
    // The lists empty themselves as they are destroyed, after this object has stopped being a
    // CMainDlg: their signals must not reach its slots any more.
    m_fileList->disconnect(this);
    m_fileList->model()->disconnect(this);
    m_categoryList->selectionModel()->disconnect(this);
    m_session.disconnect(this);
    m_session.Connection().disconnect(this);
    // The file list and its loaders reach the phone through the session, which goes with this
    // object's members, before the base class deletes the children. A link still open is let
    // go as the session goes.
    delete m_fileList;
    m_fileList = nullptr;
}

bool CMainDlg::IsBusy() const {
    return m_session.Connection().Busy();
}

bool CMainDlg::OnInitDialog(const TransferHooks& hooks) {
    // The window manager paints the minimised window from this icon.
    m_hIcon.addFile(QStringLiteral(":/pictures/128.png"));
    m_hIcon.addFile(QStringLiteral(":/pictures/128-48.png"));
    m_hIcon.addFile(QStringLiteral(":/pictures/128-32.png"));
    setWindowIcon(m_hIcon);
    m_categoryList->InitCategories();
    if (hooks.attachDragSource) hooks.attachDragSource(*m_fileList);
    DropTargetFactory factory;
    if (hooks.dropTarget) {
        // Upload... routes its files through the very drop target the list keeps.
        factory = [this, make = hooks.dropTarget](CFileListCtrl& list) {
            std::unique_ptr<DropHandler> handler = make(list);
            m_dropHandler = handler.get();
            return handler;
        };
    }
    m_fileList->InitFileList(m_session, factory);
    return true;
}

void CMainDlg::FillPortBox() {
    m_portBox->view()->setTextElideMode(Qt::ElideMiddle);
    RefreshPorts();
    m_portBox->setEditText(m_portName);
    // A detected device's line names what it is; the box keeps only its path.
    connect(m_portBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        QString path = m_portBox->itemData(index).toString();
        if (!path.isEmpty()) m_portBox->setEditText(path);
    });
    // A typed COM name is forced to upper case; a typed path is kept as it is.
    QLineEdit* edit = m_portBox->lineEdit();
    connect(edit, &QLineEdit::textEdited, this, [edit](const QString& text) {
        QString kept = NormalizeTypedPort(text);
        if (kept == text) return;
        int cursor = edit->cursorPosition();
        edit->setText(kept);
        edit->setCursorPosition(cursor);
    });
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, &CMainDlg::RefreshPorts);
    poll->start(kPortPollMs);
}

void CMainDlg::RefreshPorts() {
    QList<DetectedPort> detected = CurrentPortEnumerator()();
    // Not under the user's hands: an open list changes once it has closed.
    if ((detected == m_detectedPorts && m_portBox->count() > 0) || m_portBox->view()->isVisible()) {
        return;
    }
    const bool firstFill = m_portBox->count() == 0;
    const QString appeared = FirstNewPort(m_detectedPorts, detected);
    m_detectedPorts = detected;
    QString typed = m_portBox->currentText();
    // A phone plugged in while the window waits is what the user is about to connect, unless
    // a path of their own stands in the box.
    const bool takeAppeared =
        !firstFill && !appeared.isEmpty() && !m_connected && !IsBusy() && !typed.startsWith(u'/');
    if (takeAppeared) typed = appeared;
    QSignalBlocker quiet(m_portBox);
    m_portBox->clear();
    for (const DetectedPort& port : detected) m_portBox->addItem(PortItemText(port), port.path);
    m_portBox->addItems(ComPortNames());
    m_portBox->setCurrentIndex(-1);
    m_portBox->setEditText(typed);
    if (takeAppeared) {
        //: %1 is the port of a phone just plugged in, now chosen in the port box
        ShowStatus(tr("Plugged in: %1, selected").arg(appeared));
    }
    // The list is wide enough for a by-id path; the box itself elides nothing it is given.
    int widest = 0;
    for (int i = 0; i < m_portBox->count(); ++i) {
        widest =
            std::max(widest, m_portBox->fontMetrics().horizontalAdvance(m_portBox->itemText(i)));
    }
    m_portBox->view()->setMinimumWidth(std::min(widest + 40, 700));
}

void CMainDlg::SaveData() {
    m_portName = m_portBox->currentText();
}

void CMainDlg::OnConnect() {
    if (m_connected) return;
    if (IsBusy()) {
        // Only a probe of a lost phone's port runs while the buttons show idle: connect after it.
        m_connectWhenIdle = m_returnWatch->isActive();
        return;
    }
    m_returnWatch->stop();
    m_lostPort.clear();
    SaveData();
    m_portName = QString::fromLatin1(kDevicePrefix) + m_portName;
    if (!m_session.Connection().StartConnect(m_portName.toStdString())) return;
    ShowBusy(tr(kConnectingText), m_disconnectText);
}

void CMainDlg::WatchForReturn() {
    if (m_connected || IsBusy() || m_lostPort.isEmpty() ||
        QApplication::activeModalWidget() != nullptr) {
        return;
    }
    m_session.Connection().StartProbe(m_lostPort.toStdString());
}

void CMainDlg::OnProbeFinished(const QString& devicePath, bool phone) {
    if (std::exchange(m_connectWhenIdle, false)) {
        OnConnect();
        return;
    }
    if (!phone || m_connected || devicePath != m_lostPort) return;
    m_returnWatch->stop();
    m_lostPort.clear();
    m_portBox->setEditText(devicePath);
    //: %1 is the port where the phone that had stopped answering answers again
    m_statusBar->showMessage(
        tr("The phone answers again on %1: press Connect to carry on").arg(devicePath));
    m_connectButton->setFocus();
}

void CMainDlg::OnFindPhone() {
    if (m_connected || IsBusy()) return;
    if (!m_session.Connection().StartFindPhone()) return;
    ShowBusy(m_connectText, m_disconnectText);
    m_statusBar->showMessage(tr("Looking for the phone..."));
}

void CMainDlg::OnFindPhoneFinished(const PhoneSearch& search) {
    ShowIdle();
    m_connectButton->setEnabled(true);
    m_findButton->setEnabled(true);
    m_statusBar->showMessage(PhoneSearchText(search));
    if (search.port.empty()) return;
    m_portBox->setEditText(QString::fromStdString(search.port));
    OnConnect();
}

void CMainDlg::OnConnectProgress(int percent) {
    if (IsBusy() && !m_connected) m_connectButton->setText(QStringLiteral("%1%").arg(percent));
}

void CMainDlg::OnConnectFinished(const ConnectResult& result) {
    ShowIdle();
    if (result.code >= kNoObex && result.code <= kPortNotOpened) {
        m_connectButton->setEnabled(true);
        m_findButton->setEnabled(true);
        m_disconnectButton->setEnabled(false);
        m_connectButton->setFocus(Qt::OtherFocusReason);
        if (!m_closeWhenDisconnected) ShowConnectionFailure(result);
        emit ConnectFinished();
        if (m_closeWhenDisconnected) QDialog::done(m_closeResult);
        return;
    }
    m_connected = 1;
    m_stopReported = false;
    m_lastConnectedPort = m_portBox->currentText();
    // Kept by the session: asking the link would wait on its lock, which the keep-alive holds
    // for a whole time-out when the phone went quiet after the handshake.
    m_imei = m_session.Imei();
    UpdateStatus();
    // A phone may give a new picture an old name between connections.
    m_session.Thumbnails().Clear();
    m_disconnectButton->setEnabled(true);
    m_connectButton->setEnabled(false);
    m_findButton->setEnabled(false);
    m_actions->UpdateEnabled();
    // Connected, the next thing to do is to choose a category.
    m_categoryList->setFocus(Qt::OtherFocusReason);
    emit ConnectFinished();
    if (m_closeWhenDisconnected) OnDisconnect();
}

void CMainDlg::ShowConnectionFailure(const ConnectResult& result) {
    QMessageBox box(QMessageBox::Warning, LinkText(kConnectionFailedCaption),
                    LinkText(ConnectionFailureMessage(result.code)), QMessageBox::Ok, this);
    box.setInformativeText(FailureDetail(result, m_portName));
    box.exec();
}

void CMainDlg::OnDisconnect() {
    Disconnect(true);
}

void CMainDlg::Disconnect(bool testFirst) {
    if (IsBusy()) return;
    // No loader may keep asking the phone while it is let go.
    m_fileList->StopLoaders();
    if (!m_session.Connection().StartDisconnect(testFirst)) return;
    ShowBusy(m_connectText, tr(kDisconnectingText));
}

void CMainDlg::OnPhoneStoppedAnswering(const QString& detail) {
    if (!m_connected || m_stopReported) return;
    m_stopReported = true;
    m_lostPort = m_lastConnectedPort;
    // A phone known to be silent is not tested first: that would only wait out its time-out.
    Disconnect(false);
    QString text = tr(kPhoneStoppedMessage);
    if (!detail.isEmpty()) text += QStringLiteral("\n\n") + detail;
    QMessageBox box(QMessageBox::Warning, tr(kConnectionLostCaption), text, QMessageBox::Ok, this);
    box.exec();
}

void CMainDlg::OnKeepAliveUnanswered() {
    if (!m_connected || m_stopReported) return;
    // A transfer or a loader (holding "Thumb"), a connect or disconnect, or a view being
    // listed is talking to the phone and will find out itself; look again when it is done.
    // A modal window (the transfer dialog between its worker's end and its own, a question)
    // belongs to a command that tells the loss itself, with what it could not finish.
    platform::NamedMutex* thumb = m_session.LockThumb();
    bool backgroundRuns = !thumb->TryWait();
    if (!backgroundRuns) thumb->Release();
    if (backgroundRuns || IsBusy() || m_fileList->IsAskingPhone() ||
        QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(kKeepAliveRecheckMs, this, &CMainDlg::OnKeepAliveUnanswered);
        return;
    }
    m_fileList->ReportPhoneStopped();
}

void CMainDlg::OnLoaderProgress(int done, int total) {
    m_loaderDone = done;
    m_loaderTotal = total;
    UpdateStatus();
}

void CMainDlg::OnDisconnectFinished() {
    ShowIdle();
    m_connected = 0;
    m_session.Thumbnails().Clear();
    m_disconnectButton->setEnabled(false);
    m_connectButton->setEnabled(true);
    m_findButton->setEnabled(true);
    if (!m_lostPort.isEmpty()) m_returnWatch->start();
    m_fileList->ShowCategory(None);
    // No category is shown any more, so none is shown chosen.
    m_categoryList->clearSelection();
    m_actions->UpdateEnabled();
    UpdateStatus();
    QWidget* focused = focusWidget();
    if (focused == nullptr || focused == this || focused == m_fileList || !focused->isEnabled()) {
        m_connectButton->setFocus(Qt::OtherFocusReason);
    }
    emit DisconnectFinished();
    if (m_closeWhenDisconnected) QDialog::done(m_closeResult);
}

void CMainDlg::ShowBusy(const QString& connectText, const QString& disconnectText) {
    // The controls about to be disabled would hand the focus on to the port box, with its text
    // selected for typing over: the window keeps it until the outcome says where it goes.
    QWidget* focused = focusWidget();
    if (focused == m_connectButton || focused == m_disconnectButton || focused == m_categoryList ||
        focused == m_fileList) {
        setFocus(Qt::OtherFocusReason);
    }
    m_connectButton->setText(connectText);
    m_disconnectButton->setText(disconnectText);
    m_connectButton->setEnabled(false);
    m_findButton->setEnabled(false);
    m_disconnectButton->setEnabled(false);
    // The lists would wait on the link the worker holds.
    m_categoryList->setEnabled(false);
    m_fileList->setEnabled(false);
    m_actions->UpdateEnabled();
    setCursor(Qt::BusyCursor);
}

void CMainDlg::ShowIdle() {
    m_connectButton->setText(m_connectText);
    m_disconnectButton->setText(m_disconnectText);
    m_categoryList->setEnabled(true);
    m_fileList->setEnabled(true);
    m_actions->UpdateEnabled();
    unsetCursor();
}

void CMainDlg::done(int result) {
    if (!m_connected && !IsBusy()) {
        QDialog::done(result);
        return;
    }
    m_closeWhenDisconnected = true;
    m_closeResult = result;
    // A connect in progress is let finish; OnConnectFinished then disconnects.
    if (m_connected) OnDisconnect();
}

void CMainDlg::OpenSelectedCategory() {
    const int mark = m_categoryList->SelectionMark();
    QList<QListWidgetItem*> selected = m_categoryList->selectedItems();
    if (!m_connected || IsBusy() || selected.size() != 1) return;
    const int row = m_categoryList->row(selected.first());
    // A click opens on the button's release; a key or a click has opened the view already.
    if (QGuiApplication::mouseButtons() != Qt::NoButton || row == m_fileList->GetCategory()) return;
    if (row != mark) m_categoryList->setCurrentRow(row, QItemSelectionModel::NoUpdate);
    OnClickCategory();
}

void CMainDlg::OnClickCategory() {
    if (!m_connected) return;
    int mark = m_categoryList->SelectionMark();
    if (mark != -1) m_fileList->ShowCategory(mark);
    m_actions->UpdateEnabled();
    UpdateStatus();
}

void CMainDlg::keyPressEvent(QKeyEvent* event) {
    // The template has no OK button: Enter does nothing, Escape closes the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

void CMainDlg::ApplyTemplateSizes() {
    const DialogUnits units(font());
    m_connectButton->setMinimumWidth(
        std::max(units.X(kConnectWidth),
                 WidestWith(m_connectButton, {m_connectText, tr(kConnectingText),
                                              QString::fromLatin1(kWidestProgressText)})));
    m_disconnectButton->setMinimumWidth(
        std::max(units.X(kDisconnectWidth),
                 WidestWith(m_disconnectButton, {m_disconnectText, tr(kDisconnectingText)})));
    m_portBox->setMinimumWidth(units.X(kPortWidth));
    m_filesButton->setMinimumWidth(units.X(kFilesButtonWidth));
    m_categoryList->setFixedWidth(units.X(kCategoryWidth));
    // The lists get the template's height under the row, however tall the font makes the row;
    // the window is never made smaller than that.
    QMargins listsMargins = m_ui->lists_row->contentsMargins();
    QSize size(units.X(kTemplateWidth),
               std::max(units.Y(kTemplateHeight), m_ui->top_row->sizeHint().height() +
                                                      units.Y(kListsHeight) + listsMargins.top() +
                                                      listsMargins.bottom()) +
                   m_statusBar->sizeHint().height());
    setMinimumSize(size);
    resize(size);
    // The controls have their places before the window is first shown.
    layout()->activate();
}
