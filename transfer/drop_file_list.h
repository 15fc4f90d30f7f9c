// The local paths of a drag out of the file list, and the file drop that names them.
//
// GUI thread; a download worker reads it while the GUI thread waits in the transfer dialog.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class CDropFileList {
  public:
    // Appends a full local path. phoneName is the file's name on the phone (bytes, as the list
    // shows them in Latin-1); the local path holds a name made safe from it, which may differ,
    // so the download asks the phone for phoneName. Empty: the path's last component.
    void AddPath(const QString& path, const QByteArray& phoneName = {});

    // Renders the paths as a file drop once all are added: a text/uri-list of file URLs, one
    // per line, each ended by CR LF.
    void BuildDropFiles();
    // Renders only the paths for which keep(i) is true (after a download, the files that
    // arrived).
    template <typename Keep>
    void BuildDropFiles(Keep keep);
    const QByteArray& GetDropFiles() const { return m_dropFiles; }
    int GetDropFilesSize() const { return static_cast<int>(m_dropFiles.size()); }

    int GetPathCount() const { return static_cast<int>(m_paths.size()); }
    QString GetPath(int i) const { return m_paths.value(i); }
    QByteArray GetPhoneName(int i) const { return m_phoneNames.value(i); }

  private:
    static QByteArray UriLine(const QString& path);

    QStringList m_paths;
    QList<QByteArray> m_phoneNames;
    QByteArray m_dropFiles;
};

template <typename Keep>
void CDropFileList::BuildDropFiles(Keep keep) {
    m_dropFiles.clear();
    for (int i = 0; i < m_paths.size(); ++i) {
        if (keep(i)) m_dropFiles += UriLine(m_paths[i]);
    }
}
