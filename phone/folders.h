// The phone's folders: the four its file service names, in the order the window shows them.
//
// Constant data; any thread.
#pragma once

#include <array>
#include <string_view>

constexpr const char* kAudiosFolder = "Audios";
constexpr const char* kImagesFolder = "Images";
constexpr const char* kVideosFolder = "Videos";
constexpr const char* kJavaFolder = "Java";

constexpr std::array<const char*, 4> kPhoneFolders = {kAudiosFolder, kImagesFolder, kVideosFolder,
                                                      kJavaFolder};

// Images and Videos keep a "Thumbnails" folder of their own beside their files.
inline bool FolderHasThumbnails(std::string_view folder) {
    return folder == kImagesFolder || folder == kVideosFolder;
}
