// The phone's files: a directory tree whose top-level folders are the phone's folders
// ("Audios", "Images", "Videos", "Java", and the custom-tone folders beside "Audios").
// Requests name a file by folder and name; a name may hold '/' and "../" (the custom tones
// are named relative to "Audios"), but nothing a request names ever resolves outside the
// store's root.
//
// Thread safety: one thread (the phone's) uses a store.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class FileStore {
  public:
    explicit FileStore(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }

    // The path that folder + "/" + name names inside the root, or empty when it would leave
    // the root, passes through a symbolic link, or is empty.
    std::optional<std::filesystem::path> Resolve(const std::string& folder,
                                                 const std::string& name) const;

    // The names of the regular files directly in folder, sorted; empty when there is none.
    // Files still being written (see BlockWriter) are left out.
    std::vector<std::string> List(const std::string& folder) const;

    // The file's bytes, or empty when it does not exist or is not a regular file.
    std::optional<std::vector<uint8_t>> Read(const std::string& folder,
                                             const std::string& name) const;

    // Where a file of that name may be written: inside the root, in a folder that exists, and
    // not over anything but a regular file. Empty otherwise.
    std::optional<std::filesystem::path> WritablePath(const std::string& folder,
                                                      const std::string& name) const;

    // Replaces the file with data; its folder must exist already. False on failure.
    bool Write(const std::string& folder, const std::string& name,
               const std::vector<uint8_t>& data) const;

    // False when there is no such file.
    bool Remove(const std::string& folder, const std::string& name) const;

  private:
    std::filesystem::path root_;
};

// Copies the sample phone from sampleDir into target (which must exist) and adds extra
// pictures named "Picture NNN.jpg" with thumbnails, copied round-robin from the sample's.
// False on failure.
bool PopulateSample(const std::filesystem::path& sampleDir, const std::filesystem::path& target,
                    int extraPictures);

}  // namespace sim
