// The view the file list shows. The first four are also the phone folders of the same name.
#pragma once

#include "phone/custom_tones.h"
#include "phone/folders.h"

enum Category { None = -1, Audios = 0, Images = 1, Videos = 2, Java = 3, Custom = 4 };

// The phone folder of a view, or null for Custom and None.
inline const char* FolderOfCategory(int category) {
    bool folderView = category >= Audios && category <= Java;
    return folderView ? kPhoneFolders[category] : nullptr;
}

// The folder a view's requests name: the custom tones' own for Custom, or null for None.
inline const char* RequestFolderOfCategory(int category) {
    return category == Custom ? kCustomToneFolder : FolderOfCategory(category);
}
