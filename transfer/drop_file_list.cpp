/*
 * Keeps the dragged local paths beside the names the phone knows them by, and renders them as CR
 * LF ended file URL lines.
 */
#include "transfer/drop_file_list.h"

#include <QUrl>

void CDropFileList::AddPath(const QString& path, const QByteArray& phoneName) {
    m_paths.append(path);
    m_phoneNames.append(phoneName.isEmpty() ? path.section(u'/', -1).toLatin1() : phoneName);
}

void CDropFileList::BuildDropFiles() {
    BuildDropFiles([](int) { return true; });
}

QByteArray CDropFileList::UriLine(const QString& path) {
    return QUrl::fromLocalFile(path).toEncoded() + "\r\n";
}
