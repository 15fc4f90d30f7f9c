// The Delete key of the file list: deletes the selected files, or the selected Java
// applications with their slot files and the index files, after a confirmation, and shows the
// view again as the phone now holds it.
#include <QKeyEvent>
#include <QMessageBox>

#include "link/phone_link.h"
#include "lists/file_list.h"
#include "phone/java_slots.h"
#include "platform/named_mutex.h"
#include "session/phone_session.h"

namespace {

constexpr const char* kCaption = "Delete Confirmation";
constexpr const char* kFilesQuestion = "Are you sure you want to delete the selected items?";
constexpr const char* kJavaQuestion =
    "Are you sure you want to delete the selected items?\n"
    "It is recommended that Java Applications be deleted using your phone rather than Zorvak.\n"
    "Zorvak should only be used to delete applications if you phone can not.";

bool Confirmed(QWidget* owner, const char* question) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kCaption),
                    QString::fromLatin1(question), QMessageBox::Ok | QMessageBox::Cancel, owner);
    return box.exec() == QMessageBox::Ok;
}

}  // namespace

bool CFileListCtrl::DeleteItemsOnPhone(const char* folder, const std::vector<QByteArray>& names,
                                       const std::vector<int>& javaSlots) {
    PhoneLink& link = m_session->Link();
    for (const QByteArray& name : names) {
        if (StoppedAnswering(link.Delete(folder, std::string_view(name.data(), name.size())))) {
            return true;
        }
    }
    for (int slot : javaSlots) {
        bool stopped = false;
        DeleteJavaSlot(link, slot, &stopped);
        if (stopped) return true;
    }
    return false;
}

void CFileListCtrl::OnKeyDown(int key) {
    const int category = GetCategory();
    const char* folder = FolderOfCategory(category);
    if (key != Qt::Key_Delete || folder == nullptr) {
        DefaultKeyDown();
        return;
    }
    int cursor = FirstSelected();
    if (cursor != 0 && !Confirmed(this, category == Java ? kJavaQuestion : kFilesQuestion)) {
        return;
    }
    StopLoaders();
    std::vector<QByteArray> names;
    std::vector<int> javaSlots;
    while (cursor != 0) {
        int item = NextSelected(cursor);
        QByteArray text = ItemText(item);
        if (category != Java) {
            // A later file of the same name must not show this one's thumbnail.
            m_session->Thumbnails().Forget(folder, text);
            names.push_back(text);
            continue;
        }
        // An application shown under its descriptor's name has no table row; that name gives
        // its slot. One whose slot is not known is left alone rather than guessed.
        int slot = JavaSlotOfItem(item);
        if (slot >= 0) javaSlots.push_back(slot);
    }
    bool stopped = AskPhone([&] {
        platform::NamedLock lg(m_session->LockLG());
        return DeleteItemsOnPhone(folder, names, javaSlots);
    });
    if (stopped) {
        // The rest was not asked for; the window lets the phone go.
        ReportPhoneStopped();
        return;
    }
    ShowCategory(category);
}
