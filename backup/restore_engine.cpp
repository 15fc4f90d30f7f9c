/*
 * Restores a backup folder to the phone. RestoreRun reads the manifest, then walks the folder's
 * subfolders, sending media, Java slot files and custom tones each by its own rules and counting
 * them in the inherited tally. Each file ends in Settle, which counts it, reports it to the
 * observer and notes when the phone stopped answering; once that happens, the remaining folders
 * and files are skipped. Before a send, the local bytes are read and, when the manifest was read
 * whole, checked against its size and SHA-256. Files already on the phone are left alone unless
 * force is set, and a dry run settles files as WouldSend without sending them.
 */
#include <algorithm>
#include <cctype>
#include <set>

#include "backup/backup_engine.h"
#include "backup/engine_parts.h"
#include "backup/manifest.h"
#include "link/local_names.h"
#include "phone/custom_tones.h"
#include "phone/folders.h"
#include "phone/java_slots.h"
#include "platform/local_file.h"
#include "platform/named_mutex.h"

namespace backup {
namespace fs = std::filesystem;
namespace {

// The slot a backup's Java folder stands for: its first two characters as digits.
int SlotOfFolder(const fs::path& dir) {
    std::string name = dir.filename().string();
    if (name.size() < 2 || !std::isdigit(static_cast<unsigned char>(name[0])) ||
        !std::isdigit(static_cast<unsigned char>(name[1]))) {
        return -1;
    }
    // For example, "07 Game" gives 7; a number at or past kJavaSlotCount gives -1, as does a name
    // without two leading digits.
    int slot = (name[0] - '0') * 10 + (name[1] - '0');
    return slot < kJavaSlotCount ? slot : -1;
}

// Private RunState supplies the tally, GoOn, Problem and NoteStop; Restore builds one instance and
// calls Run once.
class RestoreRun : private RunState {
  public:
    RestoreRun(PhoneAccess phone, fs::path root, const RestoreOptions& options, Observer& observer)
        : RunState(observer), phone_(phone), root_(std::move(root)), options_(options) {}

    Tally Run() {
        std::error_code error;
        // When root is not a folder nothing else is tried, and the tally holds one failure.
        if (!fs::is_directory(root_, error)) {
            Problem(root_.string() + " is not a folder");
            return tally_;
        }
        ReadTheManifest();
        std::vector<fs::path> parts;
        // Loose files at the top are reported, the manifest excepted; subfolders come back in
        // parts, sorted.
        for (const fs::path& file : FilesIn(root_, &parts)) {
            if (file.filename() == kManifestName) continue;
            Problem(file.string() + ": not part of a backup; left alone");
        }
        for (const fs::path& part : parts) {
            // Checked between folders, so a phone that stopped answering ends the run.
            if (Stopped()) break;
            std::string name = part.filename().string();
            if (std::find(kMediaFolders.begin(), kMediaFolders.end(), name) !=
                kMediaFolders.end()) {
                RestoreMediaFolder(name, part);
            } else if (name == kJavaFolder) {
                RestoreJava(part);
            } else if (name == kCustomTones) {
                RestoreCustomTones(part);
            } else {
                Problem(part.string() + ": not part of a backup; left alone");
            }
        }
        return tally_;
    }

  private:
    // Every per-file outcome passes through here; any state other than Sent, AlreadyThere or
    // WouldSend counts as failed, and moved is nonzero only for a completed send.
    void Settle(const FileRef& file, State state, uint64_t moved = 0,
                LinkResult link = LinkResult::Ok, std::string why = "", bool note = false) {
        switch (state) {
            case State::Sent:
                ++tally_.sent;
                break;
            case State::AlreadyThere:
                ++tally_.alreadyThere;
                break;
            case State::WouldSend:
                ++tally_.wouldSend;
                break;
            default:
                ++tally_.failed;
                break;
        }
        tally_.bytes += moved;
        observer_.Settled({file, state, moved, link, std::move(why), note});
        // Called after the observer hears of the file, so the stop message follows the file it
        // ended on.
        NoteStop(link);
    }

    // A manifest that cannot be trusted is said once; the folder's layout alone then counts.
    void ReadTheManifest() {
        manifest_ = ReadManifest(root_);
        if (manifest_.status == ManifestRead::Status::Missing) {
            observer_.Note(root_.string() + " has no " + kManifestName +
                           "; restoring by the folder's layout without checking the files");
        } else if (manifest_.status == ManifestRead::Status::Unusable) {
            observer_.Note(manifest_.why +
                           "; restoring by the folder's layout without checking "
                           "the files");
        }
    }

    // Whether the local bytes are those the backup recorded; a file the manifest does not
    // know passes (it was put there by hand, as before manifests).
    bool MatchesManifest(const FileRef& file, const std::vector<uint8_t>& bytes) {
        // With force, or without a manifest that was read whole, every file passes.
        if (options_.force || manifest_.status != ManifestRead::Status::Read) return true;
        // Keyed by the path relative to root with '/' separators, as the backup recorded it.
        auto recorded = manifest_.byLocal.find(RelativeName(root_, file.local));
        if (recorded == manifest_.byLocal.end()) return true;
        // The size is compared first, so the hash is computed only when the sizes agree.
        if (recorded->second.size == bytes.size() && recorded->second.sha256 == Sha256Hex(bytes)) {
            return true;
        }
        Settle(file, State::Failed, 0, LinkResult::Ok,
               "differs from the backup (changed since it was made); not sent (--force sends "
               "it)");
        return false;
    }

    bool ReadForUpload(const FileRef& file, std::vector<uint8_t>* bytes) {
        platform::LocalRead read = platform::ReadLocalFile(file.local, kMaxPhoneFileSize);
        // An oversized file gets its own message naming the limit, apart from other read failures.
        if (read.failure == platform::ReadFailure::TooLarge) {
            Settle(file, State::Failed, 0, LinkResult::Ok,
                   file.local.string() + " is too large for the phone: at most " +
                       std::to_string(kMaxPhoneFileSize) + " bytes come back whole");
            return false;
        }
        if (!read.ok()) {
            Settle(file, State::Failed, 0, LinkResult::Ok,
                   platform::DescribeReadFailure(read, file.local.string()));
            return false;
        }
        *bytes = std::move(read.bytes);
        // When false comes back, the file has already been settled as Failed, so callers just skip
        // it.
        return MatchesManifest(file, *bytes);
    }

    // Sends the bytes (or, in a dry run, says it would). Returns how the link ended.
    LinkResult Send(const FileRef& file, const std::vector<uint8_t>& bytes) {
        // A dry run returns Ok, so callers treat the file as sent: RestoreFiles records it and
        // RestoreJava marks the slot installed.
        if (options_.dryRun) {
            Settle(file, State::WouldSend);
            return LinkResult::Ok;
        }
        observer_.Started(file);
        // PutFile takes the access lock itself and reports byte progress through the observer.
        LinkResult result = PutFile(phone_, file.folder, file.phoneName, bytes, observer_);
        if (result == LinkResult::Ok) {
            Settle(file, State::Sent, bytes.size());
        } else {
            // Why adds a hint for names the phone refuses; Settle then notes a stopped phone.
            Settle(file, State::Failed, 0, result, Why(result));
        }
        return result;
    }

    std::set<std::string> PhoneNames(const std::string& folder) {
        std::string problem;
        LinkResult result = LinkResult::Ok;
        std::vector<std::string> names = ListFolder(phone_, folder, &problem, &result);
        // A partial listing is reported, but its names are still used.
        if (!problem.empty()) Problem(problem);
        // Setting the flag directly makes the caller's Stopped() true, without the message
        // NoteStop would add.
        if (StoppedAnswering(result)) tally_.phoneStopped = true;
        return {names.begin(), names.end()};
    }

    // Sends the folder's files that the phone lacks (all with force); returns the phone names
    // sent.
    std::set<std::string> RestoreFiles(const std::string& folder, const std::string& prefix,
                                       const std::vector<fs::path>& files,
                                       const std::set<std::string>& onPhone) {
        std::set<std::string> sent;
        // Announced before the loop, so files passed over later are still part of the plan and are
        // marked PassedOver.
        observer_.Planned(files.size());
        for (const fs::path& local : files) {
            if (!GoOn()) return sent;
            // Local names escape bytes as %XX; a name that does not decode to Latin-1 cannot be
            // sent.
            std::optional<std::string> phone = PhoneNameFromLocal(local.filename().string());
            if (!phone) {
                Problem(local.string() +
                        ": no phone name is written so (only Latin-1, escapes as %XX); left "
                        "alone");
                observer_.PassedOver();
                continue;
            }
            // The prefix puts thumbnails under "Thumbnails/" on the phone, while sent keeps the
            // bare name.
            FileRef file{folder, prefix + *phone, local};
            // onPhone is compared with the prefixed name; thumbnails are given an empty set, so
            // they never count as already there.
            if (!options_.force && onPhone.count(file.phoneName)) {
                Settle(file, State::AlreadyThere, 0, LinkResult::Ok,
                       "already on the phone (--force overwrites)", true);
                continue;
            }
            std::vector<uint8_t> bytes;
            if (!ReadForUpload(file, &bytes)) continue;
            // Only a send that ended Ok (or a dry run) is recorded, which decides which thumbnails
            // follow.
            if (Send(file, bytes) == LinkResult::Ok) sent.insert(*phone);
        }
        return sent;
    }

    void RestoreMediaFolder(const std::string& folder, const fs::path& dir) {
        std::vector<fs::path> others;
        std::vector<fs::path> files = FilesIn(dir, &others);
        fs::path thumbnails;
        for (const fs::path& other : others) {
            // A Thumbnails subfolder counts only in folders that have thumbnails; any other entry
            // is reported.
            if (FolderHasThumbnails(folder) && other.filename() == kThumbnails) {
                thumbnails = other;
            } else {
                Problem(other.string() + ": not part of a backup; left alone");
            }
        }
        std::set<std::string> onPhone = PhoneNames(folder);
        // If the phone stopped answering during the listing, the folder ends before any send.
        if (Stopped()) return;
        std::set<std::string> sent = RestoreFiles(folder, "", files, onPhone);
        if (thumbnails.empty()) return;
        // A thumbnail goes back with its own file; the phone's names of thumbnails cannot be
        // listed.
        std::vector<fs::path> wanted;
        for (const fs::path& file : FilesIn(thumbnails, nullptr)) {
            std::optional<std::string> phone = PhoneNameFromLocal(file.filename().string());
            // A thumbnail's phone name minus its last four characters must be a name sent now; for
            // example, "pic1.jpg" plus any four characters follows "pic1.jpg". Names of four
            // characters or fewer never match.
            bool ofSent =
                phone && phone->size() > 4 && sent.count(phone->substr(0, phone->size() - 4));
            // With force, every thumbnail is sent whether or not its file went.
            if (options_.force || ofSent) wanted.push_back(file);
        }
        RestoreFiles(folder, std::string(kThumbnails) + "/", wanted, {});
    }

    // Whether the phone's slot holds exactly the backup's descriptor.
    bool SameDescriptor(int slot, const fs::path& dir) {
        std::string descriptor = SlotFileName(slot, ".jad");
        platform::LocalRead local = platform::ReadLocalFile(dir / descriptor, kMaxPhoneFileSize);
        // A local descriptor that cannot be read counts as different.
        if (!local.ok()) return false;
        FileDownload onPhone = GetFile(phone_, kJavaFolder, descriptor, nullptr);
        // Exact byte equality is required; the download passes no observer, so it reports no
        // progress.
        return onPhone.result == LinkResult::Ok && onPhone.bytes == local.bytes;
    }

    void RestoreJava(const fs::path& dir) {
        std::vector<fs::path> slots;
        // Files directly in the Java folder are not slot folders, so they are reported.
        for (const fs::path& file : FilesIn(dir, &slots)) {
            Problem(file.string() + ": not part of a backup; left alone");
        }
        std::set<std::string> onPhone = PhoneNames(kJavaFolder);
        bool installed = false;
        for (const fs::path& slotDir : slots) {
            if (Stopped()) break;
            int slot = SlotOfFolder(slotDir);
            if (slot < 0) {
                Problem(slotDir.string() + ": not a Java slot of a backup; left alone");
                continue;
            }
            std::string descriptor = SlotFileName(slot, ".jad");
            FileRef slotRef{kJavaFolder, descriptor, slotDir};
            // Without force, an occupied slot is never overwritten, whether its descriptor matches
            // or not.
            if (!options_.force && onPhone.count(descriptor)) {
                if (SameDescriptor(slot, slotDir)) {
                    Settle(slotRef, State::AlreadyThere, 0, LinkResult::Ok, "already on the phone");
                } else {
                    Settle(slotRef, State::Failed, 0, LinkResult::Ok,
                           "slot " + SlotFileName(slot, "") +
                               " holds another application on the phone; not restored "
                               "(--force overwrites it)");
                }
                continue;
            }
            std::vector<fs::path> files = FilesIn(slotDir, nullptr);
            // The plan covers every file of the slot, including those that are later passed over.
            observer_.Planned(files.size());
            // The archive first and the descriptor after it, as an install sends them.
            std::stable_partition(files.begin(), files.end(),
                                  [](const fs::path& f) { return f.extension() == ".jar"; });
            // The partition keeps sorted order within each group, so several .jar files still go
            // in name order.
            for (const fs::path& local : files) {
                if (!GoOn()) break;
                FileRef file{kJavaFolder, "", local};
                // SlotPhoneName gives the slot's phone name for the local file name; false means
                // the file does not belong to a slot.
                if (!SlotPhoneName(slot, local.filename().string(), &file.phoneName)) {
                    Problem(local.string() + ": not a slot file; left alone");
                    observer_.PassedOver();
                    continue;
                }
                std::vector<uint8_t> bytes;
                if (!ReadForUpload(file, &bytes)) continue;
                // Send comes first so that || cannot skip it; one Ok send in any slot marks the
                // folder as installed.
                installed = Send(file, bytes) == LinkResult::Ok || installed;
            }
        }
        if (installed && !options_.dryRun) {
            // The index reset is a separate link call, so it takes the lock here; a dry run sent
            // nothing and resets nothing.
            AccessLock held(phone_);
            ResetJavaIndex(phone_.link);
        }
    }

    void RestoreCustomTones(const fs::path& dir) {
        std::vector<fs::path> others;
        for (const fs::path& local : FilesIn(dir, &others)) {
            if (!GoOn()) break;
            // A negative row means the name is not in CustomToneTable.
            int row = CustomToneRowByName(local.filename().c_str());
            if (row < 0) {
                Problem(local.string() + ": not a custom tone; left alone");
                continue;
            }
            const CustomTone& tone = CustomToneTable()[row];
            FileRef file{kCustomToneFolder, tone.phonePath, local};
            // Each tone is planned as it is met, not announced up front as the media files are.
            observer_.Planned(1);
            std::vector<uint8_t> bytes;
            // The file is read before the phone is asked, so a manifest mismatch settles the tone
            // without a download.
            if (!ReadForUpload(file, &bytes)) continue;
            if (!options_.force) {
                FileDownload onPhone = GetFile(phone_, kCustomToneFolder, tone.phonePath, nullptr);
                // Any successful download means the tone is taken: the same bytes settle without
                // the note flag, and different bytes settle with it set.
                if (onPhone.result == LinkResult::Ok) {
                    bool same = onPhone.bytes == bytes;
                    Settle(file, State::AlreadyThere, 0, LinkResult::Ok,
                           same ? "already on the phone"
                                : "another tone is on the phone (--force replaces it)",
                           !same);
                    continue;
                }
            }
            // When force is set, or the download failed (no tone there), the tone is sent; Send
            // settles the result.
            Send(file, bytes);
        }
        // Subfolders of the tones folder are reported after the tones themselves.
        for (const fs::path& other : others) {
            Problem(other.string() + ": not part of a backup; left alone");
        }
    }

    PhoneAccess phone_;
    fs::path root_;
    // Held by reference, so the options must outlive the run, as they do within Restore.
    const RestoreOptions& options_;
    // Its status stays Missing until ReadTheManifest fills it at the start of Run.
    ManifestRead manifest_;
};

}  // namespace

Tally Restore(PhoneAccess phone, const fs::path& root, const RestoreOptions& options,
              Observer& observer) {
    // The run is a temporary that lives only for the Run call; the tally is returned by value.
    return RestoreRun(phone, root, options, observer).Run();
}

}  // namespace backup
