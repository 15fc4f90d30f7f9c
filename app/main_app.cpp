#include "app/main_app.h"

#include <QClipboard>
#include <QMessageBox>
#include <QSettings>

#include "app/main_dialog.h"
#include "lists/image_library.h"
#include "transfer/drag_source.h"
#include "transfer/drop_target.h"

namespace {

TransferHooks MakeTransferHooks() {
    TransferHooks hooks;
    hooks.dropTarget = [](CFileListCtrl& list) { return CreateFileDropTarget(list); };
    hooks.attachDragSource = [](CFileListCtrl& list) { AttachDragSource(list); };
    return hooks;
}

}  // namespace

CMainApp::CMainApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Zorvak"));
    setOrganizationName(QStringLiteral("Zorvak"));
    setApplicationDisplayName(QStringLiteral("Zorvak"));
    setDesktopFileName(QStringLiteral("zorvak"));
}

bool CMainApp::InitDragAndDrop() {
#if QT_CONFIG(draganddrop)
    return QGuiApplication::clipboard() != nullptr;
#else
    return false;
#endif
}

bool CMainApp::InitInstance(const QString& portName) {
    // Every picture decodes into the one image bound here, for the whole run.
    InitImageLibrary();
    if (!InitDragAndDrop()) {
        QMessageBox box(QMessageBox::NoIcon, applicationDisplayName(),
                        QStringLiteral("Ole initialisation error"), QMessageBox::Ok);
        box.exec();
        return false;
    }
    // The port last connected to and the window's size are remembered between runs.
    QSettings settings;
    QString port =
        portName.isEmpty() ? settings.value(QStringLiteral("port")).toString() : portName;
    CMainDlg dialog(nullptr, port, MakeTransferHooks());
    QSize size = settings.value(QStringLiteral("size")).toSize();
    if (size.isValid()) dialog.resize(size.expandedTo(dialog.minimumSize()));
    dialog.exec();
    if (!dialog.LastConnectedPort().isEmpty()) {
        settings.setValue(QStringLiteral("port"), dialog.LastConnectedPort());
    }
    settings.setValue(QStringLiteral("size"), dialog.size());
    return false;
}
