/*
 * Takes file drops onto the file list and uploads the files into the phone folder of the category
 * it shows. CreateFileDropTarget makes the list and its viewport take drops. The enter, over and
 * leave handlers keep the owner's hover flag and highlighted row, but only for the Java and Custom
 * categories, where a drop onto a row means overwriting that item. OnDrop hands the highlighted
 * row and the dropped local files to Upload. Upload checks them for the category, runs the
 * transfer dialog with the list's loaders paused, then shows the category again and reports the
 * outcome.
 */
#include "transfer/drop_target.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
#include <QUrl>
#include <optional>
#include <string>
#include <vector>

#include "link/phone_link.h"
#include "lists/file_list.h"
#include "phone/custom_tones.h"
#include "phone/file_types.h"
#include "phone/java_slots.h"
#include "platform/named_mutex.h"
#include "session/phone_session.h"
#include "transfer/progress_text.h"
#include "transfer/transfer_dlg.h"

namespace {

// ChooseJavaSlot checks this against the rows the list shows, before it asks the phone for
// anything.
constexpr int kMaxJavaApplications = 64;
// Enough of a file's start for every sound type's mark.
constexpr qint64 kSoundHeadSize = 64;
constexpr const char* kWrongSoundCaption = QT_TRANSLATE_NOOP("Transfer", "Wrong Sound Type");

// Uploading copies a file: a file manager told "moved" may delete the original, and that
// must never follow an upload, which can fail. Copy is taken whenever the source offers it.
void AcceptTransfer(QDropEvent* event) {
    // A source offering Copy and Move, like the test peer's source, gets Copy. A source offering
    // only Move, like this program's own drag, gets Move.
    event->setDropAction(event->possibleActions() & Qt::CopyAction ? Qt::CopyAction
                                                                   : Qt::MoveAction);
    event->accept();
}

// The local files of a drop, in the drag's order; URLs of other kinds are left out.
QStringList DroppedFiles(const QMimeData* data) {
    QStringList files;
    // An empty result makes Upload return false, so the drop is ignored.
    if (data == nullptr || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) files.append(url.toLocalFile());
    }
    return files;
}

// True only for Ok; Cancel or closing the box gives false.
bool Ask(QWidget* owner, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                    owner);
    return box.exec() == QMessageBox::Ok;
}

void Tell(QWidget* owner, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
    box.exec();
}

}  // namespace

// tone must index CustomToneTable; Upload checks the row against kCustomToneCount first.
// completeBaseName drops only the last extension, so "a.b.mid" gives "a.b".
QString ToneName(int tone) {
    return QFileInfo(QString::fromLatin1(CustomToneTable()[tone].displayName)).completeBaseName();
}

QString ToneRefusal(const QString& file, int tone) {
    QFile in(file);
    const QFileInfo info(file);
    const QString name = info.fileName();
    // Only a plain file: opening a pipe would wait for a writer.
    if (!info.isFile() || !in.open(QIODevice::ReadOnly)) {
        return QCoreApplication::translate("Transfer", "%1 cannot be read.").arg(name);
    }
    // A file shorter than 64 bytes gives a shorter head, and SoundTypeOf gets its real size.
    const QByteArray head = in.read(kSoundHeadSize);
    const std::optional<SoundType> fileType =
        SoundTypeOf(reinterpret_cast<const uint8_t*>(head.constData()), head.size());
    const CustomTone& custom = CustomToneTable()[tone];
    const std::optional<SoundType> toneType = SoundTypeOfName(custom.phonePath);
    // A file whose type is unknown never matches, even when the tone's path names no type either.
    if (fileType && fileType == toneType) return QString();
    const QString toneName = ToneName(tone);
    // Every tone's path names its type; one that did not would take nothing.
    const QString wanted = QString::fromLatin1(toneType ? SoundTypeName(*toneType) : "?");
    // The first message is for contents of no known sound type; the second is for a known type
    // that differs from the tone's.
    if (!fileType) {
        return QCoreApplication::translate(
                   "Transfer",
                   "%1 holds no MIDI, WAV, AMR or MP3 sound; %2 is a %3 tone. Choose a "
                   "%3 file.")
            .arg(name, toneName, wanted);
    }
    return QCoreApplication::translate("Transfer",
                                       "%1 holds %2 sound; %3 is a %4 tone. Choose a %4 file.")
        .arg(name, QString::fromLatin1(SoundTypeName(*fileType)), toneName, wanted);
}

std::unique_ptr<DropHandler> CreateFileDropTarget(CFileListCtrl& list) {
    // Registering on the list's window: drags arrive at the item view's viewport, which
    // passes them to the list only when it takes drops itself.
    list.setAcceptDrops(true);
    list.viewport()->setAcceptDrops(true);
    return std::make_unique<CFileDropTarget>(list);
}

// Starts row tracking for Java and Custom and clears any old highlight. The drag is accepted in
// every category; OnDrop refuses it later when nothing is shown.
void CFileDropTarget::OnDragEnter(QDragEnterEvent* event) {
    int category = m_owner.GetCategory();
    if (category == Java || category == Custom) {
        m_owner.SetDropHover(1);
        m_owner.SetDropHighlight(-1);
    }
    AcceptTransfer(event);
}

// Items change only when the row under the pointer changes. For example, moving from row 2 to row
// 5 unmarks 2 and marks 5, and moving onto empty space unmarks the old row and stores -1.
void CFileDropTarget::OnDragOver(QDragMoveEvent* event) {
    if (m_owner.DropHover() != 0) {
        QListWidgetItem* under = m_owner.itemAt(event->position().toPoint());
        int index = under ? m_owner.row(under) : -1;
        if (index == -1) {
            SetHighlight(m_owner.DropHighlight(), false);
            m_owner.SetDropHighlight(-1);
        } else if (index != m_owner.DropHighlight()) {
            SetHighlight(m_owner.DropHighlight(), false);
            SetHighlight(index, true);
            m_owner.SetDropHighlight(index);
        }
    }
    AcceptTransfer(event);
}

// Clears everything the enter and over handlers set, so the next drag starts with no row marked.
void CFileDropTarget::OnDragLeave(QDragLeaveEvent*) {
    SetHighlight(m_owner.DropHighlight(), false);
    m_owner.SetDropHighlight(-1);
    m_owner.SetDropHover(0);
}

// An index of -1 or one past the last row does nothing. Turning the highlight off empties both
// roles that turning it on set.
void CFileDropTarget::SetHighlight(int index, bool on) {
    QListWidgetItem* item = index >= 0 ? m_owner.item(index) : nullptr;
    if (item == nullptr) return;
    item->setData(kDropHighlightRole, on ? QVariant(true) : QVariant());
    item->setData(
        Qt::BackgroundRole,
        on ? QVariant(m_owner.palette().brush(QPalette::Active, QPalette::Highlight)) : QVariant());
}

namespace {

void TellJavaSlotsFull(QWidget* owner) {
    Tell(owner,
         QCoreApplication::translate("Transfer",
                                     "Confirm maximum Java Applications already installed"),
         QCoreApplication::translate("Transfer",
                                     "There are 64 Java Applications installed on this phone. "
                                     "This is the maximum.\nPlease delete an application or "
                                     "overwrite one to install another"));
}

}  // namespace

// Returns the slot to install into, or -1 when nothing is to be installed. With no highlighted row
// it picks a free slot; with a highlighted row it asks before overwriting that application.
int CFileDropTarget::ChooseJavaSlot() {
    int dropped = m_owner.DropHighlight();
    if (dropped == -1) {
        // A full view is refused at once, without a round trip to the phone.
        int m = m_owner.ItemCount();
        if (m >= kMaxJavaApplications) {
            TellJavaSlotsFull(&m_owner);
            return -1;
        }
        // The view may not have shown every application yet (its names load one by one):
        // the folder itself says which slots are taken.
        PhoneSession& session = m_owner.Session();
        // The listing runs under the session's LG lock.
        FolderListing listing = m_owner.AskPhone([&session] {
            platform::NamedLock lg(session.LockLG());
            return session.Link().List(kJavaFolder);
        });
        if (StoppedAnswering(listing.result)) {
            m_owner.ReportPhoneStopped();
            return -1;
        }
        // Without a whole listing no slot is known to be free; nothing is overwritten.
        if (listing.result != LinkResult::Ok) return -1;
        int slot = FreeJavaSlotInListing(listing.names);
        // An answer at or past kJavaSlotCount means every slot in the folder is taken.
        if (slot >= kJavaSlotCount) {
            TellJavaSlotsFull(&m_owner);
            return -1;
        }
        return slot;
    }
    QByteArray name = m_owner.ItemText(dropped);
    if (!Ask(&m_owner, QCoreApplication::translate("Transfer", "Confirm Replace Java Application"),
             QCoreApplication::translate(
                 "Transfer", "Would you like to overwrite the existing java application %1 ?")
                 .arg(QString::fromLatin1(name)))) {
        SetHighlight(dropped, false);
        return -1;
    }
    int slot = m_owner.JavaSlotOfName(name);
    // An application shown under its descriptor's name has no row; the name gives its slot.
    if (slot < 0 || slot >= kJavaSlotCount) slot = JavaSlotFromDescriptorName(name.toStdString());
    // A negative slot is returned as is, so Upload refuses the drop.
    if (slot < 0) SetHighlight(dropped, false);
    return slot;
}

namespace {

// encodeName gives the file system's bytes for each path, as the std::string helpers take them.
std::vector<std::string> LocalPaths(const QStringList& files) {
    std::vector<std::string> paths;
    for (const QString& file : files) paths.push_back(QFile::encodeName(file).toStdString());
    return paths;
}

}  // namespace

// An empty name from FirstJarNotAnArchive means every file passed the check.
bool CFileDropTarget::JarsAreArchives(const QStringList& files) {
    const std::string notJar = FirstJarNotAnArchive(LocalPaths(files));
    if (notJar.empty()) return true;
    Tell(&m_owner, QCoreApplication::translate("Transfer", "Not a Java Application"),
         QCoreApplication::translate(
             "Transfer",
             "%1 is not a JAR archive, so it cannot be installed.\nNothing was sent "
             "to the phone.")
             .arg(QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(notJar)))));
    return false;
}

// Without an application id in the files, the install goes ahead without asking. Otherwise the
// phone is searched for a copy of the same application, and the search is told the target slot.
// When a copy is found the user must confirm. When the phone stops answering, the window is told
// and the install is refused.
bool CFileDropTarget::MayInstallAgain(const QStringList& files, int slot) {
    const std::optional<JavaAppId> app = JavaAppIdOfInstall(LocalPaths(files));
    if (!app) return true;
    PhoneSession& session = m_owner.Session();
    InstalledCopy copy = m_owner.AskPhone([&session, &app, slot] {
        platform::NamedLock lg(session.LockLG());
        FolderListing listing = session.Link().List(kJavaFolder);
        // A listing the phone stopped answering returns slot -1 with its result, so the check
        // after the call reports it.
        if (StoppedAnswering(listing.result)) return InstalledCopy{-1, listing.result};
        return FindInstalledCopy(session.Link(), listing.names, *app, slot);
    });
    if (StoppedAnswering(copy.result)) {
        m_owner.ReportPhoneStopped();
        return false;
    }
    if (copy.slot < 0) return true;
    QMessageBox box(
        QMessageBox::Question,
        QCoreApplication::translate("Transfer", "Java Application Already Installed"),
        QCoreApplication::translate("Transfer",
                                    "%1 %2 is already installed in slot %3.\nInstall it again?")
            .arg(QString::fromStdString(app->name), QString::fromStdString(app->version),
                 QString::fromStdString(SlotFileName(copy.slot, ""))),
        QMessageBox::Yes | QMessageBox::No, &m_owner);
    // Enter and Escape both decline the second install.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Hover is cleared first, so a refused drop also ends row tracking.
void CFileDropTarget::OnDrop(QDropEvent* event) {
    m_owner.SetDropHover(0);
    // A drag out of this very list dropped back onto it would only download and upload the
    // same files again; its data is not even asked for, as that would start the download.
    if (m_owner.GetCategory() == None || event->source() == &m_owner) {
        event->ignore();
        return;
    }
    // Accepting tells the source that the files were taken. Ignoring it keeps a moving source from
    // deleting its originals.
    if (Upload(DroppedFiles(event->mimeData()), m_owner.DropHighlight())) {
        AcceptTransfer(event);
    } else {
        event->ignore();
    }
}

// Returns true once the transfer dialog has run, even when the phone stopped during it. Returns
// false when the drop was refused before any transfer.
bool CFileDropTarget::Upload(const QStringList& files, int target,
                             const QList<QByteArray>& phoneNames) {
    const int category = m_owner.GetCategory();
    if (category == None || files.isEmpty()) return false;
    // ChooseJavaSlot and the custom-tone checks read the target from the owner's highlight, so it
    // is stored first.
    m_owner.SetDropHighlight(target);
    LoaderPause paused(m_owner);

    QWidget* mainWindow = m_owner.window();
    std::unique_ptr<CTransferDlg> dialog;
    const int dropped = target;
    if (category == Java) {
        if (!JarsAreArchives(files)) {
            SetHighlight(dropped, false);
            return false;
        }
        int slot = ChooseJavaSlot();
        // ChooseJavaSlot has already told the user or cleared the highlight.
        if (slot < 0) return false;
        if (!MayInstallAgain(files, slot)) {
            SetHighlight(dropped, false);
            return false;
        }
        dialog = std::make_unique<CTransferDlg>(m_owner.Session(), files, slot, mainWindow);
        dialog->SetPhoneFolder(kJavaFolder);
    } else if (category == Custom) {
        // A custom tone takes exactly one file; dropping two files on a tone row is refused
        // without a message.
        if (files.size() != 1) {
            SetHighlight(dropped, false);
            return false;
        }
        // A drop beside the rows (-1), or on a row past the tone table, cannot name a tone to
        // replace.
        if (dropped < 0 || dropped >= static_cast<int>(kCustomToneCount)) {
            Tell(&m_owner,
                 QCoreApplication::translate("Transfer", "Confirm only overwrite possible"),
                 QCoreApplication::translate(
                     "Transfer",
                     "To install a custom file you must overwrite an already existing "
                     "file.\nPlease overwrite the file you wish to replace"));
            return false;
        }
        const QString refusal = ToneRefusal(files.first(), dropped);
        if (!refusal.isEmpty()) {
            SetHighlight(dropped, false);
            Tell(&m_owner, QCoreApplication::translate("Transfer", kWrongSoundCaption), refusal);
            return false;
        }
        dialog = std::make_unique<CTransferDlg>(m_owner.Session(), files, std::nullopt, mainWindow);
        dialog->SetPhoneFolder(kCustomToneFolder);
        // The dialog is told the chosen tone's phone path as its fixed target.
        dialog->SetFixedTarget(CustomToneTable()[dropped].phonePath);
        SetHighlight(dropped, false);
    } else {
        dialog = std::make_unique<CTransferDlg>(m_owner.Session(), files, std::nullopt, mainWindow);
        dialog->SetPhoneFolder(FolderOfCategory(category));
        dialog->SetPhoneNames(phoneNames);
    }
    dialog->DoModal();
    if (dialog->PhoneStopped()) {
        // Nothing to list: the window lets the phone go and says what did not arrive.
        m_owner.ReportPhoneStopped(dialog->FailureText());
        // True, so the drop counts as taken even though the transfer ended early.
        return true;
    }
    // Both counts are read before reset destroys the dialog.
    const int arrived = dialog->Arrived();
    const int failed = static_cast<int>(dialog->FailedFiles().size());
    dialog.reset();
    m_owner.ShowCategory(category);
    // A null folder is reported as the custom tones.
    const char* folder = FolderOfCategory(category);
    const QString place =
        folder ? QString::fromLatin1(folder)
               : QCoreApplication::translate(
                     "Transfer", "the custom tones",
                     "where an upload went: \"Uploaded 1 file to the custom tones\"");
    m_owner.ReportTransferDone(
        DescribeOutcome(QCoreApplication::translate("Transfer", "Uploaded",
                                                    "the verb of \"Uploaded 1 file to Images\""),
                        arrived, place, failed));
    return true;
}
