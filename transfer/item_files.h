// Which phone files an item of the file list stands for when it is downloaded, and the local
// names they are saved under. A Java application is no file of its own: it is fetched as its
// slot's JAR (and descriptor), named after the application.
//
// GUI thread only (reads the list).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class CFileListCtrl;

struct ItemFile {
    QByteArray phoneName;  // the file's name in the view's phone folder
    QString localName;     // SafeLocalName's, not yet made unique
};

// What a download of a Java application fetches: the JAR alone (Open) or with its descriptor.
enum class JavaFiles { Jar, JarAndDescriptor };

// The files of item in the list's view: its own name in a folder view and in Custom; in Java
// the slot's "NN.jar" (and "NN.jad") saved as the application's name as the view shows it
// ("Snake.jar", "Snake.jad"; an application shown under its descriptor's name gives "NN.jar").
// Empty for a Java application whose slot is not known, and for an item outside the list.
QList<ItemFile> FilesOfItem(const CFileListCtrl& list, int item, JavaFiles java);

// The message for the Java applications that were not fetched because their slot is not
// known; "" when names is empty.
QString SlotUnknownText(const QStringList& names);
