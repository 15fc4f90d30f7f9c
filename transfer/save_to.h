// Downloading items of the file list into a folder the user chose (Save to..., Open), through
// the same transfer dialog as a drag-out.
//
// GUI thread only. Stops the list's loaders and runs the modal transfer dialog; holds no lock
// itself. The dialog's worker writes each file beside its target and renames it into place
// only when whole, so a failed or cancelled file leaves nothing half-written.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "transfer/item_files.h"

class CFileListCtrl;
class QWidget;

// What to do with a file of the same name already in the folder.
enum class ClashChoice { Replace, Skip, KeepBoth };
using ClashQuestion = std::function<ClashChoice(const QString& existingPath)>;

// The question the window asks: a message box with Replace, Skip and Keep both (Escape skips).
ClashChoice AskAboutClash(QWidget* parent, const QString& existingPath);

// The box of a question about a name already taken, titled "File Exists", with its three
// answers; the caller sets the default and escape buttons and reads the answer with ClashAnswer.
struct ClashBox {
    ClashBox(QWidget* parent, const QString& text);
    // The answer clicked, or nullopt for any other button (or none).
    std::optional<ClashChoice> ClashAnswer() const;

    QMessageBox box;
    QPushButton* replace;
    QPushButton* skip;
    QPushButton* both;
};

struct SaveOutcome {
    QStringList saved;   // local paths written whole, in the items' order
    QStringList failed;  // phone names that could not be fetched
    int skipped = 0;     // names the user chose to skip
    bool cancelled = false;
    // The phone stopped answering: the list has said so (with the files that did not come)
    // and the window lets it go; nothing more to tell.
    bool phoneStopped = false;
    QString error;  // set when nothing was tried (folder missing or not writable)
    // Java applications (as the view names them) not fetched: their slot is not known.
    QStringList slotUnknown;
};

// The selected items of the list's view, in order.
QList<int> SelectedItems(const CFileListCtrl& list);

// Downloads items of the list's current view into folder, each as FilesOfItem names it (java:
// what a Java application brings). A name already in the folder is put to ask; an unusable
// folder is reported in the outcome's error without fetching.
// reportFailures: the transfer dialog tells the user about files that failed.
SaveOutcome SaveItemsTo(CFileListCtrl& list, const QList<int>& items, const QString& folder,
                        const ClashQuestion& ask, QWidget* parent, bool reportFailures = true,
                        JavaFiles java = JavaFiles::JarAndDescriptor);
