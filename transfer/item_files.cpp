/*
 * Maps a list item to the phone files a download fetches and the local names they are saved under.
 * Outside the Java view an item is its own file. A Java item becomes its slot's JAR and, when
 * asked, its descriptor, both named after the name the view shows. Also builds the message that
 * lists applications whose slot is unknown.
 */
#include "transfer/item_files.h"

#include <QCoreApplication>

#include "lists/category.h"
#include "lists/file_list.h"
#include "phone/java_slots.h"
#include "transfer/drag_source.h"

QList<ItemFile> FilesOfItem(const CFileListCtrl& list, int item, JavaFiles java) {
    if (item < 0 || item >= list.ItemCount()) return {};
    const QByteArray text = list.ItemText(item);
    if (list.GetCategory() != Java) return {{text, SafeLocalName(QString::fromLatin1(text))}};
    const int slot = list.JavaSlotOfItem(item);
    if (slot < 0) return {};
    // An application shown under its descriptor's name has no name of its own to give.
    const bool unnamed = JavaSlotFromDescriptorName(text.toStdString()) >= 0;
    // A descriptor-style name gives no name of its own, so only its first two characters are kept,
    // which yields names such as "NN.jar".
    const QString name = unnamed ? QString::fromLatin1(text.left(2)) : QString::fromLatin1(text);
    QList<ItemFile> files;
    for (const char* suffix : {".jar", ".jad"}) {
        files.append({QByteArray::fromStdString(SlotFileName(slot, suffix)),
                      SafeLocalName(name + QLatin1String(suffix))});
        // The JAR comes first in the loop, so leaving after one pass yields the JAR alone.
        if (java == JavaFiles::Jar) break;
    }
    return files;
}

QString SlotUnknownText(const QStringList& names) {
    if (names.isEmpty()) return {};
    return QCoreApplication::translate(
               "Transfer",
               "It is not known which slot of the phone holds %1, so nothing of it was "
               "downloaded.\nShow the Java applications again and retry.")
        .arg(names.join(QLatin1String(", ")));
}
