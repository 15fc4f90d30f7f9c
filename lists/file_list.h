// The file list (control 1004): one view at a time of the phone's files, in icon mode.
//
// Ownership: the window's PhoneSession (session/phone_session.h), given to InitFileList, is how
// the list, its loaders and the commands working on it reach the phone. The list owns its three
// image lists, its drop target, the JavaSlotTable, the thumbnails' decoder
// (lists/picture_decoder.h) and the background loader of the view shown (lists/loaders.h), which it
// starts, stops and joins. Stopping a loader never waits for a decode: the decode it gave up ends
// on the decoder's thread, joined when the list goes. The loader never touches the widget: it works
// on a snapshot taken here and hands every change back as a queued signal that carries its run
// token; a change is applied only while that token is current. Whatever stops the loader of a view
// that stays shown (a transfer, Save to..., Open, a drag, a refused drop) takes it up again with
// ResumeLoaders: the thumbnails not yet shown are fetched (those in the cache cost nothing), or the
// Java applications not yet shown are read, and the selection stays. As
// the items are laid out and scrolled, the list tells the loader which are on screen, so that a
// slow line fills what the user looks at first.
//
// Threads: every member function runs on the GUI thread only. While connected, ShowCategory's
// ping and listing run on a short-lived thread of their own (joined before it returns) while
// the GUI thread keeps handling events other than user input.
// Locks: ShowCategory, StopLoaders and ResumeLoaders take the session's "LG", "Thumb" and
// "Terminate" themselves; call them holding none of the three.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QListWidget>
#include <QScopedValueRollback>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/phone_link.h"
#include "lists/category.h"
#include "lists/drop_handler.h"
#include "lists/image_list.h"
#include "lists/loaders.h"
#include "lists/picture_decoder.h"
#include "lists/while_answering.h"
#include "phone/java_slots.h"

class PhoneSession;

constexpr int kJavaSlotRows = kJavaSlotCount;
constexpr int kJavaNameSize = kJavaNameRowSize;

class CFileListCtrl : public QListWidget {
    Q_OBJECT

  public:
    // decode turns a thumbnail's bytes into its picture, on the decoder's thread.
    explicit CFileListCtrl(QWidget* parent = nullptr,
                           PictureDecoder::DecodeFunction decode = DecodePhonePicture);
    // Stops the loader first, so that no background thread uses the list afterwards.
    ~CFileListCtrl() override;

    // Builds the image lists, makes the drop target with factory (none: the list takes no
    // drops and says nothing) and shows the splash picture. Called once; session outlives the
    // list.
    void InitFileList(PhoneSession& session, const DropTargetFactory& factory = {});
    // The session the list reaches the phone through (InitFileList has run).
    PhoneSession& Session() const { return *m_session; }

    // Stops the loader, pings the phone under "LG", enables the list and fills it for the
    // category: a folder listing for Audios, Images, Videos and Java (under "LG"), the custom
    // tones for Custom, the splash picture for anything else. Images and Videos start the
    // thumbnail loader, Java the name loader. A phone that does not answer the ping (or the
    // ping after an empty listing) leaves the splash shown and emits PhoneStoppedAnswering.
    void ShowCategory(int category);
    int GetCategory() const { return m_category; }

    // Runs request (which takes "LG" itself) off the GUI thread as WhileAnswering does
    // (lists/while_answering.h) and returns its result; meanwhile IsAskingPhone is true.
    template <typename Request>
    auto AskPhone(Request request) -> decltype(request()) {
        QScopedValueRollback asking(m_askingPhone, true);
        return WhileAnswering(std::move(request));
    }
    // Whether the list is waiting for the phone's answer (its event loop runs meanwhile).
    bool IsAskingPhone() const { return m_askingPhone; }

    // Stops the view's loader and joins it, then returns when no background thread holds
    // "Thumb"; no loader changes the list afterwards. A thumbnail being decoded is not waited
    // for.
    void StopLoaders();
    // Takes up the thumbnails of the view still shown after StopLoaders: a loader for the items
    // still without theirs. Nothing when a loader runs, the view's loader has run to its end,
    // the view has none, or the phone was said to have stopped answering since it was shown.
    void ResumeLoaders();

    // The index in m_audioImages of the icon for a sound file of that name.
    int IconForFileName(const QByteArray& name) const;

    // Selection walk: FirstSelected gives a cursor (1 + the first selected index, 0 for none);
    // NextSelected returns cursor - 1 and moves the cursor to the next selected item or 0.
    int FirstSelected() const;
    int NextSelected(int& cursor) const;

    // The text of item index as the phone's bytes (empty for an index outside the list).
    QByteArray ItemText(int index) const;
    int ItemCount() const { return count(); }

    // The list's key-down handler (the Delete command, lists/delete_command.cpp). Keys it does
    // not take go to DefaultKeyDown.
    void OnKeyDown(int key);
    // The list's own handling of the key being processed.
    void DefaultKeyDown();

    // The image index item index shows, or -1.
    int ItemImage(int index) const;
    const CImageList* LargeImageList() const { return m_largeImages; }
    const CImageList& PictureImages() const { return m_pictureImages; }
    const CImageList& AudioImages() const { return m_audioImages; }
    int PictureIcon() const { return m_pictureIcon; }
    int VideoIcon() const { return m_videoIcon; }
    // The Java view's one picture: the desktop theme's for a Java archive, else our own.
    const CImageList& JavaImages() const { return m_javaImages; }
    int JavaIcon() const { return m_javaIcon; }
    // What item index shows under its name in a second line (the slot of an application whose
    // name another one shares), "" for nothing. The item's text stays the name.
    QString ItemSecondLine(int index) const;

    // Says that the phone stopped answering (a request or a transfer broke off): emits
    // PhoneStoppedAnswering with detail (what a transfer could not finish; may be empty).
    void ReportPhoneStopped(const QString& detail = {});
    // Says what a transfer did ("Saved 3 files to ~/Pictures"): emits TransferDone. A short
    // transfer's window is gone before it can be read.
    void ReportTransferDone(const QString& what) { emit TransferDone(what); }

    // The JavaSlotTable: row k is item k of the Java view, written as the name loader's items
    // arrive; rows past the last written keep what an earlier run left.
    QByteArray JavaNameOfRow(int row) const;
    int JavaSlotOfRow(int row) const;  // -1 for a row outside the table
    // Writes row (outside the table: nothing); slot < 0 leaves the row's slot as it is.
    void SetJavaRow(int row, const QByteArray& name, int slot);
    // The slot of Java view item item (phone/java_slots.h, JavaSlotOfItem), or -1.
    int JavaSlotOfItem(int item) const;
    // The slot of the first row named name exactly, or -1.
    int JavaSlotOfName(const QByteArray& name) const;
    // The Java view's items whose descriptor the phone did not deliver: shown under their file
    // name, with no row.
    int UnreadJavaNames() const { return m_unreadJavaNames; }
    // The view's listing was cut at its bound (the phone sent more than a folder holds, or
    // never ended it): the names shown are not the whole folder.
    bool ListingCut() const { return m_listingCut; }

    // Drag state over the list, kept by the drop target: 1 while a drag is over a view whose
    // items are drop targets (Java, Custom), and the item it is over (-1: none).
    int DropHover() const { return m_dropHover; }
    void SetDropHover(int hover) { m_dropHover = hover; }
    int DropHighlight() const { return m_dropHighlight; }
    void SetDropHighlight(int item) { m_dropHighlight = item; }

    // The begin-drag notification's handler (the drag source); none: items cannot be dragged.
    void SetBeginDragHandler(std::function<void()> handler) { m_beginDrag = std::move(handler); }
    bool HasBeginDragHandler() const { return static_cast<bool>(m_beginDrag); }

    // Lays the items out, then tells the view's loader which of them are on screen.
    void doItemsLayout() override;

  signals:
    // The phone stopped answering; the owner tells the user (adding detail) and lets the link
    // go.
    void PhoneStoppedAnswering(const QString& detail);
    // A transfer into or out of the view ended: what it did, for the owner's status bar.
    void TransferDone(const QString& what);
    // The view's loader ran to its end (not when it was stopped); every change it made has
    // been applied.
    void LoaderFinished(LoaderOutcome outcome);
    // done of total items of the view's loader tried so far; 0 of 0 once it has ended or was
    // stopped.
    void LoaderProgress(int done, int total);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Scrolls, then tells the view's loader which items came on screen.
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

  private:
    bool FillFolder(int category);
    // The folder's names, asked off the GUI thread under "LG".
    FolderListing ListFolder(const char* folder);
    bool PhoneAnswers();
    // The splash instead of a view the phone did not answer for, and the signal that says so.
    void ShowPhoneGone();
    bool FillJava();
    void FillCustomTones();
    void FillSplash();
    // What an item with that image is, in words: "picture", "MIDI sound".
    QString ItemTypeText(int image) const;
    // Deletes the files names of folder, then the Java slots javaSlots; true when the phone stopped
    // answering (the rest is not asked for). Any thread; the caller holds "LG".
    bool DeleteItemsOnPhone(const char* folder, const std::vector<QByteArray>& names,
                            const std::vector<int>& javaSlots);
    void SetLargeImageList(CImageList* images);
    QListWidgetItem* InsertItem(int index, const QByteArray& text, int image);
    void SetItemImage(QListWidgetItem* item, int image);
    void StartThumbnailLoader();
    // Starts the loader of the view shown on job (its token and category filled in here).
    void StartLoader(LoaderJob job);
    // The loader's changes, applied while token is the current run's.
    void ApplyThumbnail(uint64_t token, int item, const QImage& cell);
    void ApplyJavaItem(uint64_t token, int index, const QByteArray& text, int row, int slot,
                       bool slotRead, int entry);
    void OnLoaderFinished(uint64_t token, LoaderOutcome outcome);
    // Gives every Java application whose name another one shares its slot in a second line.
    void ShowSlotsOfSharedNames();
    // Tells the view's loader which items are on screen, so that it asks for those first.
    void PostVisibleItems();
    // Joins and drops the view's loader (its run has ended or was asked to stop).
    void EndLoader();

    int m_soundIcon = 0;
    int m_midiIcon = 0;
    int m_mp3Icon = 0;
    int m_wavIcon = 0;
    int m_pictureIcon = 0;
    int m_videoIcon = 0;
    CImageList m_pictureImages{QSize(50, 50)};
    CImageList m_audioImages{QSize(50, 50)};
    CImageList m_splashImages{QSize(416, 340)};
    CImageList m_javaImages{QSize(50, 50)};
    int m_javaIcon = 0;
    CImageList* m_largeImages = nullptr;  // the image list the items' pictures index
    int m_category = None;
    PhoneSession* m_session = nullptr;  // the window's; set by InitFileList
    bool m_askingPhone = false;
    PictureDecoder m_decoder;              // outlives every loader
    std::unique_ptr<ListLoader> m_loader;  // the view's loader, until StopLoaders joins it
    bool m_loaderDone = false;             // the view's loader ran to its end
    bool m_phoneGone = false;  // the phone was said to have stopped since the view was shown
    int m_unreadJavaNames = 0;
    // The Java view's listing, and the first entry of it whose item is not shown yet: where a
    // name run stopped by a transfer takes up again.
    std::vector<std::string> m_javaListing;
    size_t m_javaNextEntry = 0;
    bool m_listingCut = false;
    char m_javaNames[kJavaSlotRows][kJavaNameSize] = {};
    int m_javaSlots[kJavaSlotRows] = {};
    int m_dropHover = 0;
    int m_dropHighlight = -1;
    std::function<void()> m_beginDrag;
    std::unique_ptr<DropHandler> m_dropTarget;
    QKeyEvent* m_keyEvent = nullptr;  // the key event OnKeyDown is handling
};

// Stops the list's loaders for a scope (a transfer, a drag, a drop) and takes them up again at
// its end, for the view still shown.
class LoaderPause {
  public:
    explicit LoaderPause(CFileListCtrl& list) : m_list(list) { m_list.StopLoaders(); }
    ~LoaderPause() { m_list.ResumeLoaders(); }
    LoaderPause(const LoaderPause&) = delete;
    LoaderPause& operator=(const LoaderPause&) = delete;

  private:
    CFileListCtrl& m_list;
};
