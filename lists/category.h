// The view the file list shows. The first four are also the phone folders of the same name.
#pragma once

enum Category { None = -1, Audios = 0, Images = 1, Videos = 2, Java = 3, Custom = 4 };

// The phone folder of a view, or null for Custom and None.
inline const char* FolderOfCategory(int category) {
    switch (category) {
        case Audios:
            return "Audios";
        case Images:
            return "Images";
        case Videos:
            return "Videos";
        case Java:
            return "Java";
        default:
            return nullptr;
    }
}
