/*
 * Downloads chosen list items into a local folder. SaveItemsTo checks the folder and pauses the
 * list's loaders. It turns each item into phone files with FilesOfItem and settles name clashes
 * through the ask callback. It then hands the collected pairs of local path and phone name to one
 * modal CTransferDlg, and sorts the results into saved and failed. ClashBox and AskAboutClash
 * supply the window's usual clash question.
 */
#include "transfer/save_to.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>

#include "lists/category.h"
#include "lists/file_list.h"
#include "transfer/drag_source.h"
#include "transfer/drop_file_list.h"
#include "transfer/transfer_dlg.h"

namespace {

// The names in folder, so that "Keep both" never picks one already there.
QSet<QString> NamesIn(const QString& folder) {
    // Hidden and system entries are listed too, because they occupy a name even when unseen.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot);
    return QSet<QString>(entries.begin(), entries.end());
}

}  // namespace

ClashBox::ClashBox(QWidget* parent, const QString& text)
    : box(QMessageBox::Question, QCoreApplication::translate("Transfer", "File Exists"), text,
          QMessageBox::NoButton, parent),
      replace(box.addButton(QCoreApplication::translate("Transfer", "&Replace"),
                            QMessageBox::AcceptRole)),
      skip(
          box.addButton(QCoreApplication::translate("Transfer", "&Skip"), QMessageBox::RejectRole)),
      both(box.addButton(QCoreApplication::translate("Transfer", "&Keep both"),
                         QMessageBox::AcceptRole)) {}

std::optional<ClashChoice> ClashBox::ClashAnswer() const {
    if (box.clickedButton() == replace) return ClashChoice::Replace;
    if (box.clickedButton() == both) return ClashChoice::KeepBoth;
    if (box.clickedButton() == skip) return ClashChoice::Skip;
    return std::nullopt;
}

ClashChoice AskAboutClash(QWidget* parent, const QString& existingPath) {
    ClashBox clash(parent,
                   QCoreApplication::translate(
                       "Transfer", "%1 already exists.\nReplace it, skip this file, or keep both?")
                       .arg(QDir::toNativeSeparators(existingPath)));
    // Keep both is the default, so Enter neither overwrites nor drops a file. Escape and any
    // unmatched answer both end as Skip.
    clash.box.setDefaultButton(clash.both);
    clash.box.setEscapeButton(clash.skip);
    clash.box.exec();
    return clash.ClashAnswer().value_or(ClashChoice::Skip);
}

QList<int> SelectedItems(const CFileListCtrl& list) {
    QList<int> items;
    // The loop relies on NextSelected moving cursor on until it reads 0 after the last selected
    // item. A FirstSelected of 0 gives an empty list.
    for (int cursor = list.FirstSelected(); cursor != 0;) items.append(list.NextSelected(cursor));
    return items;
}

SaveOutcome SaveItemsTo(CFileListCtrl& list, const QList<int>& items, const QString& folder,
                        const ClashQuestion& ask, QWidget* parent, bool reportFailures,
                        JavaFiles java) {
    SaveOutcome outcome;
    const int category = list.GetCategory();
    const char* phoneFolder = RequestFolderOfCategory(category);
    // A view with no phone folder, or an empty item list, returns an empty outcome with no error
    // and no dialog.
    if (phoneFolder == nullptr || items.isEmpty()) return outcome;
    QFileInfo where(folder);
    if (!where.isDir() || !where.isWritable()) {
        outcome.error =
            QCoreApplication::translate("Transfer", "The folder %1 cannot be written to.")
                .arg(QDir::toNativeSeparators(folder));
        return outcome;
    }
    // The pause lasts until the function returns, so it covers the transfer dialog, as the dialog
    // requires of its callers.
    LoaderPause paused(list);
    const QString base = where.absoluteFilePath();
    CDropFileList names;
    QSet<QString> batch;
    // batch holds only the names chosen in this run, while taken also holds the folder's entries.
    // Two items with the same name are therefore told apart without asking, and only an existing
    // file triggers the question.
    QSet<QString> taken = NamesIn(base);
    for (int item : items) {
        const QList<ItemFile> files = FilesOfItem(list, item, java);
        // In the Java view an empty list means the slot is unknown, and the shown name is recorded
        // for the message.
        if (files.isEmpty() && category == Java) {
            outcome.slotUnknown.append(QString::fromLatin1(list.ItemText(item)));
        }
        for (const ItemFile& file : files) {
            QString local = UniqueLocalName(file.localName, &batch);
            if (QFileInfo::exists(base + u'/' + local)) {
                // Without a question, a clash is skipped, so no file is overwritten unasked.
                ClashChoice choice = ask ? ask(base + u'/' + local) : ClashChoice::Skip;
                if (choice == ClashChoice::Skip) {
                    ++outcome.skipped;
                    continue;
                }
                if (choice == ClashChoice::KeepBoth) {
                    // The new name is checked against both the folder and this batch. Replace
                    // keeps local unchanged.
                    local = UniqueLocalName(file.localName, &taken);
                }
            }
            // Both sets record the name so that later items avoid it.
            taken.insert(local);
            batch.insert(local);
            names.AddPath(base + u'/' + local, file.phoneName);
        }
    }
    // When every file was skipped or no slot was known, no dialog is shown.
    if (names.GetPathCount() == 0) return outcome;
    CTransferDlg dialog(list.Session(), &names, parent);
    dialog.SetPhoneFolder(phoneFolder);
    if (category == Custom) dialog.SetCustomTones();
    if (!reportFailures) dialog.DeferFailureReport();
    dialog.DoModal();
    outcome.cancelled = dialog.Cancelled();
    outcome.phoneStopped = dialog.PhoneStopped();
    // After the phone stops, the list reports it with the dialog's failure text; the dialog itself
    // shows nothing.
    if (outcome.phoneStopped) list.ReportPhoneStopped(dialog.FailureText());
    // Downloaded is checked by index in the name list, so saved keeps the items' order. Any file
    // not written whole, including files never reached after a cancel, counts as failed.
    for (int i = 0; i < names.GetPathCount(); ++i) {
        if (dialog.Downloaded(i)) {
            outcome.saved.append(names.GetPath(i));
        } else {
            outcome.failed.append(QString::fromLatin1(names.GetPhoneName(i)));
        }
    }
    return outcome;
}
