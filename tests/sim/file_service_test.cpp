// The link's file service against the simulator: listings, downloads, uploads and deletions,
// byte for byte, and what a phone that stops answering does to them.

#include "link/file_service.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "link/default_link_functions.h"
#include "sim_fixture.h"
#include "test_data.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Reads the whole file as raw bytes; a file that cannot be opened reads as an empty vector, so a
// comparison against expected data fails instead of throwing.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes the bytes verbatim, creating or truncating the file; empty data leaves an empty file, as
// the empty-download test needs.
void WriteFile(const fs::path& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<long>(data.size()));
}

// Splits a colon-joined listing into names, and empty text gives no entries rather than one empty
// name. For "a:b" the first pass finds the colon at 1 and takes "a"; the second finds none, so
// substr takes "b" to the end and the loop returns.
std::vector<std::string> Entries(const char* listing) {
    std::vector<std::string> entries;
    std::string text = listing;
    if (text.empty()) return entries;
    size_t start = 0;
    for (;;) {
        size_t colon = text.find(':', start);
        entries.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos) return entries;
        start = colon + 1;
    }
}

// Gathers the names of regular files only, so subfolders such as Thumbnails are left out, and
// sorts them by byte value; listings are compared against this order.
std::vector<std::string> SortedFilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A list or page request as logged: service 0x20, command 0x83.
bool IsListRequest(const std::string& hex) {
    // Offsets count hex characters, two per byte, so 18 is the tenth byte; the length test keeps
    // both comparisons inside the string.
    return hex.size() > 22 && hex.compare(0, 4, "8300") == 0 && hex.compare(18, 4, "2083") == 0;
}

// One download's outcome: returned tells a null buffer apart from an empty one, since an empty
// file still reports Complete with no buffer.
struct Download {
    Bytes data;
    // PhoneGetFile fills this in even when no buffer comes back: 0 for an empty file, 0xFFFFFFFF
    // for one that is not found.
    uint32_t size = 0;
    bool returned = false;
    TransferReport report;
};

// Copies size bytes out of the returned buffer and releases it with std::free, so the buffer
// PhoneGetFile hands back is owned and freed here; on a null buffer only the size and report are
// kept.
Download Get(const char* file, const char* folder) {
    Download d;
    uint8_t* buffer = PhoneGetFile(file, folder, &d.size, &d.report);
    if (buffer) {
        d.returned = true;
        d.data.assign(buffer, buffer + d.size);
        std::free(buffer);
    }
    return d;
}

// A test whose phone serves a copy of the sample kept in a folder the test can look into.
class FileServiceTest : public SimTest {
  protected:
    // Copies the sample into the temporary store before the simulator starts, and puts --store
    // first so any extra arguments follow it.
    void StartWithStore(std::vector<std::string> args = {}) {
        fs::copy(ZORVAK_SAMPLE_DIR, store.path(), fs::copy_options::recursive);
        args.insert(args.begin(), {"--store", store.path().string()});
        StartAndConnect(args);
    }
    void ExpectNoComplaints() {
        auto complaints = sim.Complaints();
        EXPECT_TRUE(complaints.empty()) << complaints.front();
    }
    // Root folder the simulated phone serves; tests read and write it directly to check what the
    // phone holds.
    TempDir store;
};

// ---- round trips ----

struct RoundTrip {
    size_t size;
    const char* name;  // its length moves the block size (4096 - (6 + length) mod 4)
};

class RoundTripTest : public FileServiceTest, public ::testing::WithParamInterface<RoundTrip> {};

// Names each case by size and name length, so {955, "a.bin"} becomes Size955Name5 and the
// 107-character name gives Size10000Name107.
std::string RoundTripName(const ::testing::TestParamInfo<RoundTrip>& info) {
    return "Size" + std::to_string(info.param.size) + "Name" +
           std::to_string(std::strlen(info.param.name));
}

TEST_P(RoundTripTest, PutThenGetGivesTheSameBytes) {
    StartWithStore();
    const RoundTrip& trip = GetParam();
    // The size doubles as the second argument, so each size gets its own data.
    Bytes data = HeavyInEscapes(trip.size, static_cast<unsigned>(trip.size));
    TransferReport put;
    EXPECT_EQ(
        PhonePutFile(trip.name, "Audios", static_cast<uint32_t>(data.size()), data.data(), &put),
        1);
    EXPECT_EQ(put.outcome, TransferOutcome::Complete);
    EXPECT_EQ(put.bytes, data.size());
    // The stored copy is checked before downloading, so a fault in the upload is told apart from
    // one in the download.
    EXPECT_EQ(ReadFile(store.path() / "Audios" / trip.name), data);

    Download got = Get(trip.name, "Audios");
    EXPECT_EQ(got.report.outcome, TransferOutcome::Complete);
    ASSERT_TRUE(got.returned);
    EXPECT_EQ(got.size, data.size());
    // EXPECT_TRUE reports only that the vectors differ, where EXPECT_EQ would print both,
    // megabytes of them at the largest size.
    EXPECT_TRUE(got.data == data);
    ExpectNoComplaints();
}

// Block sizes by the formula beside the name field: "Tone.bin" has 8 characters, (6 + 8) mod 4 =
// 2, so 4094; "a.bin" gives 4093, "ab.bin" 4096 and "abc.bin" 4095.
INSTANTIATE_TEST_SUITE_P(
    Sizes, RoundTripTest,
    ::testing::Values(
        RoundTrip{1, "Tone.bin"}, RoundTrip{2, "a.bin"},
        RoundTrip{125, "Tone.bin"},  // the size itself holds a 0x7D
        RoundTrip{255, "ab.bin"}, RoundTrip{915, "Tone.bin"}, RoundTrip{916, "Tone.bin"},
        RoundTrip{917, "abc.bin"}, RoundTrip{918, "Tone.bin"}, RoundTrip{955, "a.bin"},
        RoundTrip{956, "Tone.bin"}, RoundTrip{1910, "ab.bin"}, RoundTrip{4055, "Tone.bin"},
        RoundTrip{4056, "Tone.bin"}, RoundTrip{4057, "Tone.bin"}, RoundTrip{4058, "abc.bin"},
        RoundTrip{4071, "a.bin"}, RoundTrip{4072, "ab.bin"}, RoundTrip{4073, "abc.bin"},
        RoundTrip{8112, "Tone.bin"}, RoundTrip{10000, "Tone.bin"}, RoundTrip{65536, "abc.bin"},
        RoundTrip{3 * 1024 * 1024, "Tone.bin"}),
    RoundTripName);

// Names whose length makes a frame length byte a reserved value, which then goes out escaped:
// 107 and 108 characters in the download request (0x7D, 0x7E), 95 and 96 in the
// acknowledgement, with "Audios".
const std::string kNameForRequest7D = std::string(103, 'r') + ".bin";
const std::string kNameForRequest7E = std::string(104, 'r') + ".bin";
const std::string kNameForAck7D = std::string(91, 'a') + ".bin";
const std::string kNameForAck7E = std::string(92, 'a') + ".bin";
// Each case puts 10000 bytes, so only the name length changes between them.
INSTANTIATE_TEST_SUITE_P(ReservedFrameLengths, RoundTripTest,
                         ::testing::Values(RoundTrip{10000, kNameForRequest7D.c_str()},
                                           RoundTrip{10000, kNameForRequest7E.c_str()},
                                           RoundTrip{10000, kNameForAck7D.c_str()},
                                           RoundTrip{10000, kNameForAck7E.c_str()}),
                         RoundTripName);

// Sizes with two of their bytes escaped (0x7D7D, 0xFFFF) move the data of the first download
// reply by two bytes; reading it at fixed offsets would shift the whole file by one byte.
INSTANTIATE_TEST_SUITE_P(SizesWithTwoEscapedBytes, RoundTripTest,
                         ::testing::Values(RoundTrip{32125, "a.bin"}, RoundTrip{65535, "ab.bin"}),
                         RoundTripName);

// The empty file is made at the store root and moved into Audios once the copy has created that
// folder. The store is set up by hand because StartWithStore would start the simulator at once.
TEST_F(FileServiceTest, AnEmptyFileOnThePhoneDownloadsAsEmpty) {
    WriteFile(store.path() / "empty.mid", {});
    fs::copy(ZORVAK_SAMPLE_DIR, store.path(), fs::copy_options::recursive);
    fs::rename(store.path() / "empty.mid", store.path() / "Audios" / "empty.mid");
    StartAndConnect({"--store", store.path().string()});
    Download got = Get("empty.mid", "Audios");
    // No buffer and size 0 still count as Complete, so returned being false is not a failure here.
    EXPECT_FALSE(got.returned);
    EXPECT_EQ(got.size, 0u);
    EXPECT_EQ(got.report.outcome, TransferOutcome::Complete);
}

// Names may hold slashes: the Thumbnails paths reach a subfolder and "../MessageTone" a folder
// beside Audios, all inside the store.
TEST_F(FileServiceTest, SampleFilesDownloadAsStored) {
    StartWithStore();
    const std::pair<const char*, const char*> files[] = {
        {"Images", "Thumbnails/Beach.jpg.jpg"},
        {"Videos", "Thumbnails/Party.3gp.jpg"},
        {"Audios", "../MessageTone/Message1.mid"},
        {"Audios", "Silence.mp3"},
        {"Java", "01.jad"},
    };
    for (auto [folder, file] : files) {
        Download got = Get(file, folder);
        EXPECT_EQ(got.report.outcome, TransferOutcome::Complete) << file;
        EXPECT_EQ(got.data, ReadFile(store.path() / folder / file)) << file;
    }
    // Beyond matching the stored bytes, the descriptor's text is searched, so its CRLF line ends
    // must arrive untouched.
    Download descriptor = Get("01.jad", "Java");
    std::string text(descriptor.data.begin(), descriptor.data.end());
    EXPECT_NE(text.find("MIDlet-Name: Sky Pilot\r\n"), std::string::npos);
}

// A name climbing one level out of Audios stays inside the store and is written to the CamTone
// folder there.
TEST_F(FileServiceTest, ACustomToneIsReplacedBesideAudios) {
    StartWithStore();
    Bytes tone = HeavyInEscapes(700, 7);
    TransferReport put;
    PhonePutFile("../CamTone/shutter03.wav", "Audios", static_cast<uint32_t>(tone.size()),
                 tone.data(), &put);
    EXPECT_EQ(put.outcome, TransferOutcome::Complete);
    EXPECT_EQ(ReadFile(store.path() / "CamTone" / "shutter03.wav"), tone);
}

// Names climbing above the store root fail in each direction: the upload is Refused, the download
// NotFound and the deletion returns 0.
TEST_F(FileServiceTest, NamesThatClimbOutOfThePhoneAreRefused) {
    StartWithStore();
    fs::path outside = store.path().parent_path() / "zorvak-escaped.bin";
    // Removing the file first keeps one left by an earlier run from deciding the exists check
    // below.
    fs::remove(outside);
    Bytes data = {1, 2, 3};
    TransferReport put;
    PhonePutFile("../../zorvak-escaped.bin", "Audios", 3, data.data(), &put);
    EXPECT_EQ(put.outcome, TransferOutcome::Refused);
    EXPECT_FALSE(fs::exists(outside));
    Download got = Get("../../../etc/hostname", "Audios");
    EXPECT_FALSE(got.returned);
    EXPECT_EQ(got.report.outcome, TransferOutcome::NotFound);
    EXPECT_EQ(PhoneDeleteFile("Audios", "../../zorvak-escaped.bin"), 0);
}

// ---- listings ----

TEST_F(FileServiceTest, ShortFoldersListInOneReply) {
    StartWithStore();
    for (const char* folder : {"Audios", "Java", "Videos", "Images"}) {
        // The listing must match the files on disk in the same sorted order, not just as a set.
        EXPECT_EQ(Entries(PhoneListFolder(folder)), SortedFilesIn(store.path() / folder)) << folder;
    }
    ExpectNoComplaints();
}

TEST_F(FileServiceTest, AnEmptyFolderListsNothing) {
    // Only an empty Videos folder is created, with no sample; its listing is the empty string, not
    // null.
    fs::create_directories(store.path() / "Videos");
    StartAndConnect({"--store", store.path().string()});
    EXPECT_STREQ(PhoneListFolder("Videos"), "");
    ExpectNoComplaints();
}

TEST_F(FileServiceTest, ALongFolderComesInPagesAndContinuations) {
    // No --store is passed; the expected names are the sample's Images plus the 300 made pictures.
    StartAndConnect({"--pictures", "300"});
    std::vector<std::string> expected = SortedFilesIn(fs::path(ZORVAK_SAMPLE_DIR) / "Images");
    for (int i = 1; i <= 300; ++i) {
        char name[32];
        // %03d pads to three digits, as in "Picture 007.jpg", so the phone's order must equal
        // plain string sorting.
        std::snprintf(name, sizeof name, "Picture %03d.jpg", i);
        expected.push_back(name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(PhoneListFolder("Images")), expected);

    // Page requests at 63, 127, 191 and 255, the last with its position escaped.
    int continuations = 0;
    std::vector<std::string> positions;
    for (const auto& request : sim.Requests()) {
        // Counts one exact logged request as a continuation; each logged request is its full hex.
        if (request == "830008700005ff7e") ++continuations;
        if (!IsListRequest(request)) continue;
        // Each page request's position lies between "00001400" and "3f0007", and searching from
        // character 22 starts past the part IsListRequest checked. The five positions read 0, 63,
        // 127, 191 and 255, the last taking three bytes once escaped.
        size_t at = request.find("00001400", 22) + 8;
        positions.push_back(request.substr(at, request.find("3f0007", at) - at));
    }
    EXPECT_GE(continuations, 4);  // at least one for every page but the last
    EXPECT_EQ(positions, (std::vector<std::string>{"0000", "3f00", "7f00", "bf00", "7ddf00"}));
    ExpectNoComplaints();
}

// Folders whose names add up to a first reply just short of, at and just past the length
// that says more follows.
class ListingEdgeTest : public FileServiceTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ListingEdgeTest, EveryNameArrivesOnce) {
    size_t joined = GetParam();  // the length of the names joined by ':'
    fs::create_directories(store.path() / "Edge");
    std::vector<std::string> names;
    // Trace for 934: eighteen passes take 50 characters and a colon each, leaving 934 - 918 = 16
    // for the last name; 18 × 50 + 16 + 18 colons = 934.
    size_t left = joined;
    while (left > 0) {
        // Taking everything up to 57 keeps the last name at 7 characters or more here, so the
        // 4-character prefix always fits; with 52 left, taking 50 would leave 1 after the colon.
        size_t length = left > 57 ? 50 : left;
        char prefix[8];
        // The numbered prefix makes every name distinct and sorts the names in creation order.
        std::snprintf(prefix, sizeof prefix, "e%03zu", names.size());
        std::string name = std::string(prefix) + std::string(length - 4, 'x');
        WriteFile(store.path() / "Edge" / name, {1});
        names.push_back(name);
        left -= length;
        if (left > 0) --left;  // the colon
    }
    std::sort(names.begin(), names.end());
    StartAndConnect({"--store", store.path().string()});
    // Checking the joined length first catches a repeated or lost name even where the split alone
    // might hide it.
    EXPECT_EQ(std::strlen(PhoneListFolder("Edge")), joined);
    EXPECT_EQ(Entries(PhoneListFolder("Edge")), names);
    ExpectNoComplaints();
}

INSTANTIATE_TEST_SUITE_P(Lengths, ListingEdgeTest,
                         ::testing::Values(934, 935, 936, 937, 996, 997, 998, 1099, 1100, 1101,
                                           2013, 2014, 2015, 6000));

TEST_F(FileServiceTest, ADeletedFileLeavesTheListing) {
    StartWithStore();
    EXPECT_EQ(PhoneDeleteFile("Audios", "Beep.wav"), 1);
    EXPECT_FALSE(fs::exists(store.path() / "Audios" / "Beep.wav"));
    auto entries = Entries(PhoneListFolder("Audios"));
    EXPECT_EQ(entries, SortedFilesIn(store.path() / "Audios"));
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "Beep.wav"), 0);
    EXPECT_EQ(PhoneDeleteFile("Audios", "Beep.wav"), 0);
    Download gone = Get("Beep.wav", "Audios");
    EXPECT_EQ(gone.report.outcome, TransferOutcome::NotFound);
    // A missing file reports 0xFFFFFFFF, unlike the 0 of an empty one.
    EXPECT_EQ(gone.size, 0xFFFFFFFFu);
}

// ---- a busy phone ----

TEST_F(FileServiceTest, ABusyPhoneIsAskedAgainUntilItAnswers) {
    StartWithStore({"--busy", "2"});
    EXPECT_EQ(Entries(PhoneListFolder("Audios")), SortedFilesIn(store.path() / "Audios"));
    auto requests = sim.Requests();
    // The list request went out three times, a ping before each repeat.
    size_t lists = 0;
    for (const auto& r : requests) lists += IsListRequest(r);
    EXPECT_EQ(lists, 3u);
    ExpectNoComplaints();
}

TEST_F(FileServiceTest, ABusyPhoneDelaysDownloadsAndDeletions) {
    // The three busy replies carry over from one operation to the next instead of being counted
    // per operation.
    StartWithStore({"--busy", "3"});
    Download got = Get("Beep.wav", "Audios");  // busy twice...
    EXPECT_EQ(got.report.outcome, TransferOutcome::Complete);
    EXPECT_EQ(got.data, ReadFile(store.path() / "Audios" / "Beep.wav"));
    EXPECT_EQ(PhoneDeleteFile("Audios", "Chime.wav"), 1);  // ...and once more
    EXPECT_FALSE(fs::exists(store.path() / "Audios" / "Chime.wav"));
    ExpectNoComplaints();
}

// ---- a phone that stops answering ----
//
// The handshake takes 7 requests and a keep-alive ping may follow; request 40 falls well
// inside a transfer of 200 KiB (about 200 packets).

struct Breakage {
    std::vector<std::string> args;
};

// Keeps only the letters and digits of the arguments, so {"--silent-after", "40"} becomes
// silentafter40.
std::string BreakageName(const ::testing::TestParamInfo<Breakage>& info) {
    std::string name;
    for (const auto& arg : info.param.args) {
        for (char c : arg) {
            if (std::isalnum(static_cast<unsigned char>(c))) name.push_back(c);
        }
    }
    return name;
}

class BrokenDownloadTest : public FileServiceTest,
                           public ::testing::WithParamInterface<Breakage> {};

TEST_P(BrokenDownloadTest, EndsAsBrokenOffWithinTheTimeOut) {
    // A 1 s time-out keeps the wait for a silent phone short; it is set before the connect.
    Link().timeoutMs = 1000;
    // The store is built by hand so the 200 KiB file is in place before the simulator starts,
    // which StartWithStore would not allow.
    fs::copy(ZORVAK_SAMPLE_DIR, store.path(), fs::copy_options::recursive);
    Bytes data = HeavyInEscapes(200 * 1024, 11);
    WriteFile(store.path() / "Audios" / "long.bin", data);
    std::vector<std::string> args = {"--store", store.path().string()};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    StartAndConnect(args);
    Download got = Get("long.bin", "Audios");
    EXPECT_EQ(got.report.outcome, TransferOutcome::BrokenOff);
    EXPECT_LT(got.report.bytes, data.size());
    // Whatever arrived is the file's start; the rest is zeros, never stale memory.
    if (got.returned) {
        // ASSERT stops here if the buffer is not full size, since the zero check below reads up to
        // its end.
        ASSERT_EQ(got.data.size(), data.size());
        // n is the count reported as arrived, which the check above keeps below the file size.
        size_t n = got.report.bytes;
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + n, got.data.begin()));
        EXPECT_TRUE(
            std::all_of(got.data.begin() + n, got.data.end(), [](uint8_t b) { return b == 0; }));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenDownloadTest,
                         ::testing::Values(Breakage{{"--silent-after", "40"}},
                                           Breakage{{"--hangup-after", "40"}},
                                           Breakage{{"--truncate-after", "40"}}),
                         BreakageName);

class BrokenUploadTest : public FileServiceTest, public ::testing::WithParamInterface<Breakage> {};

// PhonePutFile returns 1 even when the transfer is broken off; the outcome lives in the report.
TEST_P(BrokenUploadTest, EndsAsBrokenOffAndStoresNothing) {
    Link().timeoutMs = 1000;
    StartWithStore(GetParam().args);
    Bytes data = HeavyInEscapes(200 * 1024, 12);
    TransferReport put;
    EXPECT_EQ(
        PhonePutFile("long.bin", "Audios", static_cast<uint32_t>(data.size()), data.data(), &put),
        1);
    EXPECT_EQ(put.outcome, TransferOutcome::BrokenOff);
    EXPECT_LT(put.bytes, data.size());
    // A broken upload leaves no partial file in the store.
    EXPECT_FALSE(fs::exists(store.path() / "Audios" / "long.bin"));
}

// A reply cut short makes the link give up on the upload part-way through a block; the
// phone must take what comes next as new requests, not as more of that block.
TEST_F(FileServiceTest, AnUploadGivenUpLeavesThePhoneUsable) {
    Link().timeoutMs = 1000;
    // Truncating after request 30 cuts a reply inside the upload.
    StartWithStore({"--truncate-after", "30"});
    Bytes data = HeavyInEscapes(200 * 1024, 13);
    TransferReport broken;
    PhonePutFile("long.bin", "Audios", static_cast<uint32_t>(data.size()), data.data(), &broken);
    EXPECT_EQ(broken.outcome, TransferOutcome::BrokenOff);
    // The phone learns that the upload was given up from the next request, this listing.
    auto listed = Entries(PhoneListFolder("Audios"));
    EXPECT_EQ(listed, SortedFilesIn(store.path() / "Audios"));
    Bytes small = HeavyInEscapes(5000, 14);
    TransferReport put;
    PhonePutFile("small.bin", "Audios", static_cast<uint32_t>(small.size()), small.data(), &put);
    EXPECT_EQ(put.outcome, TransferOutcome::Complete);
    EXPECT_EQ(ReadFile(store.path() / "Audios" / "small.bin"), small);
    // The given-up upload is still absent after a later one succeeds.
    EXPECT_FALSE(fs::exists(store.path() / "Audios" / "long.bin"));
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenUploadTest,
                         ::testing::Values(Breakage{{"--silent-after", "40"}},
                                           Breakage{{"--hangup-after", "40"}}),
                         BreakageName);

}  // namespace
