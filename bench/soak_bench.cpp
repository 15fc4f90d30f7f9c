// The window's memory over a long session, against zorvak-phonesim's sample phone. The window
// stays connected and cycles, for the time given: every view, an upload into Images, a Save
// to... of that picture (over the copy saved the cycle before) and its deletion. The window's
// own file choosers, question boxes and transfer dialogs run, answered as a user would.
// Prints the resident memory at the start, after the first minute, every minute after and at
// the end, with what malloc holds in use and free, the cycles done, the threads and the open
// files.
//   soak_bench [--seconds N] [simulator options...]    default: 600 seconds
// Exits 1 when a step fails; nothing else passes or fails.
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "../tests/app/phone_sim_fixture.h"
#include "app/file_actions.h"
#include "app/main_dialog.h"
#include "lists/category.h"
#include "lists/category_list.h"
#include "lists/file_list.h"
#include "lists/image_library.h"
#include "transfer/drag_source.h"
#include "transfer/drop_target.h"

namespace {

constexpr int kDefaultSeconds = 600;
constexpr int kStepWait = 60000;  // ms; a step that takes longer has failed
constexpr const char* kUploadName = "soak.jpg";
constexpr const char* kDeleteQuestion = "Are you sure you want to delete the selected items?";

double ResidentMiB() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return -1;
    int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    if (read != 2) return -1;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int ThreadCount() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("Threads:")) return line.mid(8).trimmed().toInt();
    }
    return -1;
}

int OpenFileCount() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot).size());
}

// What malloc has handed out and still holds free, to tell a leak from a heap that frays.
void PrintFigures(const char* when, int cycles) {
    struct mallinfo2 heap = mallinfo2();
    const double mib = 1024.0 * 1024.0;
    std::printf(
        "%-23s RSS %5.1f MiB  heap in use %5.1f MiB, free %5.1f MiB  cycles %5d  threads %d  "
        "open files %d\n",
        when, ResidentMiB(), (heap.uordblks + heap.hblkhd) / mib, heap.fordblks / mib, cycles,
        ThreadCount(), OpenFileCount());
    std::fflush(stdout);
}

// Answers the window's own file choosers (Upload..., Save to...) with path, as the user would
// pick it, for as long as it lives.
class FileDialogAnswerer {
  public:
    explicit FileDialogAnswerer(QString path) : m_path(std::move(path)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(20);
    }
    int Answered() const { return m_answered; }

  private:
    void Poll() {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (chooser == nullptr || !chooser->isVisible()) return;
        // Typed as a user would: the dialog's own selection depends on what it has listed.
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) return;
        name->setText(m_path);
        static_cast<QDialog*>(chooser)->accept();  // QFileDialog::accept checks the choice
        ++m_answered;
    }
    QTimer m_timer;
    QString m_path;
    int m_answered = 0;
};

// One cycle's steps on a connected window; each returns false (having said why) on a failure.
class Cycle {
  public:
    Cycle(CMainDlg& dialog, const QString& upload, const QString& saveFolder)
        : m_dialog(dialog),
          m_list(*dialog.FileList()),
          m_upload(upload),
          m_saveFolder(saveFolder) {}

    bool Run() {
        for (int category : {Audios, Images, Videos, Java, Custom}) {
            if (!ShowView(category)) return false;
        }
        return ShowView(Images) && Upload() && SaveTo() && Delete();
    }

  private:
    static bool HasLoader(int category) {
        return category == Images || category == Videos || category == Java;
    }

    static bool Fail(const char* step, const BoxAnswerer& boxes) {
        std::fprintf(stderr, "soak_bench: %s failed\n", step);
        for (const QString& text : boxes.texts) {
            std::fprintf(stderr, "  message box: %s\n", qPrintable(text));
        }
        return false;
    }

    // Runs action, which shows the Images view again, and waits for its loader's end.
    bool ThenImagesLoaded(const std::function<void()>& action) {
        return WaitForLoader(m_list, action, kStepWait) && m_list.GetCategory() == Images;
    }

    bool ShowView(int category) {
        BoxAnswerer boxes;
        auto click = [&] { ClickItem(m_dialog.CategoryList(), category); };
        if (!HasLoader(category)) {
            click();
        } else if (!WaitForLoader(m_list, click, kStepWait)) {
            return Fail("showing a view", boxes);
        }
        bool shown = m_list.GetCategory() == category && boxes.texts.isEmpty();
        return shown || Fail("showing a view", boxes);
    }

    int RowOfUpload() const {
        for (int row = 0; row < m_list.count(); ++row) {
            if (m_list.ItemText(row) == kUploadName) return row;
        }
        return -1;
    }

    bool SelectUpload() {
        int row = RowOfUpload();
        if (row < 0) return false;
        m_list.clearSelection();
        m_list.item(row)->setSelected(true);
        m_list.setCurrentRow(row, QItemSelectionModel::NoUpdate);
        m_dialog.Actions()->UpdateEnabled();
        return true;
    }

    bool Upload() {
        BoxAnswerer boxes;
        FileDialogAnswerer chooser(m_upload);
        if (!ThenImagesLoaded([&] { m_dialog.Actions()->Upload()->trigger(); })) {
            return Fail("the upload", boxes);
        }
        bool uploaded = chooser.Answered() == 1 && RowOfUpload() >= 0 && boxes.texts.isEmpty();
        return uploaded || Fail("the upload", boxes);
    }

    // From the second cycle on the copy saved before is replaced.
    bool SaveTo() {
        BoxAnswerer boxes(QStringLiteral("Replace"));
        if (!SelectUpload()) return Fail("selecting the upload", boxes);
        FileDialogAnswerer chooser(m_saveFolder);
        m_dialog.Actions()->SaveTo()->trigger();
        const QString saved = m_saveFolder + u'/' + QString::fromLatin1(kUploadName);
        bool whole =
            chooser.Answered() == 1 && QFileInfo(saved).size() == QFileInfo(m_upload).size();
        const int clashes = m_firstSave ? 0 : 1;
        m_firstSave = false;
        return (whole && boxes.texts.size() == clashes) || Fail("the Save to...", boxes);
    }

    bool Delete() {
        BoxAnswerer boxes;
        if (!SelectUpload()) return Fail("selecting the upload", boxes);
        if (!ThenImagesLoaded([&] { m_dialog.Actions()->Delete()->trigger(); })) {
            return Fail("the deletion", boxes);
        }
        bool asked = boxes.texts == QStringList{QString::fromLatin1(kDeleteQuestion)};
        return (asked && RowOfUpload() < 0) || Fail("the deletion", boxes);
    }

    CMainDlg& m_dialog;
    CFileListCtrl& m_list;
    QString m_upload;
    QString m_saveFolder;
    bool m_firstSave = true;
};

// --seconds N from the arguments (removed from them); the rest go to the simulator.
int TakeSeconds(QStringList& arguments) {
    int at = arguments.indexOf(QStringLiteral("--seconds"));
    if (at < 0 || at + 1 >= arguments.size()) return kDefaultSeconds;
    bool number = false;
    int seconds = arguments[at + 1].toInt(&number);
    arguments.remove(at, 2);
    return number && seconds > 0 ? seconds : kDefaultSeconds;
}

TransferHooks WindowHooks() {
    TransferHooks hooks;
    hooks.dropTarget = [](CFileListCtrl& list) { return CreateFileDropTarget(list); };
    hooks.attachDragSource = [](CFileListCtrl& list) { AttachDragSource(list); };
    return hooks;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InitImageLibrary();
    QStringList simOptions = app.arguments().mid(1);
    const int seconds = TakeSeconds(simOptions);

    QTemporaryDir local;
    const QString upload = local.filePath(QString::fromLatin1(kUploadName));
    const QString saveFolder = local.filePath(QStringLiteral("saved"));
    QFile picture(upload);
    if (!local.isValid() || !QDir().mkpath(saveFolder) || !picture.open(QIODevice::WriteOnly) ||
        picture.write(MakeJpeg(320, 240, Qt::darkCyan)) <= 0) {
        std::fprintf(stderr, "soak_bench: no local folder for the upload and the saves\n");
        return 1;
    }
    picture.close();

    PhoneSim sim;
    QString error;
    if (!sim.Start(simOptions, &error)) {
        std::fprintf(stderr, "soak_bench: %s\n", qPrintable(error));
        return 1;
    }
    int cycles = 0;
    bool failed = false;
    {
        CMainDlg dialog(nullptr, QString(), WindowHooks());
        dialog.show();
        ClickConnect(dialog, sim.Port());
        if (!dialog.IsConnected()) {
            std::fprintf(stderr, "soak_bench: could not connect to %s\n", qPrintable(sim.Port()));
            return 1;
        }
        Cycle cycle(dialog, upload, saveFolder);
        std::printf("soak of %d s against the sample phone\n", seconds);
        PrintFigures("start (connected):", cycles);
        QElapsedTimer clock;
        clock.start();
        int minutesShown = 0;
        while (clock.elapsed() < qint64(seconds) * 1000) {
            if (!cycle.Run()) {
                failed = true;
                break;
            }
            ++cycles;
            if (clock.elapsed() >= qint64(minutesShown + 1) * 60000) {
                ++minutesShown;
                QByteArray when = QByteArray::number(minutesShown) + " min:";
                PrintFigures(minutesShown == 1 ? "after the first minute:" : when.constData(),
                             cycles);
            }
        }
        PrintFigures("end:", cycles);
        std::printf("%.1f s a cycle\n", clock.elapsed() / 1000.0 / std::max(cycles, 1));
        if (dialog.IsConnected()) ClickDisconnect(dialog);
    }
    return failed ? 1 : 0;
}
