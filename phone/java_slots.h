// The Java application slots: the phone keeps each application in a numbered slot of its "Java"
// folder ("%02d.jar", "%02d.jad", "%02d.mnf") beside the two index files "contentInfo" and
// "pushlist", which are deleted after every install and every removal so the phone rebuilds them.
//
// No widgets here: the window and zorvak-cli share this code. The pure functions may be called
// from any thread. The functions that talk to the phone run on the caller's thread while
// connected; the window's callers hold "LG" around them, zorvak-cli (the only user of its link)
// holds nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/link_types.h"
#include "phone/folders.h"
#include "phone/java_descriptor.h"

class PhoneLink;

constexpr int kJavaSlotCount = 64;    // slots 0 to 63; also the rows of the slot table
constexpr int kJavaNameRowSize = 64;  // a display name with its terminating zero
// A manifest larger than this is refused rather than read into memory; real ones are a few
// kilobytes, and the size comes from the archive, which anybody can write.
constexpr size_t kMaxManifestSize = 1 << 20;
// The longest extension a slot file keeps: two digits and the extension fit 31 characters.
constexpr size_t kMaxSlotExtension = 29;

// ---- The slot table (m_javaNames / m_javaSlots of the file list) ----

// The lowest slot number, from 0, that none of the first m entries of javaSlots holds, found by
// passes over the entries: the candidate moves past every entry equal to it until one pass
// meets none. m <= 0 gives 0. Entries outside 0..63 never block a slot.
int FindFreeJavaSlot(const int* javaSlots, int m);

// The slot of the first of the first rows entries whose name equals name exactly (with case),
// or -1 when none does. rows is capped at kJavaSlotCount.
int FindJavaSlotByName(const char (*javaNames)[kJavaNameRowSize], const int* javaSlots,
                       const char* name, int rows = kJavaSlotCount);

// The slot a descriptor's file name stands for: "NN.jad" with two decimal digits gives NN;
// anything else gives -1. The Java view shows an application whose descriptor the phone did
// not deliver under exactly such a name, and it has no row in the slot table.
int JavaSlotFromDescriptorName(std::string_view text);

// The slot of Java view item `item` with text itemText: the slot its name gives when it is
// "NN.jad" (an item without a table row), else javaSlots[item]. -1 when neither gives a slot in
// 0..63 (an item past the table, or a row whose descriptor name did not start with a number).
int JavaSlotOfItem(const int* javaSlots, int item, std::string_view itemText);

// The slots in use for a free-slot search: one entry per item of the Java view (itemTexts in
// item order), each JavaSlotOfItem, so an item without a table row counts by its own name and
// stale rows past the written ones are never read. Feed the result to FindFreeJavaSlot.
std::vector<int> UsedJavaSlots(const int* javaSlots, const std::vector<std::string>& itemTexts);

// The slots a listing of the Java folder shows in use, ascending, each once: every name made of
// two decimal digits, a dot and anything after it ("07.jar", "07.jad", "07.mnf"), so that an
// application counts whatever the Java view has shown of it so far, and a slot keeping only
// a .jar or a .mnf is never taken for free. Feed the result to FindFreeJavaSlot.
std::vector<int> UsedJavaSlotsFromListing(const std::vector<std::string>& names);

// The lowest slot that a listing of the Java folder leaves free (kJavaSlotCount when every
// slot is taken): how the window, zorvak-cli and zorvak-mount choose where to install.
int FreeJavaSlotInListing(const std::vector<std::string>& names);

// ---- Naming the files of an install ----

// "%02d" + suffix, such as "07.jar".
std::string SlotFileName(int slot, std::string_view suffix);

// The extension of a dropped file: its full path from the last dot on, dot included (a dot in
// a folder name counts when the file name has none), with ".mf" in any case replaced by ".mnf".
// False when the path has no dot or the extension is longer than kMaxSlotExtension: such a
// file is not installed.
bool SlotExtension(std::string_view path, std::string* extension);

// The phone name of a dropped file installed in slot: "%02d" + SlotExtension, the extension
// keeping its case (Game.JAR in slot 5 gives 05.JAR). False as SlotExtension.
bool SlotPhoneName(int slot, std::string_view path, std::string* phoneName);

// What an install has brought along so far; decides what is made from the JAR's manifest.
class JavaInstallSeen {
  public:
    // Notes one installed file by its slot extension (as SlotExtension gives it), compared
    // without case: ".mnf" means a manifest was given, ".jar" remembers path as the JAR (a
    // later one replaces it), ".jad" means a descriptor was given.
    void Note(std::string_view extension, const std::string& path);

    bool manifestGiven() const { return manifestGiven_; }
    bool descriptorGiven() const { return descriptorGiven_; }
    const std::string& jarPath() const { return jarPath_; }  // "" when no JAR was seen
    // Whether anything is to be made from the JAR's manifest.
    bool NeedsManifest() const { return !manifestGiven_ || !descriptorGiven_; }
    // The slot files to make from the manifest, in upload order: "%02d.mnf" unless a manifest
    // was given, then "%02d.jad" unless a descriptor was given.
    std::vector<std::string> DerivedFiles(int slot) const;

  private:
    bool manifestGiven_ = false;
    bool descriptorGiven_ = false;
    std::string jarPath_;
};

// Reads "META-INF/MANIFEST.MF" (found without regard to case) out of the JAR at jarPath into
// *manifest. False, with *manifest empty, when the archive cannot be opened, has no such entry,
// the entry cannot be opened or read, fails its checksum, or declares more than
// kMaxManifestSize bytes. A read that stops short of the declared size keeps only the bytes
// actually read.
bool ReadJarManifest(const std::string& jarPath, std::vector<uint8_t>* manifest);

// ---- Checking an install before it is sent ----

// Whether path is installed as the slot's JAR: its extension is ".jar" in any case.
bool IsJarPath(std::string_view path);

// The first of paths installed as a JAR (IsJarPath) whose first bytes are no ZIP archive
// (phone/file_types.h), or "" when there is none. A file that cannot be read is left to the
// install's own reading.
std::string FirstJarNotAnArchive(const std::vector<std::string>& paths);

// The application an install of paths puts on the phone: named by the first descriptor given
// (".jad", any case), else by the manifest of the JAR the install keeps (the last one given,
// as JavaInstallSeen notes it). nullopt when neither names both its name and version.
std::optional<JavaAppId> JavaAppIdOfInstall(const std::vector<std::string>& paths);

// ---- Phone operations in the "Java" folder ----

// The files removed for a slot, in order: "%02d.jar", "%02d.jad", "%02d.mnf".
std::vector<std::string> JavaSlotFiles(int slot);
// The index files deleted after every install and removal, in order.
std::vector<std::string> JavaIndexFiles();

// Deletes "contentInfo" then "pushlist" from "Java" over link. Returns how many the phone
// confirmed; a missing index file is normal and not a failure. Ends at the first request left
// unanswered, setting *stopped (when given).
int ResetJavaIndex(PhoneLink& link, bool* stopped = nullptr);

// An application a listing of the "Java" folder holds, named from its descriptor.
struct InstalledJavaApp {
    int slot = -1;
    std::string descriptor;  // "NN.jad"
    std::string name;        // from the descriptor, or the descriptor's own name
    // How reading the descriptor ended: Ok when name came from it. A descriptor not asked
    // for because the phone had stopped answering carries the result that stopped it.
    LinkResult read = LinkResult::Ok;
    bool asked = true;
};

// The applications whose descriptors the Java folder's names hold, in the listing's order,
// named from their descriptors (an unreadable one under its own name, as the window shows it),
// each fetched by getDescriptor; every one of them is returned. One descriptor left unanswered
// does not end the reading: the link waits out a late reply before its next request, so the
// next descriptor gets its own answer. Two in a row do: the phone is taken for gone and the
// rest are not asked.
std::vector<InstalledJavaApp> ReadInstalledJavaApps(
    const std::vector<std::string>& javaNames,
    const std::function<FileDownload(const std::string& descriptor)>& getDescriptor);

// Where an application is installed already, and how the search ended.
struct InstalledCopy {
    int slot = -1;  // -1: nowhere
    // Ok, or the NoReply or BrokenOff that ended the search: then slot says nothing.
    LinkResult result = LinkResult::Ok;
};

// Reads the descriptors ("NN.jad") among names, a listing of the "Java" folder, leaving out
// exceptSlot's (the slot an install overwrites), and returns the first slot whose descriptor
// names app in the same version (JavaAppIdOf). A descriptor the phone refuses or does not
// have is passed over; the first left unanswered ends the search.
InstalledCopy FindInstalledCopy(PhoneLink& link, const std::vector<std::string>& names,
                                const JavaAppId& app, int exceptSlot);

// The deletion set of a slot: its three files (JavaSlotFiles), then the index reset. Returns
// how many of the three slot files the phone confirmed (0: nothing of the slot was there).
// Ends at the first request left unanswered, setting *stopped (when given).
int DeleteJavaSlot(PhoneLink& link, int slot, bool* stopped = nullptr);
