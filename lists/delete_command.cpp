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

constexpr const char* kCaption = QT_TRANSLATE_NOOP("CFileListCtrl", "Delete Confirmation");
constexpr const char* kFilesQuestion =
    QT_TRANSLATE_NOOP("CFileListCtrl", "Are you sure you want to delete the selected items?");
constexpr const char* kJavaQuestion = QT_TRANSLATE_NOOP(
    "CFileListCtrl",
    "Are you sure you want to delete the selected items?\n"
    "It is recommended that Java Applications be deleted using your phone rather than Zorvak.\n"
    "Zorvak should only be used to delete applications if you phone can not.");
// How many names the question lists before saying how many more there are.
constexpr int kNamesListed = 5;

// The names under the question, one a line: the first few, then "and N more".
QString NamesToDelete(const QStringList& names) {
    QString text = names.mid(0, kNamesListed).join(u'\n');
    if (names.size() > kNamesListed) {
        text += u'\n' + CFileListCtrl::tr("and %n more",
                                          "after the first names of the files to "
                                          "delete",
                                          static_cast<int>(names.size()) - kNamesListed);
    }
    return text;
}

// A slip of the Return key must not delete: the button that keeps the files is the default.
bool Confirmed(QWidget* owner, const char* question, const QStringList& names) {
    QMessageBox box(QMessageBox::NoIcon, CFileListCtrl::tr(kCaption), CFileListCtrl::tr(question),
                    QMessageBox::Ok | QMessageBox::Cancel, owner);
    box.setInformativeText(NamesToDelete(names));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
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
    QStringList shownNames;
    for (int at = cursor; at != 0;) shownNames << item(NextSelected(at))->text();
    if (cursor != 0 &&
        !Confirmed(this, category == Java ? kJavaQuestion : kFilesQuestion, shownNames)) {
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
