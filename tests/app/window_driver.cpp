// Runs the window as the program does (CMainApp::InitInstance) on whatever platform Qt is given
// and drives it as a user would: connects to the port, clicks a category, waits for its items,
// optionally saves a picture of the window, then closes it. For the checks that need a real
// display server (Wayland, the accessibility bus, screenshots in a theme), which run it from
// scripts.
//   window_driver PORT [--category N] [--screenshot FILE] [--welcome-screenshot FILE]
//                 [--high-contrast] [--hold-until FILE]
//                 [--upload FILE] [--upload-missing PATH]
// --high-contrast gives the application the palette of a high-contrast theme: white on black,
// yellow highlight. --hold-until keeps the window open on the view until FILE exists; --upload then
// uploads FILE through Upload... (the transfer window runs until it is done), --upload-missing
// tries a path that cannot be read (a message box says so until someone closes it). Prints
// "platform NAME", "connected 0|1", "view N items", "uploaded" and "closed"; exits 0 when the
// window connected, showed the view and closed.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "app/file_actions.h"
#include "app/main_app.h"
#include "app/main_dialog.h"
#include "lists/file_list.h"
#include "tests/app/phone_sim_fixture.h"

namespace {

struct Options {
    QString port;
    int category = 0;
    QString screenshot;
    QString welcomeScreenshot;  // before connecting
    bool highContrast = false;
    QString holdUntil;  // the window stays open until this file exists
    QString upload;
    QString uploadMissing;
};

Options ParseOptions(const QStringList& arguments) {
    Options options;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const QString next = i + 1 < arguments.size() ? arguments[i + 1] : QString();
        if (a == "--category") {
            options.category = next.toInt();
            ++i;
        } else if (a == "--screenshot") {
            options.screenshot = next;
            ++i;
        } else if (a == "--welcome-screenshot") {
            options.welcomeScreenshot = next;
            ++i;
        } else if (a == "--high-contrast") {
            options.highContrast = true;
        } else if (a == "--hold-until") {
            options.holdUntil = next;
            ++i;
        } else if (a == "--upload") {
            options.upload = next;
            ++i;
        } else if (a == "--upload-missing") {
            options.uploadMissing = next;
            ++i;
        } else {
            options.port = a;
        }
    }
    return options;
}

void Say(const QString& line) {
    std::printf("%s\n", qUtf8Printable(line));
    std::fflush(stdout);
}

CMainDlg* FindWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<CMainDlg*>(widget); dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

// Waits for condition while the window's events run; false when it did not come in 30 s.
bool WaitFor(const std::function<bool()>& condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 30000) return false;
        QTest::qWait(50);
    }
    return true;
}

void Drive(const Options& options, bool* ok) {
    CMainDlg* dialog = FindWindow();
    if (dialog == nullptr) {
        QTimer::singleShot(50, [options, ok] { Drive(options, ok); });
        return;
    }
    Say(QStringLiteral("platform %1").arg(QGuiApplication::platformName()));
    QTest::qWaitForWindowExposed(dialog, 10000);
    if (!options.welcomeScreenshot.isEmpty()) {
        QTest::qWait(300);
        dialog->grab().save(options.welcomeScreenshot);
    }
    ClickConnect(*dialog, options.port);
    Say(QStringLiteral("connected %1").arg(dialog->IsConnected() ? 1 : 0));
    if (dialog->IsConnected()) {
        auto* categories = dialog->findChild<QListWidget*>(QStringLiteral("categories_1002"));
        ClickItem(categories, options.category);
        CFileListCtrl* files = dialog->FileList();
        const bool shown =
            WaitFor([files] { return files->count() > 0 && files->GetCategory() >= 0; });
        Say(QStringLiteral("view %1 items").arg(files->count()));
        *ok = shown;
        if (!options.screenshot.isEmpty()) {
            // The keyboard's place shows too.
            files->setFocus(Qt::TabFocusReason);
            QTest::qWait(300);
            dialog->grab().save(options.screenshot);
        }
    }
    if (!options.holdUntil.isEmpty()) {
        Say(QStringLiteral("holding"));
        WaitFor([&] { return QFileInfo::exists(options.holdUntil); });
    }
    FileActions* actions = dialog->Actions();
    QAction* upload = dialog->findChild<QAction*>(QStringLiteral("Upload..."));
    for (const QString& file : {options.upload, options.uploadMissing}) {
        if (file.isEmpty() || upload == nullptr) continue;
        actions->chooseFiles = [file](QWidget*) { return QStringList{file}; };
        upload->trigger();
        Say(QStringLiteral("uploaded %1").arg(file));
    }
    dialog->done(0);
}

}  // namespace

int main(int argc, char** argv) {
    CMainApp app(argc, argv);
    const Options options = ParseOptions(app.arguments());
    if (options.highContrast) {
        QPalette palette;
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button,
                          QPalette::AlternateBase, QPalette::ToolTipBase}) {
            palette.setColor(role, Qt::black);
        }
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                          QPalette::ToolTipText, QPalette::BrightText}) {
            palette.setColor(role, Qt::white);
        }
        palette.setColor(QPalette::Highlight, Qt::yellow);
        palette.setColor(QPalette::HighlightedText, Qt::black);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::gray);
        palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
        QApplication::setPalette(palette);
    }
    bool ok = false;
    QTimer::singleShot(0, [&] { Drive(options, &ok); });
    app.InitInstance(QString());
    Say(QStringLiteral("closed"));
    return ok ? 0 : 1;
}
