/*
 * Builds the file commands as QActions, lists them in the Files menu and in the file list's
 * context menu, and carries them out against the list. Every handler first calls UpdateEnabled and
 * returns if its own action is off. Connection, view and selection can change without a new enable
 * pass, and some paths reach OnOpen without going through the action. Save and Open fetch items
 * through SaveItemsTo. Upload goes through the drop handler. Back up and Restore run a modal
 * CTransferDlg. Dialogs and the opener are reached through replaceable function members, which the
 * constructor fills with real dialogs.
 */
#include "app/file_actions.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QTemporaryDir>

#include "lists/category.h"
#include "lists/drop_handler.h"
#include "lists/file_list.h"
#include "transfer/drag_source.h"
#include "transfer/drop_target.h"
#include "transfer/progress_text.h"
#include "transfer/transfer_dlg.h"

namespace {

// "~/Pictures" for a folder in the home folder, as a person says it.
QString ShortFolderName(const QString& folder) {
    const QString home = QDir::homePath();
    // cleanPath drops a trailing slash, so "/home/u/Pictures/" compares the same as
    // "/home/u/Pictures".
    QString path = QDir::cleanPath(folder);
    if (path == home) return QStringLiteral("~");
    // Checking for home plus '/' keeps "/home/ux" from matching the home "/home/u".
    // "/home/u/Pictures" becomes "~/Pictures".
    if (path.startsWith(home + u'/')) return u'~' + path.mid(home.size());
    return QDir::toNativeSeparators(path);
}

// The first lines of a list too long for a message box.
QString FirstLines(const QStringList& lines) {
    constexpr int kShown = 10;
    // For 12 lines, the result is the first 10 lines followed by "...", 11 lines in all.
    QStringList shown = lines.mid(0, kShown);
    if (lines.size() > kShown) shown.append(QStringLiteral("..."));
    return shown.join(u'\n');
}

// Views whose items are files on the phone that can be fetched.
bool HoldsFiles(int category) {
    // Custom is counted on its own, alongside every category that FolderOfCategory maps to a
    // folder.
    return category == Custom || FolderOfCategory(category) != nullptr;
}

}  // namespace

FileActions::FileActions(QWidget& window, CFileListCtrl& list,
                         std::function<DropHandler*()> dropHandler, std::function<bool()> connected)
    : QObject(&window),
      m_window(window),
      m_list(list),
      m_dropHandler(std::move(dropHandler)),
      m_connected(std::move(connected)) {
    chooseFolder = [this](QWidget*) {
        QStringList chosen = Choose(m_folderChooser, QFileDialog::Directory, tr("Save to Folder"));
        // A Directory chooser yields a single path. An empty QString means the user cancelled.
        return chosen.isEmpty() ? QString() : chosen.first();
    };
    chooseFiles = [this](QWidget*) {
        return Choose(m_filesChooser, QFileDialog::ExistingFiles, tr("Upload Files"));
    };
    askClash = [this](const QString& path) { return AskAboutClash(&m_window, path); };
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    chooseBackupFolder = [this](QWidget*) {
        QStringList chosen =
            Choose(m_backupChooser, QFileDialog::Directory, tr("Back Up Phone to Folder"));
        return chosen.isEmpty() ? QString() : chosen.first();
    };
    chooseRestoreFolder = [this](QWidget*) {
        QStringList chosen =
            Choose(m_restoreChooser, QFileDialog::Directory, tr("Restore Phone from Folder"));
        return chosen.isEmpty() ? QString() : chosen.first();
    };
    // A failed run gets a Warning box, and a successful one an Information box.
    tellSummary = [this](const QString& caption, const QString& text, bool failed) {
        QMessageBox box(failed ? QMessageBox::Warning : QMessageBox::Information, caption, text,
                        QMessageBox::Ok, &m_window);
        box.exec();
    };

    m_saveTo =
        Make(QT_TR_NOOP("&Save to..."), QKeySequence(Qt::CTRL | Qt::Key_S), &FileActions::OnSaveTo);
    m_upload =
        Make(QT_TR_NOOP("&Upload..."), QKeySequence(Qt::CTRL | Qt::Key_U), &FileActions::OnUpload);
    m_open = Make(QT_TR_NOOP("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O), &FileActions::OnOpen);
    m_delete = Make(QT_TR_NOOP("&Delete"), QKeySequence(Qt::Key_Delete), &FileActions::OnDelete);
    m_refresh = Make(QT_TR_NOOP("&Refresh"), QKeySequence(Qt::Key_F5), &FileActions::OnRefresh);
    m_selectAll = Make(QT_TR_NOOP("Select &all"), QKeySequence(Qt::CTRL | Qt::Key_A), nullptr);
    // Select all has no slot of its own and goes straight to the list's selectAll.
    connect(m_selectAll, &QAction::triggered, &m_list, &QListWidget::selectAll);
    m_backUp = Make(QT_TR_NOOP("Back &up Phone..."), QKeySequence(), &FileActions::OnBackUp);
    m_restore = Make(QT_TR_NOOP("&Restore..."), QKeySequence(), &FileActions::OnRestore);

    // Delete and Select all act on the list only: in the port box the keys edit the text.
    for (QAction* action : {m_delete, m_selectAll}) {
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    m_menu = new QMenu(tr("&Files"), &m_window);
    m_menu->setAccessibleName(tr("Files menu"));
    m_menu->addActions({m_open, m_saveTo, m_upload});
    m_menu->addSeparator();
    m_menu->addActions({m_delete, m_selectAll});
    m_menu->addSeparator();
    m_menu->addAction(m_refresh);
    m_menu->addSeparator();
    m_menu->addActions({m_backUp, m_restore});
    // Actions reach their shortcuts through a widget of the window; the list's own context
    // menu shows them in the same order.
    m_window.addActions({m_open, m_saveTo, m_upload, m_refresh});
    // The separators added above are actions of the menu too, so the context menu is split the
    // same way.
    m_list.addActions(m_menu->actions());
    m_list.setContextMenuPolicy(Qt::ActionsContextMenu);
    // From the keyboard (the Menu key, Shift+F10) the menu opens at the current item, where
    // the person is, rather than in the middle of the list.
    m_list.installEventFilter(this);
    // Shift+F10 is caught here as well as through the event filter, so both ways of asking open
    // the menu at the current item.
    auto* menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), &m_list);
    menuKey->setContext(Qt::WidgetShortcut);
    connect(menuKey, &QShortcut::activated, this, &FileActions::ShowMenuAtCurrentItem);
    connect(&m_list, &QListWidget::itemSelectionChanged, this, &FileActions::UpdateEnabled);
    // This and the Return shortcuts call OnOpen directly, without going through m_open, so OnOpen
    // must check the enabled state itself.
    connect(&m_list, &QListWidget::itemDoubleClicked, this, &FileActions::OnOpen);
    // Return opens the current file, as a double-click does.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), &m_list);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, &FileActions::OnOpen);
    }
    // Sets the starting state, before any connection or selection exists.
    UpdateEnabled();
}

FileActions::~FileActions() = default;

QStringList FileActions::Choose(QFileDialog*& chooser, QFileDialog::FileMode mode,
                                const QString& caption) {
    // Made once for the window's life: a chooser made for every command brings icons of its
    // own each time, and their scaled copies pile up in the application's pixmap cache.
    if (chooser == nullptr) {
        chooser = new QFileDialog(&m_window, caption);
        chooser->setFileMode(mode);
        chooser->setOption(QFileDialog::ShowDirsOnly, mode == QFileDialog::Directory);
        // The detail view's header paints a fresh image into the pixmap cache on every paint.
        chooser->setViewMode(QFileDialog::List);
    }
    // Any result other than Accepted, such as Escape or the close box, returns an empty list.
    if (chooser->exec() != QDialog::Accepted) return {};
    return chooser->selectedFiles();
}

bool FileActions::eventFilter(QObject* watched, QEvent* event) {
    // Only keyboard requests are taken over. Mouse requests pass on to Qt::ActionsContextMenu,
    // which opens the menu at the pointer.
    if (watched == &m_list && event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        ShowMenuAtCurrentItem();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void FileActions::ShowMenuAtCurrentItem() {
    QListWidgetItem* current = m_list.currentItem();
    // With no current item, place is an invalid QRect.
    const QRect place = current ? m_list.visualItemRect(current) : QRect();
    // When there is no current item, or it has scrolled out of the viewport, the menu opens at the
    // viewport's top-left corner.
    const QPoint at = place.isValid() && m_list.viewport()->rect().intersects(place)
                          ? place.center()
                          : QPoint(0, 0);
    m_menu->popup(m_list.viewport()->mapToGlobal(at));
}

// For "&Save to..." with Ctrl+S, the object name becomes "Save to..." and the tooltip "Save to...
// (Ctrl+S)" in the native key text. An empty key leaves only the name.
QAction* FileActions::Make(const char* text, const QKeySequence& key, void (FileActions::*slot)()) {
    auto* action = new QAction(tr(text), this);
    action->setShortcut(key);
    // Named by the English text, whatever language the window shows.
    action->setObjectName(QString::fromLatin1(text).remove(u'&'));
    // Screen readers read the name without the mnemonic's marker and with the key.
    const QString name = action->text().remove(u'&');
    action->setToolTip(key.isEmpty() ? name
                                     : QStringLiteral("%1 (%2)").arg(
                                           name, key.toString(QKeySequence::NativeText)));
    if (slot) connect(action, &QAction::triggered, this, slot);
    return action;
}

QList<QAction*> FileActions::All() const {
    // Listed in declaration order, without separators.
    return {m_saveTo, m_upload, m_open, m_delete, m_refresh, m_selectAll, m_backUp, m_restore};
}

void FileActions::UpdateEnabled() {
    // An empty m_connected counts as not connected, so every action ends up off.
    const bool connected = m_connected && m_connected();
    const int category = m_list.GetCategory();
    const bool files = connected && HoldsFiles(category);
    // A FirstSelected value of 0 means nothing is selected (OnOpen subtracts 1 to get a row).
    const bool selected = files && m_list.FirstSelected() != 0;
    m_saveTo->setEnabled(selected);
    m_open->setEnabled(selected);
    // Items in Custom can only be replaced through Upload, so Delete stays off there.
    m_delete->setEnabled(selected && category != Custom);
    m_selectAll->setEnabled(files);
    // Upload needs a drop handler, so a missing function or a null result leaves it off.
    m_upload->setEnabled(files && m_dropHandler && m_dropHandler());
    // Refresh needs a view to reload, so category None disables it.
    m_refresh->setEnabled(connected && category != None);
    m_backUp->setEnabled(connected);
    m_restore->setEnabled(connected);
}

void FileActions::Tell(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, &m_window);
    box.exec();
}

void FileActions::OnSaveTo() {
    // Recomputes the state first, because the connection or selection may have changed since the
    // last enable pass.
    UpdateEnabled();
    if (!m_saveTo->isEnabled()) return;
    // The selection is taken before the folder dialog, so it stays the one the command was given
    // for.
    QList<int> items = SelectedItems(m_list);
    QString folder = chooseFolder(&m_window);
    if (folder.isEmpty()) return;
    SaveOutcome outcome = SaveItemsTo(m_list, items, folder, askClash, &m_window);
    if (!outcome.error.isEmpty()) {
        Tell(tr("Save Failed"), outcome.error);
        return;
    }
    // Slots that could not be identified are reported, and the items that were saved are still
    // summed up.
    if (!outcome.slotUnknown.isEmpty())
        Tell(tr("Save Failed"), SlotUnknownText(outcome.slotUnknown));
    if (outcome.phoneStopped) return;  // the window says so
    m_list.ReportTransferDone(
        DescribeOutcome(tr("Saved", "the verb of \"Saved 3 files to ~/Pictures\""),
                        static_cast<int>(outcome.saved.size()), ShortFolderName(folder),
                        static_cast<int>(outcome.failed.size())));
}

void FileActions::OnUpload() {
    UpdateEnabled();
    if (!m_upload->isEnabled()) return;
    // In Custom, the tone to replace must be settled before any file dialog opens, so a wrong
    // selection costs the user no choosing.
    const int category = m_list.GetCategory();
    // A tone is only ever replaced, and only the one the user picked: the current item may
    // be one nobody sees as chosen.
    const int tone = category == Custom ? ToneToReplace() : -1;
    if (category == Custom && tone < 0) return;
    QStringList files = chooseFiles(&m_window);
    if (files.isEmpty()) return;
    // Every file is checked before anything is sent, so one unreadable file cancels the whole
    // upload.
    for (const QString& file : files) {
        QFileInfo info(file);
        if (!info.isFile() || !info.isReadable()) {
            Tell(tr("Upload Failed"), tr("%1 is not a file that can be read; nothing was uploaded.")
                                          .arg(QDir::toNativeSeparators(file)));
            return;
        }
    }
    QList<QByteArray> phoneNames;
    // Java and Custom send no phone names, so phoneNames stays empty for them.
    if (category == Custom) {
        if (!ConfirmToneReplacement(files, tone)) return;
    } else if (category != Java) {
        if (!SettleNameClashes(&files, &phoneNames) || files.isEmpty()) return;
    }
    // Java applications go to a free slot, as a drop beside the items does.
    m_dropHandler()->Upload(files, tone, phoneNames);
    UpdateEnabled();
}

int FileActions::ToneToReplace() {
    const QList<int> selected = SelectedItems(m_list);
    // The check tone < kCustomToneCount means tones occupy the first rows of the view. Exactly one
    // such row must be selected.
    if (selected.size() == 1 && selected.first() < static_cast<int>(kCustomToneCount)) {
        return selected.first();
    }
    Tell(tr("Replace a Tone"), selected.isEmpty() ? tr("Select the tone to replace first.")
                                                  : tr("Select only the tone to replace."));
    return -1;
}

bool FileActions::ConfirmToneReplacement(const QStringList& files, int tone) {
    // A tone is replaced by a single file, so two or more files are refused before the type is
    // checked.
    if (files.size() != 1) {
        Tell(tr("Replace a Tone"), tr("Choose one file to replace %1 with.").arg(ToneName(tone)));
        return false;
    }
    const QString refusal = ToneRefusal(files.first(), tone);
    if (!refusal.isEmpty()) {
        Tell(tr("Wrong Sound Type"), refusal);
        return false;
    }
    QMessageBox box(
        QMessageBox::Question, tr("Replace a Tone"),
        tr("Replace %1 with %2?").arg(ToneName(tone), QFileInfo(files.first()).fileName()),
        QMessageBox::Yes | QMessageBox::No, &m_window);
    // No is both the default and the Escape button, so Enter or Escape never replaces a tone.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool FileActions::SettleNameClashes(QStringList* files, QList<QByteArray>* phoneNames) {
    // Names as Latin-1 strings: one character per byte, so the phone's bytes come back whole.
    auto phoneNameOf = [](const QString& file) {
        // Each byte of the encoded name becomes one character, so the toLatin1 below returns those
        // same bytes.
        return QString::fromLatin1(QFile::encodeName(QFileInfo(file).fileName()));
    };
    QSet<QString> taken;
    for (int i = 0; i < m_list.ItemCount(); ++i) {
        taken.insert(QString::fromLatin1(m_list.ItemText(i)));
    }
    // A name twice in the batch clashes as well: the second would replace the first.
    int clashes = 0;
    QSet<QString> seen = taken;
    for (const QString& file : *files) {
        const QString name = phoneNameOf(file);
        if (seen.contains(name)) ++clashes;
        seen.insert(name);
    }
    QStringList kept;
    QList<QByteArray> names;
    // After a question is answered with its check box set, that answer is reused for every later
    // clash without asking.
    std::optional<ClashChoice> sameForAll;
    for (int i = 0; i < files->size(); ++i) {
        const QString& file = files->at(i);
        QString name = phoneNameOf(file);
        if (taken.contains(name)) {
            bool forAll = false;
            std::optional<ClashChoice> choice =
                sameForAll ? sameForAll
                           : AskAboutUploadClash(QFileInfo(file).fileName(), --clashes, &forAll);
            // Cancel drops the whole upload, and *files and *phoneNames are left untouched.
            if (!choice) return false;
            if (forAll) sameForAll = choice;
            // A skipped file is neither kept nor added to taken.
            if (*choice == ClashChoice::Skip) continue;
            if (*choice == ClashChoice::KeepBoth) {
                // Nor a name a later file of the batch brings.
                QSet<QString> avoid = taken;
                // Adding the names of later files keeps the new name from clashing with one still
                // to come in the batch.
                for (int j = i + 1; j < files->size(); ++j) {
                    avoid.insert(phoneNameOf(files->at(j)));
                }
                name = UniqueLocalName(name, &avoid);
            }
        }
        // The name is recorded as taken, so a later file in the batch with the same name clashes
        // with it.
        taken.insert(name);
        kept.append(file);
        // kept and names stay parallel, index for index. An empty QByteArray means the file is
        // sent under its own name.
        names.append(name == phoneNameOf(file) ? QByteArray() : name.toLatin1());
    }
    *files = kept;
    *phoneNames = names;
    return true;
}

std::optional<ClashChoice> FileActions::AskAboutUploadClash(const QString& name, int others,
                                                            bool* forAll) {
    ClashBox clash(
        &m_window,
        tr("%1 is already on the phone.\nReplace it, skip this file, or keep both?").arg(name));
    // Escape and the close box end the whole upload: nothing is skipped unasked.
    clash.box.addButton(QMessageBox::Cancel);
    // Skip is the default, so Enter alone never replaces a file.
    clash.box.setDefaultButton(clash.skip);
    clash.box.setEscapeButton(QMessageBox::Cancel);
    // The check box appears only when more clashes follow, because with none it would have nothing
    // to apply to.
    if (others > 0) {
        clash.box.setCheckBox(new QCheckBox(tr("Do the same for the other files already there")));
    }
    clash.box.exec();
    *forAll = clash.box.checkBox() && clash.box.checkBox()->isChecked();
    return clash.ClashAnswer();
}

void FileActions::OnOpen() {
    UpdateEnabled();
    if (!m_open->isEnabled()) return;
    QListWidgetItem* current = m_list.currentItem();
    // The current item is used if it is selected, and otherwise the first selected row. For
    // example, with rows 2 and 5 selected and row 7 current, FirstSelected() is 3 and item is 2.
    int item = current && current->isSelected() ? m_list.row(current) : m_list.FirstSelected() - 1;
    // The temporary folder is made on the first Open and reused afterwards. QTemporaryDir removes
    // it when destroyed.
    if (!m_openFolder) m_openFolder = std::make_unique<QTemporaryDir>();
    if (!m_openFolder->isValid()) {
        Tell(tr("Open Failed"), tr("No private folder could be made for the file."));
        return;
    }
    // A file fetched before under the same name is replaced by the phone's copy. A Java
    // application opens as its JAR.
    SaveOutcome outcome = SaveItemsTo(
        m_list, {item}, m_openFolder->path(), [](const QString&) { return ClashChoice::Replace; },
        &m_window, true, JavaFiles::Jar);
    if (!outcome.error.isEmpty()) {
        Tell(tr("Open Failed"), outcome.error);
        return;
    }
    if (!outcome.slotUnknown.isEmpty()) {
        Tell(tr("Open Failed"), SlotUnknownText(outcome.slotUnknown));
        return;
    }
    // If nothing was saved, there is nothing to open.
    if (outcome.saved.isEmpty()) return;  // the transfer dialog said why
    const QString path = outcome.saved.first();
    // The fetched file stays in the private folder even if no application opens it.
    if (!openUrl(QUrl::fromLocalFile(path))) {
        Tell(tr("Open Failed"),
             tr("No application on this computer opens %1.").arg(QFileInfo(path).fileName()));
        return;
    }
    emit Opened(path);
}

void FileActions::OnDelete() {
    UpdateEnabled();
    if (!m_delete->isEnabled()) return;
    // The list's own Delete key: the same question and the same deletion.
    m_list.OnKeyDown(Qt::Key_Delete);
    UpdateEnabled();
}

void FileActions::OnRefresh() {
    UpdateEnabled();
    if (!m_refresh->isEnabled()) return;
    // Reloads the current view from the phone.
    m_list.ShowCategory(m_list.GetCategory());
    UpdateEnabled();
}

void FileActions::OnBackUp() {
    RunWholePhone(false);
}

void FileActions::OnRestore() {
    RunWholePhone(true);
}

void FileActions::RunWholePhone(bool restore) {
    UpdateEnabled();
    // Each direction checks its own action.
    if (!(restore ? m_restore : m_backUp)->isEnabled()) return;
    QString folder = restore ? chooseRestoreFolder(&m_window) : chooseBackupFolder(&m_window);
    if (folder.isEmpty()) return;
    backup::Tally tally;
    QStringList failures;
    {
        // The pause and the dialog end with this block, before the summary is shown or the list
        // refreshed.
        LoaderPause paused(m_list);
        CTransferDlg dialog(
            m_list.Session(),
            restore ? CTransferDlg::WholePhone::Restore : CTransferDlg::WholePhone::BackUp, folder,
            &m_window);
        // Failures are collected from the dialog after DoModal and shown in the summary below.
        dialog.DeferFailureReport();
        dialog.DoModal();
        tally = dialog.WholePhoneTally();
        failures = dialog.BatchProblems() + dialog.FailedFiles();
    }
    const QString where = ShortFolderName(folder);
    QString text =
        restore ? DescribeOutcome(tr("Restored", "the verb of \"Restored 3 files to the phone\""),
                                  tally.sent, tr("the phone from %1").arg(where), 0) +
                      tr(": %1 already on the phone, %2 failed.")
                          .arg(tally.alreadyThere)
                          .arg(tally.failed)
                : DescribeOutcome(tr("Backed up", "the verb of \"Backed up 3 files to ~/phone\""),
                                  tally.backedUp(), where, 0) +
                      tr(": %1 new, %2 updated, %3 unchanged, %4 gone, %5 failed.")
                          .arg(tally.added)
                          .arg(tally.updated)
                          .arg(tally.unchanged)
                          .arg(tally.gone)
                          .arg(tally.failed);
    if (tally.cancelled) text += u' ' + tr("Cancelled after the file under way.");
    // Only a backup reports completeness. A restore gives no such notice.
    if (!restore && !tally.complete) {
        text += u' ' + tr("The backup is incomplete; its manifest.json says what is missing.");
    }
    // Only the first ten failures are listed, followed by "..." when there are more.
    if (!failures.isEmpty()) text += QStringLiteral("\n\n") + FirstLines(failures);
    // After the phone stops, the list reports the outcome, and no box or refresh follows.
    if (tally.phoneStopped) {
        // The window says that the phone stopped, with what the batch could not finish.
        m_list.ReportPhoneStopped(text);
        return;
    }
    tellSummary(restore ? tr("Restore Phone") : tr("Back Up Phone"), text,
                tally.failed > 0 || tally.cancelled);
    // Restoring changes what is on the phone, so the view is reloaded. OnRefresh checks again
    // whether that is possible.
    if (restore) OnRefresh();
}
