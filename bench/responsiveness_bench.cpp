// How the window stays responsive while the Images view fills with thumbnails: the simulator
// serves 300 extra pictures with thumbnails, the Images category is clicked, and a 1 ms timer
// on the GUI thread records the longest time between two of its ticks (the longest stall).
//   responsiveness_bench [simulator options...]   e.g. --baud 115200 for a paced line
// Prints the figures; the target is no stall over 50 ms once the listing is shown.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <thread>

#include "../tests/app/phone_sim_fixture.h"
#include "app/main_dialog.h"
#include "link/connection.h"
#include "lists/category_list.h"
#include "lists/file_list.h"
#include "lists/image_library.h"
#include "lists/ui_locks.h"
#include "platform/named_mutex.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InitImageLibrary();
    CreateUiLocks();
    QStringList options{"--pictures", "300"};
    options += app.arguments().mid(1);
    PhoneSim sim;
    QString error;
    if (!sim.Start(options, &error)) {
        std::fprintf(stderr, "responsiveness_bench: %s\n", qPrintable(error));
        return 1;
    }
    CMainDlg dialog(nullptr, sim.Port());
    dialog.show();
    dialog.OnConnect();
    if (!dialog.IsConnected()) {
        std::fprintf(stderr, "responsiveness_bench: could not connect to %s\n",
                     qPrintable(sim.Port()));
        return 1;
    }
    CFileListCtrl* files = dialog.FileList();

    QElapsedTimer clock;
    qint64 lastTick = 0, longestStall = 0, stallEndedAt = 0, lastThumbnailAt = 0,
           listingShownAt = 0;
    int pictures = 0;
    std::atomic<bool> loaderEnded{false};
    bool watching = false;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        qint64 now = clock.elapsed();
        if (now - lastTick > longestStall) {
            longestStall = now - lastTick;
            stallEndedAt = now;
        }
        lastTick = now;
        int count = files->PictureImages().Count();
        if (count != pictures) {
            pictures = count;
            lastThumbnailAt = now;
            if (!watching) {  // the loader holds "Thumb" now; note when it lets go
                watching = true;
                std::thread([&loaderEnded] {
                    platform::NamedLock thumb(UiLock(kLockThumb));
                    loaderEnded = true;
                }).detach();
            }
        }
        if (loaderEnded && now - lastThumbnailAt > 200) app.quit();
    });

    // The click: ShowCategory lists the folder on the GUI thread (by design) and starts the
    // loader; everything after it returns is the loader's time.
    QTimer::singleShot(100, [&] {
        clock.start();
        lastTick = 0;
        dialog.CategoryList()->setCurrentRow(Images);
        dialog.OnClickCategory();
        listingShownAt = clock.elapsed();
        lastTick = listingShownAt;
        ticker.start(1);
    });
    app.exec();

    int shown = files->PictureImages().Count() - (files->VideoIcon() + 1);
    std::printf("items in the Images view:           %d\n", files->count());
    std::printf("thumbnails shown:                   %d\n", shown);
    std::printf("listing shown after (GUI thread):   %lld ms\n", (long long)listingShownAt);
    std::printf("last thumbnail shown after:         %lld ms\n", (long long)lastThumbnailAt);
    std::printf(
        "longest GUI stall while filling:    %lld ms, ended at %lld ms (target: at most 50 ms)\n",
        (long long)longestStall, (long long)stallEndedAt);
    files->StopLoaders();
    platform::NamedLock lg(UiLock(kLockLG));
    PhoneDisconnect();
    return longestStall <= 50 ? 0 : 2;
}
