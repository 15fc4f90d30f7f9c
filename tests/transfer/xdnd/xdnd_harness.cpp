// The file list alone in a window at 300,0, connected to a phone port and showing Audios, with
// its drop target and drag source, for the drag-and-drop check. Prints "ready X Y" with the
// screen position of the first item's centre once the list is shown, and runs until killed.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "link/connection.h"
#include "link/default_link_functions.h"
#include "lists/file_list.h"
#include "lists/image_library.h"
#include "session/phone_session.h"
#include "transfer/drag_source.h"
#include "transfer/drop_target.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) return 2;
    if (!InitImageLibrary()) return 1;
    PhoneSession session;
    if (session.Link().Connect(argv[1]).code != kConnected) {
        std::fprintf(stderr, "no phone on %s\n", argv[1]);
        return 1;
    }
    CFileListCtrl list;
    list.InitFileList(session, CreateFileDropTarget);
    AttachDragSource(list);
    list.setGeometry(300, 0, 500, 400);
    list.show();
    list.ShowCategory(Audios);
    QTimer::singleShot(500, &list, [&list] {
        QPoint centre = list.viewport()->mapToGlobal(list.visualItemRect(list.item(0)).center());
        std::printf("ready %d %d\n", centre.x(), centre.y());
        std::fflush(stdout);
    });
    QTimer::singleShot(120000, &app, &QApplication::quit);
    return app.exec();
}
