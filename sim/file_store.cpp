/*
 * Maps folder and name strings to paths under root_ so that files can be read, listed, written and
 * removed there. Resolve is the gate each FileStore member passes: it folds the strings lexically,
 * refuses to climb above the root and refuses any path that crosses a symbolic link. The callers
 * then check the file type. Writes land in a partial file that is renamed into place, and List
 * hides partial files. PopulateSample fills a target from a sample tree and adds numbered copies
 * of its pictures.
 */
#include "sim/file_store.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace sim {

std::optional<fs::path> FileStore::Resolve(const std::string& folder,
                                           const std::string& name) const {
    // Normalise lexically, refusing to climb above the root at any point.
    std::vector<std::string> parts;
    // Splits text at '/' and folds each part into parts, returning false when '..' would pop past
    // the root. Folder "Images" with name "../x" leaves [x]; folder "" with name ".." fails.
    auto take = [&parts](const std::string& text) {
        size_t start = 0;
        while (start <= text.size()) {
            size_t slash = text.find('/', start);
            if (slash == std::string::npos) slash = text.size();
            std::string part = text.substr(start, slash - start);
            start = slash + 1;
            if (part.empty() || part == ".") continue;
            if (part == "..") {
                if (parts.empty()) return false;
                parts.pop_back();
            } else {
                parts.push_back(part);
            }
        }
        return true;
    };
    if (name.empty() || name.find('\0') != std::string::npos) return std::nullopt;
    // A path that folds to no part at all would be the root itself, which is refused.
    if (!take(folder) || !take(name) || parts.empty()) return std::nullopt;

    fs::path path = root_;
    for (const auto& part : parts) {
        path /= part;
        std::error_code error;
        // Every prefix is checked, not only the last, so a link at any level is refused. A part
        // that does not exist yet passes, which lets WritablePath name a new file.
        if (fs::is_symlink(fs::symlink_status(path, error))) return std::nullopt;
    }
    return path;
}

std::vector<std::string> FileStore::List(const std::string& folder) const {
    std::vector<std::string> names;
    // The name "." adds no part, so this resolves the folder alone.
    auto path = Resolve(folder, ".");
    if (!path) return names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(*path, error)) {
        std::string name = entry.path().filename().string();
        // Only plain files count; names beginning ".partial-" are writes still in progress.
        if (entry.is_regular_file(error) && !entry.is_symlink(error) &&
            name.rfind(".partial-", 0) != 0) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::vector<uint8_t>> FileStore::Read(const std::string& folder,
                                                    const std::string& name) const {
    auto path = Resolve(folder, name);
    std::error_code error;
    if (!path || !fs::is_regular_file(fs::symlink_status(*path, error))) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    // The buffer is sized from file_size, and a read that returns fewer bytes yields nothing
    // rather than a short file.
    std::vector<uint8_t> data(fs::file_size(*path, error));
    if (error) return std::nullopt;
    in.read(reinterpret_cast<char*>(data.data()), static_cast<long>(data.size()));
    if (static_cast<size_t>(in.gcount()) != data.size()) return std::nullopt;
    return data;
}

std::optional<fs::path> FileStore::WritablePath(const std::string& folder,
                                                const std::string& name) const {
    auto path = Resolve(folder, name);
    std::error_code error;
    // The parent must be a real folder, not a link to one, because the file will be created in it.
    if (!path || !fs::is_directory(fs::symlink_status(path->parent_path(), error))) {
        return std::nullopt;
    }
    auto status = fs::symlink_status(*path, error);
    // An existing entry may be replaced only when it is a regular file; a folder or link under
    // that name is refused.
    if (fs::exists(status) && !fs::is_regular_file(status)) return std::nullopt;
    return path;
}

bool FileStore::Write(const std::string& folder, const std::string& name,
                      const std::vector<uint8_t>& data) const {
    auto path = WritablePath(folder, name);
    std::error_code error;
    if (!path) return false;
    // Write beside it and rename, so a reader never sees half a file.
    fs::path partial = path->parent_path() / (".partial-" + path->filename().string());
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<long>(data.size()));
        if (!out) {
            fs::remove(partial, error);
            return false;
        }
    }
    fs::rename(partial, *path, error);
    // The rename decides the result, so data written out whose rename fails still returns false.
    return !error;
}

bool FileStore::Remove(const std::string& folder, const std::string& name) const {
    auto path = Resolve(folder, name);
    std::error_code error;
    if (!path || !fs::is_regular_file(fs::symlink_status(*path, error))) return false;
    return fs::remove(*path, error);
}

bool PopulateSample(const fs::path& sampleDir, const fs::path& target, int extraPictures) {
    std::error_code error;
    fs::copy(sampleDir, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
             error);
    if (error) return false;
    std::vector<fs::path> pictures;
    for (const auto& entry : fs::directory_iterator(target / "Images", error)) {
        if (entry.is_regular_file()) pictures.push_back(entry.path());
    }
    std::sort(pictures.begin(), pictures.end());
    // With no picture to copy from, only a request for no extras succeeds.
    if (pictures.empty()) return extraPictures <= 0;
    for (int i = 0; i < extraPictures; ++i) {
        // Copies cycle through the sorted pictures: with 3 pictures and 5 extras, Picture 004.jpg
        // and Picture 005.jpg copy the first and second.
        const fs::path& source = pictures[static_cast<size_t>(i) % pictures.size()];
        char name[32];
        std::snprintf(name, sizeof name, "Picture %03d.jpg", i + 1);
        fs::copy_file(source, target / "Images" / name, fs::copy_options::overwrite_existing,
                      error);
        if (error) return false;
        // A source's thumbnail sits in Images/Thumbnails under its file name plus ".jpg", and the
        // copy is named the same way, so "Picture 001.jpg" gets "Picture 001.jpg.jpg".
        fs::path thumb = target / "Images" / "Thumbnails" / (source.filename().string() + ".jpg");
        fs::copy_file(thumb, target / "Images" / "Thumbnails" / (std::string(name) + ".jpg"),
                      fs::copy_options::overwrite_existing, error);
        if (error) return false;
    }
    return true;
}

}  // namespace sim
