// zorvak-mount against zorvak-cli on the same simulated phone in the same run: cp of a 4 MiB
// file out of and into the mount against zorvak-cli get and put of the same file, and ls -l of
// a folder of 1,500 names. Prints its figures; passes or fails nothing. Needs /dev/fuse.
//
// zorvak-cli connects and disconnects around every command and the mount does not, so the
// ratio is taken against the cli's time less its own "info" (connect and disconnect alone).
// Each measurement is the best of nine, the cli's and the mount's runs taking turns so that a
// busy machine weighs on both alike; each cp names a file not read before, so that every one
// crosses the line.

#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/sim/sim_process.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 9;
constexpr size_t kFileSize = 4u << 20;
constexpr int kFolderNames = 1500;

double TimeOf(const std::string& command) {
    auto start = Clock::now();
    int status = std::system(command.c_str());
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (status != 0) std::fprintf(stderr, "failed (%d): %s\n", status, command.c_str());
    return seconds;
}

bool Mounted(const fs::path& point) {
    struct statfs info {};
    return statfs(point.c_str(), &info) == 0 && info.f_type == 0x65735546;
}

}  // namespace

int main() {
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        std::printf("mount_bench: no /dev/fuse here; nothing measured\n");
        return 0;
    }
    TempDir dir;
    fs::path store = dir.path() / "store", mnt = dir.path() / "mnt";
    fs::copy(ZORVAK_SAMPLE_DIR, store, fs::copy_options::recursive);
    fs::create_directories(mnt);
    std::string big(kFileSize, '\0');
    std::mt19937 random(7);
    for (char& c : big) c = static_cast<char>(random());
    std::ofstream(dir.path() / "big.bin", std::ios::binary) << big;
    for (int i = 0; i < 2 * kRuns; ++i) {
        std::ofstream(store / "Audios" / ("Big" + std::to_string(i) + ".bin"), std::ios::binary)
            << big;
    }
    fs::remove_all(store / "Videos");
    fs::create_directories(store / "Videos");
    for (int i = 0; i < kFolderNames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "v%04d.3gp", i);
        std::ofstream(store / "Videos" / name) << "video " << i;
    }

    // One simulator for each, on the same files: the mount holds its port for as long as it is
    // mounted.
    SimProcess sim, cliSim;
    if (!sim.Start({"--store", store.string()}) || !cliSim.Start({"--store", store.string()})) {
        std::fprintf(stderr, "mount_bench: zorvak-phonesim did not start\n");
        return 1;
    }
    std::string cli = std::string(ZORVAK_CLI) + " --port " + cliSim.path() + " ";
    std::string in = "cd '" + dir.path().string() + "' && ";

    std::string mount = std::string(ZORVAK_MOUNT) + " --port " + sim.path() + " " + mnt.string();
    if (std::system(mount.c_str()) != 0 || !Mounted(mnt)) {
        std::fprintf(stderr, "mount_bench: zorvak-mount did not mount\n");
        return 1;
    }
    std::string m = "'" + mnt.string() + "/";
    double lsCold = TimeOf("ls -l " + m + "Videos' >/dev/null");
    size_t shown = 0;
    for (auto it = fs::directory_iterator(mnt / "Videos"); it != fs::directory_iterator(); ++it) {
        ++shown;
    }

    double connect = 1e9, get = 1e9, out = 1e9, put = 1e9, into = 1e9, cliList = 1e9;
    double lsWarm = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        std::string n = std::to_string(i), later = std::to_string(kRuns + i);
        connect = std::min(connect, TimeOf(cli + "info >/dev/null"));
        get = std::min(get, TimeOf(in + cli + "get Audios Big" + n + ".bin cli.bin"));
        out = std::min(out, TimeOf(in + "cp " + m + "Audios/Big" + later + ".bin' mnt.bin"));
        put = std::min(put, TimeOf(in + cli + "put Audios big.bin CliPut" + n + ".bin"));
        into = std::min(into, TimeOf(in + "cp big.bin " + m + "Audios/MountPut" + n + ".bin'"));
        cliList = std::min(cliList, TimeOf(cli + "ls Videos >/dev/null"));
        lsWarm = std::min(lsWarm, TimeOf("ls -l " + m + "Videos' >/dev/null"));
    }
    std::system(("fusermount3 -u '" + mnt.string() + "'").c_str());
    sim.WaitForRequest("83001170000eff7ddf00822b000008007e");  // unmounted: said goodbye

    std::printf("4 MiB through zorvak-phonesim, best of %d:\n", kRuns);
    std::printf("  zorvak-cli info (connect + disconnect)  %.3f s\n", connect);
    std::printf("  zorvak-cli get  %.3f s (%.3f s less connecting)\n", get, get - connect);
    std::printf("  cp out of the mount  %.3f s   ratio %.2f\n", out, (get - connect) / out);
    std::printf("  zorvak-cli put  %.3f s (%.3f s less connecting)\n", put, put - connect);
    std::printf("  cp into the mount  %.3f s   ratio %.2f\n", into, (put - connect) / into);
    std::printf("ls -l of a folder of %d names (%zu shown beside .thumbnails):\n", kFolderNames,
                shown - 1);
    std::printf("  first, listing the phone  %.3f s\n", lsCold);
    std::printf("  again within the listing's lifetime  %.3f s\n", lsWarm);
    std::printf("  zorvak-cli ls of the same folder  %.3f s (%.3f s less connecting)\n", cliList,
                cliList - connect);
    return 0;
}
