// What the file list hands drags and drops to. The transfer side implements it (its
// CFileDropTarget) and the application wires it in, so the lists do not depend on the transfer
// code. The application expects, when both headers exist:
//   transfer/drop_target.h: std::unique_ptr<DropHandler> CreateFileDropTarget(CFileListCtrl&);
//   transfer/drag_source.h: void AttachDragSource(CFileListCtrl&);  // its begin-drag handler
//
// GUI thread only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class QDragEnterEvent;
class QDragMoveEvent;
class QDragLeaveEvent;
class QDropEvent;
class CFileListCtrl;

class DropHandler {
  public:
    virtual ~DropHandler() = default;
    virtual void OnDragEnter(QDragEnterEvent* event) = 0;
    virtual void OnDragOver(QDragMoveEvent* event) = 0;
    virtual void OnDragLeave(QDragLeaveEvent* event) = 0;
    virtual void OnDrop(QDropEvent* event) = 0;
    // Uploads local files as if they were dropped on item target of the view (-1: on no
    // item). phoneNames: in a folder view, the name each file takes on the phone (missing or
    // empty: its own). Returns whether they went to the transfer dialog; false for every
    // refusal and for a handler that takes no uploads.
    virtual bool Upload(const QStringList& files, int target,
                        const QList<QByteArray>& phoneNames = {}) {
        (void)files;
        (void)target;
        (void)phoneNames;
        return false;
    }
};

// Makes the drop target of a file list; null when it could not be made (the list then shows
// "Error Registering Drop Target" and accepts no drops).
using DropTargetFactory = std::function<std::unique_ptr<DropHandler>(CFileListCtrl& list)>;
