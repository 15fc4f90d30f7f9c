// zorvak-phonesim: a phone on a pseudo-terminal, for trying the program and the command-line
// tool without a phone, and for the end-to-end tests.
//
// Prints the path of the terminal to open as the first line of its output, then serves until
// killed (SIGTERM, SIGINT) or, with --once, until the first client has gone.

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "sim/faults.h"
#include "sim/file_store.h"
#include "sim/phone.h"
#include "sim/pty_line.h"
#include "sim/wire.h"

namespace fs = std::filesystem;

namespace {

// Set from the signal handler, which may only store to a volatile sig_atomic_t, and also by Serve
// after a hang-up fault; Serve's loop checks it before each read.
volatile sig_atomic_t stopRequested = 0;
void RequestStop(int) {
    stopRequested = 1;
}

// Filled by ParseOptions. Numeric options left at 0 turn their feature off: no extra pictures, no
// ping delay, and no late request, because request numbering starts at 1.
struct Options {
    std::string store;
    std::string link;
    std::string log;
    int pictures = 0;
    int baud = 0;
    int pingDelayMs = 0;
    int lateRequest = 0;  // the request whose reply comes late; 0: none
    int lateMs = 0;
    bool once = false;
    sim::PhoneBehaviour behaviour;
    sim::FaultPlan faults;
};

// Printed for --help, and after the message for a bad option.
const char kUsage[] =
    "Usage: zorvak-phonesim [options]\n"
    "  -h, --help          print this help and exit\n"
    "  --version           print the version and exit\n"
    "  --store DIR         serve the phone folders in DIR (default: a fresh sample phone)\n"
    "  --pictures N        add N pictures with thumbnails to the sample's Images\n"
    "  --link PATH         put a symbolic link to the terminal at PATH\n"
    "  --log FILE          write every request received as one line of hex\n"
    "  --once              exit when the first client has disconnected\n"
    "  --imei DIGITS       the 15-digit IMEI to report\n"
    "  --baud N            pace the line to N baud (10 bits a byte), both ways\n"
    "  --ping-delay MS     think MS milliseconds before answering a ping\n"
    "  --late-reply N:MS   answer the Nth request (counting from 1) MS milliseconds late\n"
    "  --echo-sequence     echo the sequence byte in a download's first reply\n"
    "  --split-escapes     cut download replies between the two bytes of an escape pair\n"
    "  --announce-size S   announce every download as S bytes, whatever the file holds\n"
    "  --trickle-listing   answer every listing continuation with one byte, without end\n"
    "faults:\n"
    "  --obex-error        answer AT*EOBEX with ERROR\n"
    "  --short-imei        answer AT+CGSN with 32 bytes only\n"
    "  --modem             be a modem: echo every AT command and answer ERROR\n"
    "  --silent            never answer\n"
    "  --silent-after N    answer the first N requests only\n"
    "  --hangup-after N    answer N requests, then close the line\n"
    "  --busy N            answer the first N list, download and delete requests busy\n"
    "  --refuse-overwrite  refuse the last packet of an upload over an existing file\n"
    "  --truncate-after N  cut the Nth reply short\n"
    "  --garbage-after N   send random bytes for the Nth reply\n";

// Reads the options left to right, so a repeated option keeps its last value. The lambdas advance
// i past a consumed value. --help and --version exit the process at once. The first bad option
// prints usage and returns false.
bool ParseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        // Takes plain decimal only, from 0 to 1'000'000'000: "12x" fails because end stops at 'x',
        // and "-5" fails the sign check.
        auto number = [&](int* out) {
            std::string text;
            if (!value(&text)) return false;
            char* end = nullptr;
            long n = std::strtol(text.c_str(), &end, 10);
            if (*end != '\0' || n < 0 || n > 1'000'000'000) return false;
            *out = static_cast<int>(n);
            return true;
        };
        // Parses "N:MS". For "3:250", the first strtol stops at ':' with n = 3, and the second
        // reads 250 and reaches '\0'. A bare "3" fails because end points at '\0', not ':'. The
        // request must be at least 1, and the delay is at most ten minutes.
        auto lateReply = [&](int* request, int* ms) {
            std::string text;
            if (!value(&text)) return false;
            char* end = nullptr;
            long n = std::strtol(text.c_str(), &end, 10);
            if (*end != ':' || n < 1 || n > 1'000'000'000) return false;
            long delay = std::strtol(end + 1, &end, 10);
            if (*end != '\0' || delay < 0 || delay > 600'000) return false;
            *request = static_cast<int>(n);
            *ms = static_cast<int>(delay);
            return true;
        };
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", kUsage);
            std::exit(0);
        }
        if (arg == "--version") {
            std::printf("zorvak-phonesim %s\n", ZORVAK_VERSION);
            std::exit(0);
        }
        // Each branch either sets a flag or reads a value; --imei also requires exactly 15
        // characters.
        if (arg == "--store")
            ok = value(&o->store);
        else if (arg == "--link")
            ok = value(&o->link);
        else if (arg == "--log")
            ok = value(&o->log);
        else if (arg == "--imei")
            ok = value(&o->behaviour.imei) && o->behaviour.imei.size() == 15;
        else if (arg == "--pictures")
            ok = number(&o->pictures);
        else if (arg == "--baud")
            ok = number(&o->baud);
        else if (arg == "--ping-delay")
            ok = number(&o->pingDelayMs);
        else if (arg == "--late-reply")
            ok = lateReply(&o->lateRequest, &o->lateMs);
        else if (arg == "--echo-sequence")
            o->behaviour.echoSequence = true;
        else if (arg == "--split-escapes")
            o->behaviour.splitEscapes = true;
        else if (arg == "--announce-size") {
            // The size is read into an int first, so it goes through number's range check before
            // it is stored in the behaviour.
            int size = 0;
            ok = number(&size);
            o->behaviour.announcedSize = size;
        } else if (arg == "--trickle-listing")
            o->behaviour.trickleListing = true;
        else if (arg == "--once")
            o->once = true;
        else if (arg == "--obex-error")
            o->behaviour.obexError = true;
        else if (arg == "--short-imei")
            o->behaviour.shortImei = true;
        else if (arg == "--modem")
            o->behaviour.modem = true;
        else if (arg == "--busy")
            ok = number(&o->behaviour.busy);
        else if (arg == "--refuse-overwrite")
            o->behaviour.refuseOverwrite = true;
        else if (arg == "--silent")
            o->faults.silent = true;
        else if (arg == "--silent-after")
            ok = number(&o->faults.silentAfter);
        else if (arg == "--hangup-after")
            ok = number(&o->faults.hangupAfter);
        else if (arg == "--truncate-after")
            ok = number(&o->faults.truncateAt);
        else if (arg == "--garbage-after")
            ok = number(&o->faults.garbageAt);
        else
            ok = false;
        // Stops at the first bad option; main then exits with status 2.
        if (!ok) {
            std::fprintf(stderr, "zorvak-phonesim: bad option %s\n%s", arg.c_str(), kUsage);
            return false;
        }
    }
    return true;
}

// A fresh copy of the sample phone in a temporary folder, removed at exit.
struct SampleStore {
    // Stays empty when --store names a folder, so a user's folder is never removed.
    fs::path dir;
    ~SampleStore() {
        std::error_code error;
        // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
        if (!dir.empty()) fs::remove_all(dir, error);
    }
};

// An installed copy finds the sample beside it (PREFIX/share/zorvak/sample-phone); a build tree
// uses the source tree's.
fs::path SampleDir() {
    // For example, /usr/bin/zorvak-phonesim leads to /usr/share/zorvak/sample-phone. If the link
    // cannot be read, or that folder is missing, the build-time sample path is used instead.
    std::error_code error;
    fs::path installed = fs::read_symlink("/proc/self/exe", error).parent_path().parent_path() /
                         "share/zorvak/sample-phone";
    if (!error && fs::is_directory(installed, error)) return installed;
    return ZORVAK_SAMPLE_DIR;
}

// Reads client bytes, splits them into requests, answers each one in order, and applies the fault
// and timing options. Returns 1 when the log cannot be opened or a read fails, and 0 when stopped
// or finished under --once.
int Serve(const Options& options, sim::PtyLine& line, const sim::FileStore& store) {
    FILE* log = nullptr;
    if (!options.log.empty()) {
        log = std::fopen(options.log.c_str(), "w");
        if (!log) {
            std::fprintf(stderr, "zorvak-phonesim: cannot write %s\n", options.log.c_str());
            return 1;
        }
    }
    // Problems go to stderr and into the log as '#' lines, so every log line without '#' is one
    // request.
    auto complain = [log](const std::string& what) {
        std::fprintf(stderr, "zorvak-phonesim: %s\n", what.c_str());
        if (log) {
            std::fprintf(log, "# %s\n", what.c_str());
            std::fflush(log);
        }
    };
    sim::Phone phone(store, options.behaviour, complain);
    sim::FaultInjector faults(options.faults);
    sim::RequestSplitter splitter;
    // clientSeen stays true once any data has arrived. clientPresent is cleared when a client
    // disconnects, so that the reset happens only once per client.
    bool clientSeen = false;
    bool clientPresent = false;
    sim::Bytes incoming;
    int status = 0;
    int requestCount = 0;
    // Thinks ms before answering, taking in whatever the client sends meanwhile.
    auto think = [&](int ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        incoming.clear();
        while (line.Read(incoming, false) == sim::PtyLine::ReadResult::Data) {
            splitter.Feed(incoming.data(), incoming.size());
            incoming.clear();
        }
    };

    while (!stopRequested) {
        incoming.clear();
        auto result = line.Read(incoming, true);
        // A failed read ends serving with status 1.
        if (result == sim::PtyLine::ReadResult::Failed) {
            status = 1;
            break;
        }
        // Seeing no client is normal while waiting. Only the change from present to absent resets
        // the splitter and phone, so the next client starts idle. Under --once, that change ends
        // serving.
        if (result == sim::PtyLine::ReadResult::NoClient) {
            if (clientPresent) {  // the client closed its port: start afresh for the next
                splitter.Reset();
                phone.Reset();
                clientPresent = false;
                if (options.once) break;
            }
            continue;
        }
        // Any other read result just loops, so stopRequested is checked again.
        if (result != sim::PtyLine::ReadResult::Data) continue;
        clientSeen = clientPresent = true;
        splitter.Feed(incoming.data(), incoming.size());
        // One read may complete several requests, or none.
        while (auto request = splitter.Next()) {
            if (log) {
                std::fprintf(log, "%s\n", sim::HexLine(request->data(), request->size()).c_str());
                std::fflush(log);
            }
            // Counts every request, including unanswered ones, and is never reset between clients.
            // So --late-reply N refers to the Nth request since start-up.
            ++requestCount;
            // The injector is consulted for every request, before the hang-up check, whether or
            // not the phone produces a reply.
            bool answers = faults.Answers();
            // Hanging up also sets the stop flag, so the outer loop ends as well. Any requests
            // left in the splitter are dropped.
            if (faults.HangUpNow()) {
                line.HangUp();
                stopRequested = 1;
                break;
            }
            // Phone::Answer increments the ping counter for a ping frame. Comparing the counter
            // before and after the call shows whether this request was a ping.
            uint64_t pings = phone.counters().pings;
            auto reply = phone.Answer(*request);
            // No bytes are written when the injector withholds the answer, or when the phone has
            // no reply (a closing packet, a stray byte).
            if (answers && reply) {
                if (options.pingDelayMs > 0 && phone.counters().pings != pings) {
                    think(options.pingDelayMs);
                }
                // With --late-reply 3:250, the third request's reply waits 250 ms. If that request
                // is also a ping under --ping-delay, the two delays add up.
                if (requestCount == options.lateRequest) think(options.lateMs);
                // The link waits for each reply before it sends again.
                if (!splitter.Idle()) complain("a request arrived before the reply to the last");
                line.WaitForIncoming();
                // Truncation or garbage faults are applied to the finished reply here.
                sim::Bytes shaped = faults.Shape(std::move(*reply));
                line.Write(shaped.data(), shaped.size());
            }
        }
        // Under --once, a closing packet also ends serving, without waiting for the port to close.
        if (options.once && clientSeen && phone.counters().closings > 0) break;
    }
    if (log) std::fclose(log);
    return status;
}

}  // namespace

// Exits with 2 for bad usage (an unknown option or value, or --store not a folder), and with 1 for
// failures while setting up or serving.
int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) return 2;

    SampleStore sample;
    fs::path root = options.store;
    // Without --store, a fresh sample phone is built in a temporary folder. SampleStore's
    // destructor removes it on every return from main.
    if (root.empty()) {
        // mkdtemp fills in the X's in place, which is why the pattern is a writable array.
        char pattern[] = "/tmp/zorvak-phonesim-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("zorvak-phonesim: temporary folder");
            return 1;
        }
        // Recorded before copying, so a failed copy is cleaned up too.
        sample.dir = pattern;
        root = sample.dir;
        const fs::path sampleDir = SampleDir();
        if (!sim::PopulateSample(sampleDir, root, options.pictures)) {
            std::fprintf(stderr, "zorvak-phonesim: cannot copy the sample phone from %s\n",
                         sampleDir.c_str());
            return 1;
        }
    } else if (!fs::is_directory(root)) {
        std::fprintf(stderr, "zorvak-phonesim: %s is not a folder\n", options.store.c_str());
        return 2;
    }
    sim::FileStore store(root);

    std::string error;
    auto line = sim::PtyLine::Open(&error);
    if (!line) {
        std::fprintf(stderr, "zorvak-phonesim: %s\n", error.c_str());
        return 1;
    }
    line->SetBaud(options.baud);

    struct sigaction action {};
    action.sa_handler = RequestStop;  // no SA_RESTART: a signal ends the wait in poll
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // With SIGPIPE ignored, writing to a vanished client returns an error instead of killing the
    // process.
    signal(SIGPIPE, SIG_IGN);

    if (!options.link.empty()) {
        std::error_code ignored;
        // Anything already at the link path is removed first, since symlink refuses to replace an
        // existing entry.
        fs::remove(options.link, ignored);
        if (symlink(line->clientPath().c_str(), options.link.c_str()) != 0) {
            std::perror("zorvak-phonesim: --link");
            return 1;
        }
    }
    // Callers read the terminal path from the first line. The flush makes it visible at once when
    // stdout is a pipe, which is fully buffered.
    std::printf("%s\n", line->clientPath().c_str());
    std::fflush(stdout);

    int status = Serve(options, *line, store);
    // The link is removed only after serving; the earlier returns happen before it is created, or
    // when creating it failed.
    if (!options.link.empty()) unlink(options.link.c_str());
    return status;
}
