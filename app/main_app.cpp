#include "app/main_app.h"

#include <QClipboard>
#include <QLibraryInfo>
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

bool IsEnglish(const QString& language) {
    return language == QLatin1String("C") || language.startsWith(QLatin1String("en")) ||
           language.startsWith(QLatin1String("C."));
}

}  // namespace

bool LoadWindowTranslation(QTranslator& translator, const QLocale& locale, const QString& folder) {
    for (QString language : locale.uiLanguages()) {
        if (IsEnglish(language)) return false;
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        // pt_BR first, then pt: a regional variant without a file of its own takes the
        // language's.
        const QString general = language.section(QLatin1Char('_'), 0, 0);
        for (const QString& name : {language, general}) {
            if (translator.load(QStringLiteral("zorvak_") + name, folder) &&
                !translator.isEmpty()) {
                return true;
            }
        }
    }
    return false;
}

CMainApp::CMainApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Zorvak"));
    setOrganizationName(QStringLiteral("Zorvak"));
    // No display name: Qt would add it to every caption, and the window's caption names the
    // program already. Boxes without a caption of their own take the application's name.
    setDesktopFileName(QStringLiteral("zorvak"));
    InstallTranslations();
}

void CMainApp::InstallTranslations() {
    const QLocale locale;
    if (!LoadWindowTranslation(m_windowTranslation, locale)) return;
    installTranslator(&m_windowTranslation);
    // Qt's own texts only with the window's, so that a window stays in one language.
    if (m_qtTranslation.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(&m_qtTranslation);
    }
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
        QMessageBox box(QMessageBox::NoIcon, applicationName(), tr("Ole initialisation error"),
                        QMessageBox::Ok);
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
