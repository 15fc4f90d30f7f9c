// Dragging items out of the file list downloads them: the drag offers a file drop naming one
// file per item under "temp" in the current directory; the files are fetched only when the
// drop target asks for the data after the user has let go of the button.
//
// GUI thread only.
#pragma once

#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

class CDropFileList;
class CFileListCtrl;
class PhoneSession;
class QWidget;

// The state of one drag: whether the drop happened and whether the download has run.
class CFileDropSource : public QObject {
    Q_OBJECT

  public:
    // dropButton: the button that started the drag; the other one cancels it.
    explicit CFileDropSource(Qt::MouseButton dropButton);

    // Whether the drop button is still held, as the display server sees it (a query to the X
    // server on X11, where Qt's own button state does not follow a drag; Qt's elsewhere).
    // Tests replace it.
    void SetButtonHeldQuery(std::function<bool()> held) { m_buttonHeld = std::move(held); }

    // Notes the drop once the drop button is no longer held; returns 1 from then on.
    int QueryContinueDrag();

    // 1 once the download has been started for this drag; marked before it runs, so that a
    // request that comes through the download dialog's event loop starts no second one.
    int Rendered() const { return m_rendered; }
    void MarkRendered() { m_rendered = 1; }

    // Watches the drag's mouse and keys: the other button cancels the drag.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int m_rendered = 0;
    int m_dropped = 0;  // 1 once the drop button has been seen released
    std::function<bool()> m_buttonHeld;
    Qt::MouseButton m_dropButton;
};

// The dragged data: text/uri-list rendered on request. The first request after the drop runs
// the download dialog (once per drag) and then names the files that arrived; a request while
// the button is still held gets every path without a download.
//
// On X11 the drop target asks for the data after QDrag::exec has returned, so the drag (which
// Qt owns and deletes) owns this object, and this object owns the path list and the drop
// source of its drag (Own).
class CPhoneDataSource : public QMimeData {
    Q_OBJECT

  public:
    // session fetches the files and outlives this object. list: the file list dragged from
    // (its window owns the messages; null: no window).
    CPhoneDataSource(PhoneSession& session, CDropFileList* names, int category,
                     CFileDropSource* source, CFileListCtrl* list);
    ~CPhoneDataSource() override;

    // Makes the path list and the drop source live as long as this object.
    void Own(std::unique_ptr<CDropFileList> names, std::unique_ptr<CFileDropSource> source);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;
    // The dragged paths.
    const CDropFileList& Names() const { return *m_names; }
    // How many times the download dialog ran (0 or 1).
    int Downloads() const { return m_downloads; }
    // Whether any file arrived in the download.
    bool AnyDownloaded() const { return m_anyDownloaded; }

  protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

  private:
    void Download() const;

    CDropFileList* m_names;
    int m_category;
    CFileDropSource* m_source;
    PhoneSession& m_session;
    QPointer<CFileListCtrl> m_list;
    QPointer<QWidget> m_mainWindow;
    std::unique_ptr<CDropFileList> m_ownedNames;
    std::unique_ptr<CFileDropSource> m_ownedSource;
    mutable int m_downloads = 0;
    mutable bool m_downloadEnded = false;
    mutable bool m_anyDownloaded = false;
};

// The local name a phone file is saved under: the one rule of link/local_names.h ('/' and
// control characters as %XX, "." and ".." escaped), "_" for an empty name.
QString SafeLocalName(const QString& phoneName);

// name, or when *taken holds it already, the first of name with " (2)", " (3)", ... before its
// extension that *taken does not hold: two phone names never share a local file, and a file kept
// beside one of its name on the phone gets a free one. Adds the result to *taken.
QString UniqueLocalName(const QString& name, QSet<QString>* taken);

// Shows a message box with icon (a QMessageBox::Icon), title and text once the current event
// has been handled; nothing when text is empty.
void TellLater(QWidget* parent, int icon, const QString& title, const QString& text);

// Tells the user that the dragged files are in folder, in case the drop target did not take
// them. Shown once the current event has been handled.
void TellWhereFilesAre(QWidget* parent, const QString& folder);

// The file list's begin-drag handler: builds the paths of the selected items under
// "<current directory>/temp/" (creating the folder) and offers them as a move-only drag.
// When the download ran but the target did not take the files, or took so long that the
// target may have given up waiting, the user is told where the files are.
// Java applications whose slot is not known are left out, and the user is told.
// Returns 1 when nothing was dragged (no selection, no view, nothing to fetch), else 0.
int OnBeginDragFiles(CFileListCtrl& list);

// Makes OnBeginDragFiles the list's begin-drag handler.
void AttachDragSource(CFileListCtrl& list);
