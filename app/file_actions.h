// The window's file commands as actions with shortcuts: Save to..., Upload..., Open, Delete,
// Refresh and Select all, and Back up Phone... and Restore... for the whole phone. They sit in the
// file list's context menu and in the window's Files menu, so everything a drag or the mouse does
// can be done from the keyboard.
//
// GUI thread only. The commands run the modal transfer dialog or the list's own commands,
// which take their locks themselves; none is held here. The choosers and the opener are
// members so that tests can answer them without a dialog.
#pragma once

#include <QByteArray>
#include <QFileDialog>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "transfer/save_to.h"

class CFileListCtrl;
class DropHandler;
class QAction;
class QMenu;
class QTemporaryDir;
class QWidget;

class FileActions : public QObject {
    Q_OBJECT

  public:
    // window: the main window the dialogs belong to. dropHandler gives the list's drop target
    // (null: Upload... stays disabled). connected says whether the phone is connected.
    FileActions(QWidget& window, CFileListCtrl& list, std::function<DropHandler*()> dropHandler,
                std::function<bool()> connected);
    ~FileActions() override;

    QAction* SaveTo() const { return m_saveTo; }
    QAction* Upload() const { return m_upload; }
    QAction* Open() const { return m_open; }
    QAction* Delete() const { return m_delete; }
    QAction* Refresh() const { return m_refresh; }
    QAction* SelectAll() const { return m_selectAll; }
    QAction* BackUp() const { return m_backUp; }
    QAction* Restore() const { return m_restore; }
    QList<QAction*> All() const;
    // The Files menu, holding every action.
    QMenu* Menu() const { return m_menu; }

    // Enables each action for the state shown: connected, the view, the selection.
    void UpdateEnabled();

    // Replaceable by tests. chooseFolder: "" when the user cancelled. chooseFiles: empty when
    // cancelled. openUrl: false when the desktop has no application for the file.
    std::function<QString(QWidget*)> chooseFolder;
    std::function<QStringList(QWidget*)> chooseFiles;
    ClashQuestion askClash;
    std::function<bool(const QUrl&)> openUrl;
    // The backup folder to write or to restore from: "" when cancelled.
    std::function<QString(QWidget*)> chooseBackupFolder;
    std::function<QString(QWidget*)> chooseRestoreFolder;
    // The message box that ends a backup or restore. failed: any file or part failed.
    std::function<void(const QString& caption, const QString& text, bool failed)> tellSummary;

  signals:
    // A file fetched by Open has been handed to the desktop.
    void Opened(const QString& path);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowMenuAtCurrentItem();
    void OnSaveTo();
    void OnUpload();
    void OnOpen();
    void OnDelete();
    void OnRefresh();
    void OnBackUp();
    void OnRestore();
    // Backs the phone up into, or restores it from, a folder the user chooses.
    void RunWholePhone(bool restore);
    void Tell(const QString& caption, const QString& text);
    // Custom: the selected tone's row, or -1 after saying that one tone must be selected.
    int ToneToReplace();
    // Custom: whether file may replace tone (one file of its type) and the user agreed.
    bool ConfirmToneReplacement(const QStringList& files, int tone);
    // A folder view: asks about each file whose phone name is already in the view, leaves out
    // those skipped and fills *phoneNames (empty: the file's own). False when the user
    // cancelled: nothing is to be sent.
    bool SettleNameClashes(QStringList* files, QList<QByteArray>* phoneNames);
    // The question about one clash; nullopt for Cancel. others: clashes still to come, which
    // *forAll (when checked) gives the same answer.
    std::optional<ClashChoice> AskAboutUploadClash(const QString& name, int others, bool* forAll);
    // Runs chooser (made on first use, a child of the window); empty when cancelled.
    QStringList Choose(QFileDialog*& chooser, QFileDialog::FileMode mode, const QString& caption);
    // text: the English text, translated here.
    QAction* Make(const char* text, const QKeySequence& key, void (FileActions::*slot)());

    QWidget& m_window;
    CFileListCtrl& m_list;
    std::function<DropHandler*()> m_dropHandler;
    std::function<bool()> m_connected;
    QMenu* m_menu = nullptr;
    QAction* m_saveTo = nullptr;
    QAction* m_upload = nullptr;
    QAction* m_open = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_refresh = nullptr;
    QAction* m_selectAll = nullptr;
    QAction* m_backUp = nullptr;
    QAction* m_restore = nullptr;
    std::unique_ptr<QTemporaryDir> m_openFolder;  // private; removed with the window
    QFileDialog* m_folderChooser = nullptr;       // children of the window
    QFileDialog* m_filesChooser = nullptr;
    QFileDialog* m_backupChooser = nullptr;
    QFileDialog* m_restoreChooser = nullptr;
};
