// The file list's drop target: files dropped from the desktop's file managers are uploaded
// into the view shown: the folder of Audios, Images or Videos, a Java application slot (a free
// one, or the slot of the application dropped on), or over the one custom tone dropped on.
//
// GUI thread only. The drop runs the modal transfer dialog and then refreshes the view; it
// holds no lock itself (StopLoaders and ShowCategory take theirs).
#pragma once

#include <QString>
#include <memory>

#include "lists/drop_handler.h"

class QListWidgetItem;

// The drop-highlight of an item: drawn with the highlight colour behind it. Also readable by
// tests through this role.
constexpr int kDropHighlightRole = 0x0100 + 8;  // Qt::UserRole + 8

class CFileDropTarget : public DropHandler {
  public:
    explicit CFileDropTarget(CFileListCtrl& owner) : m_owner(owner) {}

    // Highlighting in the Java and Custom views only; every view is offered the drop.
    void OnDragEnter(QDragEnterEvent* event) override;
    void OnDragOver(QDragMoveEvent* event) override;
    void OnDragLeave(QDragLeaveEvent* event) override;
    // Accepts the event when the files were handed to the transfer dialog; ignores it (the
    // drag source sees nothing dropped) for every refusal.
    void OnDrop(QDropEvent* event) override;
    // The drop's routing without a drag: Upload... and tests. Holds no lock; runs the modal
    // transfer dialog and shows the view again. A file that is not the sound type of the custom
    // tone it would replace is refused with a message before anything is sent.
    bool Upload(const QStringList& files, int target,
                const QList<QByteArray>& phoneNames = {}) override;

  private:
    void SetHighlight(int index, bool on);
    // Java: the slot to install into, or -1 when the drop is refused.
    int ChooseJavaSlot();
    // Java: false, after telling the user which, when a file to install as the JAR is no
    // archive; nothing has been asked of the phone.
    bool JarsAreArchives(const QStringList& files);
    // Java: whether files may go into slot: true unless the application they install is in
    // another slot already in the same version and the user does not want it twice (or the
    // phone stopped answering while its descriptors were read).
    bool MayInstallAgain(const QStringList& files, int slot);

    CFileListCtrl& m_owner;
};

// How messages name custom tone row tone: its display name without the extension ("SMS Tone 2").
QString ToneName(int tone);

// Why the local file cannot replace custom tone row tone: it cannot be read, or its content is
// not the sound type the tone's phone path names (or no sound type at all). "" when it can.
QString ToneRefusal(const QString& file, int tone);

// The factory the file list takes (InitFileList).
std::unique_ptr<DropHandler> CreateFileDropTarget(CFileListCtrl& list);
