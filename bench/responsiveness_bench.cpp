// How the window stays responsive, against zorvak-phonesim. A 1 ms timer on the GUI thread
// records the longest time between two of its ticks (the longest stall) while:
//   - the Images view fills with 300 extra pictures' thumbnails, and fills again when shown a
//     second time in the same connection (from the thumbnails already fetched);
//   - the Images view, scrolled to its end right after it opens, until every item on screen
//     shows its thumbnail (they are asked for first), next to what one thumbnail takes;
//   - the window connects to a phone that never answers (until its "Connection Failed");
//   - the window disconnects from a phone that stopped answering after the handshake;
//   - a view is opened on a phone that stopped answering (until the window has let it go).
//   responsiveness_bench [simulator options...]   e.g. --baud 115200 for a paced line
// Prints the figures; the target is no stall over 50 ms while thumbnails load, and one frame
// (16 ms) for the three failures.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>

#include "../tests/app/phone_sim_fixture.h"
#include "app/main_dialog.h"
#include "link/connection.h"
#include "lists/category_list.h"
#include "lists/file_list.h"
#include "lists/image_library.h"
#include "platform/named_mutex.h"

namespace {

constexpr qint64 kTargetMs = 50;
constexpr qint64 kFrameMs = 16;

// Ticks every millisecond on the GUI thread and keeps the longest gap between two ticks.
class StallMeter {
  public:
    StallMeter() {
        m_ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { Tick(); });
    }
    void Start() {
        m_clock.start();
        m_lastTick = 0;
        m_longest = 0;
        m_ticker.start(1);
    }
    void Stop() { m_ticker.stop(); }
    void Tick() {
        qint64 now = m_clock.elapsed();
        m_longest = std::max(m_longest, now - m_lastTick);
        m_lastTick = now;
        if (m_onTick) m_onTick(now);
    }
    qint64 Longest() const { return m_longest; }
    qint64 Elapsed() const { return m_clock.elapsed(); }
    std::function<void(qint64 now)> m_onTick;

  private:
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    qint64 m_longest = 0;
};

bool StartSim(PhoneSim& sim, const QStringList& options) {
    QString error;
    if (sim.Start(options, &error)) return true;
    std::fprintf(stderr, "responsiveness_bench: %s\n", qPrintable(error));
    return false;
}

// Runs start, then the event loop until the dialog emits signal; the meter runs throughout.
template <typename Signal>
qint64 MeasureUntil(CMainDlg& dialog, Signal signal, const std::function<void()>& start,
                    qint64* took = nullptr) {
    QEventLoop loop;
    QObject::connect(&dialog, signal, &loop, &QEventLoop::quit);
    StallMeter meter;
    meter.Start();
    QTimer::singleShot(0, start);
    loop.exec();
    meter.Stop();
    if (took) *took = meter.Elapsed();
    return meter.Longest();
}

void ConnectAndWait(CMainDlg& dialog) {
    MeasureUntil(dialog, &CMainDlg::ConnectFinished, [&] { dialog.OnConnect(); });
}

// The Images view filling; returns the longest stall and prints the figures under visit.
qint64 MeasureThumbnails(CMainDlg& dialog, const char* visit) {
    CFileListCtrl* files = dialog.FileList();
    const uint64_t fetchesBefore = dialog.Session().Thumbnails().Fetches();
    qint64 listingShownAt = 0, lastThumbnailAt = 0;
    int pictures = files->PictureImages().Count();
    QEventLoop loop;
    StallMeter meter;
    meter.m_onTick = [&](qint64 now) {
        int count = files->PictureImages().Count();
        if (count != pictures) {
            pictures = count;
            lastThumbnailAt = now;
        }
    };
    // Every change the loader made has been applied when it says it has ended.
    QObject::connect(files, &CFileListCtrl::LoaderFinished, &loop, [&] {
        meter.Tick();
        loop.quit();
    });
    QTimer::singleShot(0, [&] {
        // ShowCategory lists the folder on the GUI thread (by design) and starts the loader;
        // everything after it returns is the loader's time.
        meter.Start();
        dialog.CategoryList()->setCurrentRow(Images);
        dialog.OnClickCategory();
        listingShownAt = meter.Elapsed();
        meter.Tick();
    });
    loop.exec();
    meter.Stop();
    int shown = files->PictureImages().Count() - (files->VideoIcon() + 1);
    std::printf("%s visit of Images:\n", visit);
    std::printf("thumbnails fetched from the phone:     %llu\n",
                (unsigned long long)(dialog.Session().Thumbnails().Fetches() - fetchesBefore));
    std::printf("items in the Images view:              %d\n", files->count());
    std::printf("thumbnails shown:                      %d\n", shown);
    std::printf("listing shown after (GUI thread):      %lld ms\n", (long long)listingShownAt);
    std::printf("last thumbnail shown after:            %lld ms\n", (long long)lastThumbnailAt);
    std::printf("longest GUI stall while filling:       %lld ms (target: at most %lld ms)\n",
                (long long)meter.Longest(), (long long)kTargetMs);
    return meter.Longest();
}

// The items of files whose cells are on screen.
QList<int> ItemsOnScreen(const CFileListCtrl& files) {
    QList<int> shown;
    for (int i = 0; i < files.count(); ++i) {
        if (files.visualItemRect(files.item(i)).intersects(files.viewport()->rect())) shown << i;
    }
    return shown;
}

// The Images view of a fresh connection, scrolled to its end as soon as it is listed; the
// meter runs until every item on screen shows its thumbnail. Returns the longest stall.
qint64 MeasureScrolledToTheEnd(const QStringList& options) {
    PhoneSim sim;
    if (!StartSim(sim, options)) return -1;
    CMainDlg dialog(nullptr, sim.Port());
    dialog.show();
    ConnectAndWait(dialog);
    if (!dialog.IsConnected()) return -1;
    CFileListCtrl* files = dialog.FileList();
    const uint64_t fetchesBefore = dialog.Session().Thumbnails().Fetches();
    uint64_t fetchesBy = 0;
    qint64 listingShownAt = 0, onScreenAt = 0;
    QList<int> onScreen;
    QEventLoop loop;
    StallMeter meter;
    meter.m_onTick = [&](qint64 now) {
        if (onScreen.isEmpty() || onScreenAt > 0) return;
        for (int item : onScreen) {
            if (files->ItemImage(item) <= files->VideoIcon()) return;
        }
        onScreenAt = now;
        fetchesBy = dialog.Session().Thumbnails().Fetches() - fetchesBefore;
        loop.quit();
    };
    // A view with nothing on screen would wait for ever otherwise.
    QObject::connect(files, &CFileListCtrl::LoaderFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(0, [&] {
        meter.Start();
        dialog.CategoryList()->setCurrentRow(Images);
        dialog.OnClickCategory();
        listingShownAt = meter.Elapsed();
        files->scrollToBottom();
        onScreen = ItemsOnScreen(*files);
        meter.Tick();
    });
    loop.exec();
    meter.Stop();
    const double oneThumbnail =
        fetchesBy > 0 ? double(onScreenAt - listingShownAt) / double(fetchesBy) : 0.0;
    std::printf("Images scrolled to its end as it opens:\n");
    std::printf("items in the view / on screen:         %d / %lld\n", files->count(),
                (long long)onScreen.size());
    std::printf("listing shown after (GUI thread):      %lld ms\n", (long long)listingShownAt);
    std::printf("every item on screen shows its thumbnail after: %lld ms (%llu fetched by then)\n",
                (long long)onScreenAt, (unsigned long long)fetchesBy);
    std::printf("one thumbnail on the line:             %.0f ms\n", oneThumbnail);
    std::printf("target: listing + their own fetches:   %.0f ms\n",
                double(listingShownAt) + oneThumbnail * double(onScreen.size() + 1));
    std::printf("longest GUI stall meanwhile:           %lld ms (target: at most %lld ms)\n",
                (long long)meter.Longest(), (long long)kTargetMs);
    // The rest is not waited for.
    dialog.CategoryList()->setCurrentRow(Audios);
    dialog.OnClickCategory();
    MeasureUntil(dialog, &CMainDlg::DisconnectFinished, [&] { dialog.OnDisconnect(); });
    return meter.Longest();
}

// The longest GUI stall while action runs on a window of a simulated phone started with
// options (connected first when connect is set), until the window emits done. Message boxes
// ("Connection Failed", "Connection Lost") are closed as they come.
template <typename Signal>
qint64 MeasureOnPhone(const char* what, const QStringList& options, bool connect, Signal done,
                      const std::function<void(CMainDlg&)>& action) {
    PhoneSim phone;
    if (!StartSim(phone, options)) return -1;
    CMainDlg dialog(nullptr, phone.Port());
    dialog.show();
    if (connect) {
        ConnectAndWait(dialog);
        if (!dialog.IsConnected()) return -1;
    }
    MessageBoxCatcher catcher;
    qint64 took = 0;
    qint64 stall = MeasureUntil(
        dialog, done, [&] { action(dialog); }, &took);
    std::printf("longest GUI stall %-37s%lld ms over %lld ms (target: %lld ms)\n", what,
                (long long)stall, (long long)took, (long long)kFrameMs);
    return stall;
}

qint64 MeasureSilentConnect() {
    return MeasureOnPhone("connecting to a silent phone:", {"--silent"}, false,
                          &CMainDlg::ConnectFinished, [](CMainDlg& d) { d.OnConnect(); });
}

// The phone answers the handshake (two AT commands and five packets), then nothing.
const QStringList kStopsAfterHandshake{"--silent-after", "7"};

qint64 MeasureDisconnectFromStopped() {
    return MeasureOnPhone("disconnecting from a stopped phone:", kStopsAfterHandshake, true,
                          &CMainDlg::DisconnectFinished, [](CMainDlg& d) { d.OnDisconnect(); });
}

// A view clicked after the phone went quiet: its ping waits out the link's time-out off the
// GUI thread, then the window says so once and lets go.
qint64 MeasureViewOfStoppedPhone() {
    return MeasureOnPhone("opening a view of a stopped phone:", kStopsAfterHandshake, true,
                          &CMainDlg::DisconnectFinished, [](CMainDlg& d) {
                              d.CategoryList()->setCurrentRow(Images);
                              d.OnClickCategory();
                          });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InitImageLibrary();
    QStringList options{"--pictures", "300"};
    options += app.arguments().mid(1);
    qint64 worst = 0;
    {
        PhoneSim sim;
        if (!StartSim(sim, options)) return 1;
        CMainDlg dialog(nullptr, sim.Port());
        dialog.show();
        ConnectAndWait(dialog);
        if (!dialog.IsConnected()) {
            std::fprintf(stderr, "responsiveness_bench: could not connect to %s\n",
                         qPrintable(sim.Port()));
            return 1;
        }
        worst = std::max(worst, MeasureThumbnails(dialog, "first"));
        dialog.CategoryList()->setCurrentRow(Audios);
        dialog.OnClickCategory();
        worst = std::max(worst, MeasureThumbnails(dialog, "second"));
        MeasureUntil(dialog, &CMainDlg::DisconnectFinished, [&] { dialog.OnDisconnect(); });
    }
    for (qint64 stall : {MeasureScrolledToTheEnd(options), MeasureSilentConnect(),
                         MeasureDisconnectFromStopped(), MeasureViewOfStoppedPhone()}) {
        if (stall < 0) return 1;
        worst = std::max(worst, stall);
    }
    return worst <= kTargetMs ? 0 : 2;
}
