#include "transfer/drag_source.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDir>
#include <QDrag>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSet>
#include <QTimer>
#include <cstdlib>
#include <optional>

#include "link/local_names.h"
#include "lists/file_list.h"
#include "transfer/drop_file_list.h"
#include "transfer/item_files.h"
#include "transfer/transfer_dlg.h"

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
// Qt programs wait about 5 s for dropped data; a download that took longer than this may
// have arrived after its target gave up.
constexpr qint64 kTargetPatienceMs = 4000;

uint16_t XcbButtonMask(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return XCB_BUTTON_MASK_1;
        case Qt::MiddleButton:
            return XCB_BUTTON_MASK_2;
        case Qt::RightButton:
            return XCB_BUTTON_MASK_3;
        default:
            return 0;
    }
}

// During a drag on X11 Qt's own button state stays frozen at the press, so the X server is
// asked where the pointer's buttons are.
bool ButtonHeld(Qt::MouseButton button) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 != nullptr && x11->connection() != nullptr) {
        xcb_connection_t* connection = x11->connection();
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(
            connection, xcb_query_pointer(connection, screen->root), nullptr);
        if (reply != nullptr) {
            bool held = (reply->mask & XcbButtonMask(button)) != 0;
            std::free(reply);
            return held;
        }
    }
    return (QGuiApplication::mouseButtons() & button) != 0;
}

}  // namespace

QString SafeLocalName(const QString& phoneName) {
    // Names are Latin-1 in the window, so this is the phone's own bytes again.
    std::string local = LocalNameFromPhone(phoneName.toLatin1().toStdString());
    return local.empty() ? QStringLiteral("_") : QString::fromStdString(local);
}

CFileDropSource::CFileDropSource(Qt::MouseButton dropButton)
    : m_buttonHeld([dropButton] { return ButtonHeld(dropButton); }), m_dropButton(dropButton) {}

int CFileDropSource::QueryContinueDrag() {
    if (m_dropped == 0 && !m_buttonHeld()) m_dropped = 1;
    return m_dropped;
}

bool CFileDropSource::eventFilter(QObject*, QEvent* event) {
    auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != m_dropButton) {
            QDrag::cancel();
            return true;
        }
    } else if (type == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        QDrag::cancel();
        return true;
    }
    return false;
}

CPhoneDataSource::CPhoneDataSource(PhoneSession& session, CDropFileList* names, int category,
                                   CFileDropSource* source, CFileListCtrl* list)
    : m_names(names),
      m_category(category),
      m_source(source),
      m_session(session),
      m_list(list),
      m_mainWindow(list != nullptr ? list->window() : nullptr) {}

CPhoneDataSource::~CPhoneDataSource() = default;

void CPhoneDataSource::Own(std::unique_ptr<CDropFileList> names,
                           std::unique_ptr<CFileDropSource> source) {
    m_ownedNames = std::move(names);
    m_ownedSource = std::move(source);
}

QStringList CPhoneDataSource::formats() const {
    return {kUriList};
}

bool CPhoneDataSource::hasFormat(const QString& mimeType) const {
    return mimeType == kUriList;
}

QVariant CPhoneDataSource::retrieveData(const QString& mimeType, QMetaType) const {
    if (mimeType != kUriList) return {};
    if (m_source->QueryContinueDrag() == 1 && m_source->Rendered() == 0) {
        // Marked first: a request that comes through the download dialog's event loop must
        // not start a second download.
        m_source->MarkRendered();
        // The dialog gets its own Escape and clicks.
        qApp->removeEventFilter(m_source);
        Download();
        m_downloadEnded = true;
    }
    // While the download runs there is nothing to hand over yet.
    if (m_source->Rendered() == 1 && !m_downloadEnded) return QByteArray();
    return m_names->GetDropFiles();
}

void CPhoneDataSource::Download() const {
    const char* folder = RequestFolderOfCategory(m_category);
    if (folder == nullptr) return;  // no view, no phone folder: nothing to fetch
    QElapsedTimer took;
    took.start();
    // The drop target may ask for the data once the drag has ended and the loaders have been
    // taken up again: they stop for the download and come back after it.
    std::optional<LoaderPause> paused;
    if (m_list) paused.emplace(*m_list);
    CTransferDlg dialog(m_session, m_names, m_mainWindow);
    dialog.SetPhoneFolder(folder);
    if (m_category == Custom) dialog.SetCustomTones();
    // The target is waiting for its data: failures are told once it has them.
    dialog.DeferFailureReport();
    dialog.DoModal();
    ++m_downloads;
    if (dialog.PhoneStopped() && m_list) {
        // Said once the target has its data, as the connection's loss, with what did not come.
        QPointer<CFileListCtrl> list = m_list;
        QString failures = dialog.FailureText();
        QTimer::singleShot(0, list, [list, failures] { list->ReportPhoneStopped(failures); });
    } else {
        TellLater(m_mainWindow, QMessageBox::Warning,
                  QCoreApplication::translate("Transfer", kTransferFailedCaption),
                  dialog.FailureText());
    }
    // Only the files that arrived are handed over: a path to a file that is not there would
    // only make the target fail.
    m_names->BuildDropFiles([&dialog](int i) { return dialog.Downloaded(i); });
    for (int i = 0; i < m_names->GetPathCount(); ++i) m_anyDownloaded |= dialog.Downloaded(i);
    if (m_anyDownloaded && took.elapsed() > kTargetPatienceMs) {
        TellWhereFilesAre(m_mainWindow, m_names->GetPath(0).section(u'/', 0, -2));
    }
}

void TellLater(QWidget* parent, int icon, const QString& title, const QString& text) {
    if (text.isEmpty()) return;
    // Not while the data is being handed over: the target is still waiting for it.
    QPointer<QWidget> owner = parent;
    QTimer::singleShot(0, qApp, [owner, icon, title, text] {
        QMessageBox box(static_cast<QMessageBox::Icon>(icon), title, text, QMessageBox::Ok, owner);
        box.exec();
    });
}

void TellWhereFilesAre(QWidget* parent, const QString& folder) {
    TellLater(parent, QMessageBox::Information,
              QCoreApplication::translate("Transfer", "Files Downloaded"),
              QCoreApplication::translate(
                  "Transfer",
                  "The files were downloaded into the folder\n%1\nIf they did not "
                  "arrive where you dropped them, you will find them "
                  "there.")
                  .arg(QDir::toNativeSeparators(folder)));
}

QString UniqueLocalName(const QString& name, QSet<QString>* taken) {
    QString unique = name;
    int dot = name.lastIndexOf(u'.');
    if (dot <= 0) dot = name.size();
    for (int n = 2; taken->contains(unique); ++n) {
        unique = name.left(dot) + QStringLiteral(" (%1)").arg(n) + name.mid(dot);
    }
    taken->insert(unique);
    return unique;
}

int OnBeginDragFiles(CFileListCtrl& list) {
    const int category = list.GetCategory();
    int cursor = list.FirstSelected();
    if (cursor == 0 || RequestFolderOfCategory(category) == nullptr) {
        return 1;
    }
    LoaderPause paused(list);

    QDir current = QDir::current();
    current.mkpath(QStringLiteral("temp"));
    const QString temp = current.absoluteFilePath(QStringLiteral("temp"));
    auto names = std::make_unique<CDropFileList>();
    QSet<QString> taken;
    QStringList slotUnknown;
    while (cursor != 0) {
        int item = list.NextSelected(cursor);
        const QList<ItemFile> files = FilesOfItem(list, item, JavaFiles::JarAndDescriptor);
        if (files.isEmpty() && category == Java) {
            slotUnknown.append(QString::fromLatin1(list.ItemText(item)));
        }
        for (const ItemFile& file : files) {
            names->AddPath(temp + u'/' + UniqueLocalName(file.localName, &taken), file.phoneName);
        }
    }
    TellLater(list.window(), QMessageBox::Warning,
              QCoreApplication::translate("Transfer", kTransferFailedCaption),
              SlotUnknownText(slotUnknown));
    if (names->GetPathCount() == 0) return 1;
    names->BuildDropFiles();

    Qt::MouseButtons held = QGuiApplication::mouseButtons();
    Qt::MouseButton dropButton =
        (held & Qt::LeftButton) || !(held & Qt::RightButton) ? Qt::LeftButton : Qt::RightButton;
    auto source = std::make_unique<CFileDropSource>(dropButton);
    CFileDropSource* watcher = source.get();
    auto* data = new CPhoneDataSource(list.Session(), names.get(), category, source.get(), &list);
    data->Own(std::move(names), std::move(source));
    // Qt owns the drag and its data once it runs, and deletes them when the drop is over.
    auto* drag = new QDrag(&list);
    drag->setMimeData(data);
    // Watch the drag's own event loop, ahead of the filter the drag installs for itself.
    QTimer::singleShot(0, watcher, [watcher] { qApp->installEventFilter(watcher); });
    QPointer<CPhoneDataSource> rendered = data;
    QPointer<CFileDropSource> watching = watcher;
    Qt::DropAction action = drag->exec(Qt::MoveAction);
    if (watching) qApp->removeEventFilter(watching);

    // Where the data is asked for before exec returns (a drop in this program, Wayland), a
    // refusal after the download means the target did not take the files.
    if (action == Qt::IgnoreAction && rendered && rendered->AnyDownloaded()) {
        TellWhereFilesAre(list.window(), temp);
    }
    return 0;
}

void AttachDragSource(CFileListCtrl& list) {
    list.SetBeginDragHandler([&list] { OnBeginDragFiles(list); });
}
