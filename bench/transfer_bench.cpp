// Transfer speed of the link through zorvak-phonesim on a pseudo-terminal, against the floor
// the protocol itself sets: the same packets exchanged with an instant responder on the same
// kind of terminal. Prints its figures; passes or fails nothing.
//
//   (b) a 4 MiB upload and download at full speed, as a fraction of the floor's speed: the
//       same link code against a thread that answers each request at once with the reply
//       the simulator gave it (so the ratio is the simulator's own cost);
//   (c) a 32 KiB upload and download on a line paced to 9600 baud, as payload bytes per
//       second against the line's 960 and against what the packets' framing allows;
//   (d) the listing of a folder of 5,000 names at full speed.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "link/connection.h"
#include "link/phone_link.h"
#include "platform/named_mutex.h"
#include "platform/serial_port.h"

extern char** environ;

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// ---- the simulator as a child process ----

class Simulator {
  public:
    explicit Simulator(std::vector<std::string> args) {
        std::vector<std::string> words{ZORVAK_PHONESIM};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') path_.push_back(c);
        close(out[0]);
    }
    ~Simulator() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& path() const { return path_; }

  private:
    pid_t pid_ = -1;
    std::string path_;
};

// ---- recording what crosses the line ----

// Forwards to the serial port and keeps every byte written and read while recording is on.
class RecordingPort : public platform::Port {
  public:
    RecordingPort(std::unique_ptr<platform::Port> inner, Bytes* written, Bytes* read,
                  const bool* recording)
        : inner_(std::move(inner)), written_(written), read_(read), recording_(recording) {}
    bool ReadSettings() override { return inner_->ReadSettings(); }
    bool ApplyLineSettings() override { return inner_->ApplyLineSettings(); }
    long Write(const uint8_t* data, size_t count) override {
        long n = inner_->Write(data, count);
        if (*recording_ && n > 0) written_->insert(written_->end(), data, data + n);
        return n;
    }
    long Read(uint8_t* data, size_t count) override {
        long n = inner_->Read(data, count);
        if (*recording_ && n > 0) read_->insert(read_->end(), data, data + n);
        return n;
    }
    bool Flush() override { return inner_->Flush(); }
    void SetTimeout(int ms) override { inner_->SetTimeout(ms); }

  private:
    std::unique_ptr<platform::Port> inner_;
    Bytes* written_;
    Bytes* read_;
    const bool* recording_;
};

// Cuts a recorded stream into packets by the big-endian length at offsets 1 and 2.
std::vector<Bytes> SplitPackets(const Bytes& stream) {
    std::vector<Bytes> packets;
    size_t at = 0;
    while (at + 3 <= stream.size()) {
        size_t length = static_cast<size_t>(stream[at + 1]) << 8 | stream[at + 2];
        if (length < 3 || at + length > stream.size()) break;
        packets.emplace_back(stream.begin() + static_cast<long>(at),
                             stream.begin() + static_cast<long>(at + length));
        at += length;
    }
    return packets;
}

struct Exchange {
    std::vector<Bytes> requests;
    std::vector<Bytes> replies;
    size_t LineBytes() const {
        size_t total = 0;
        for (auto& r : requests) total += r.size();
        for (auto& r : replies) total += r.size();
        return total;
    }
};

struct Timed {
    double putSeconds = 0;
    double getSeconds = 0;
    Exchange put, get;
    bool ok = false;
};

// Connects to the simulator at path, uploads data and downloads it again, timing each and
// recording the packets of each when record is set.
Timed RunTransfer(const std::string& path, const Bytes& data, bool record) {
    Timed result;
    Bytes written, read;
    bool recording = false;
    PhoneLink link([&](const std::string& device, platform::OpenError* error) {
        auto inner = platform::OpenSerialPort(device, error);
        if (!inner || !record) return inner;
        return std::unique_ptr<platform::Port>(
            new RecordingPort(std::move(inner), &written, &read, &recording));
    });
    // Held throughout, so that no keep-alive ping falls into the timings.
    platform::NamedLock held(link.LinkLock());
    if (link.Connect(path).code != kConnected) {
        std::fprintf(stderr, "transfer_bench: no connection to %s\n", path.c_str());
        return result;
    }

    recording = record;
    auto start = Clock::now();
    LinkResult put = link.Put("Audios", "bench.bin", data);
    result.putSeconds = Seconds(Clock::now() - start);
    recording = false;
    result.put = {SplitPackets(written), SplitPackets(read)};
    written.clear();
    read.clear();

    recording = record;
    start = Clock::now();
    FileDownload got = link.Get("Audios", "bench.bin");
    result.getSeconds = Seconds(Clock::now() - start);
    recording = false;
    result.get = {SplitPackets(written), SplitPackets(read)};

    if (put != LinkResult::Ok || got.result != LinkResult::Ok) {
        std::fprintf(stderr, "transfer_bench: upload %s, download %s\n", DescribeLinkResult(put),
                     DescribeLinkResult(got.result));
    }
    result.ok = put == LinkResult::Ok && got.result == LinkResult::Ok && got.bytes == data;
    return result;
}

// ---- the floor: the same packets, answered at once by a bare loop ----
//
// The link runs exactly as against the simulator; only the phone differs: a thread that reads
// each request and writes the reply the simulator gave to it in the recording run, canned.

bool IsPing(const Bytes& request) {
    return request.size() >= 17 && request[9] == 0x00 && request[10] == 0xA1;
}

// Drops the keep-alive's pings, which fall wherever the thread's clock puts them.
Exchange WithoutPings(const Exchange& exchange) {
    Exchange kept;
    for (size_t i = 0; i < exchange.requests.size() && i < exchange.replies.size(); ++i) {
        if (IsPing(exchange.requests[i])) continue;
        kept.requests.push_back(exchange.requests[i]);
        kept.replies.push_back(exchange.replies[i]);
    }
    return kept;
}

bool WriteAll(int fd, const uint8_t* data, size_t count) {
    size_t done = 0;
    while (done < count) {
        ssize_t n = write(fd, data + done, count - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

class FloorPhone {
  public:
    // inChild: answer from a child process instead of a thread, as the simulator does.
    FloorPhone(std::vector<Bytes> replies, bool inChild) : replies_(std::move(replies)) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        path_ = ptsname(master_);
        termios raw{};
        tcgetattr(master_, &raw);
        cfmakeraw(&raw);
        tcsetattr(master_, TCSANOW, &raw);
        if (!inChild) {
            responder_ = std::thread([this] { Serve(); });
            return;
        }
        child_ = fork();
        if (child_ == 0) {
            Serve();
            _exit(0);
        }
    }
    ~FloorPhone() {
        if (responder_.joinable()) responder_.join();
        if (child_ > 0) waitpid(child_, nullptr, 0);
        if (master_ >= 0) close(master_);
    }
    const std::string& path() const { return path_; }

  private:
    void Serve() {
        static const std::string kImei = "AT+CGSN\r\r\n352099001761481\r\n\r\nOK\r\n";
        static const std::string kObex = "AT*EOBEX\r\r\nCONNECT\r\n";
        static const Bytes kConnected = {0xA0, 0x00, 0x07, 0x10, 0x00, 0x04, 0x00};
        static const Bytes kFrame = {0xA0, 0x00, 0x0E, 0xFF, 0x7D, 0xDF, 0x00,
                                     0xA1, 0x08, 0x00, 0x00, 0x08, 0x00, 0x7E};
        Bytes pending;
        uint8_t buffer[4096];
        size_t next = 0;
        for (;;) {
            ssize_t got = read(master_, buffer, sizeof buffer);
            if (got <= 0) return;
            pending.insert(pending.end(), buffer, buffer + got);
            for (;;) {
                size_t length = 0;
                if (!pending.empty() && pending[0] == 'A') {
                    auto zero = std::find(pending.begin(), pending.end(), 0);
                    if (zero == pending.end()) break;
                    length = static_cast<size_t>(zero - pending.begin()) + 1;
                } else {
                    if (pending.size() < 3) break;
                    length = static_cast<size_t>(pending[1]) << 8 | pending[2];
                    if (pending.size() < length) break;
                }
                Bytes request(pending.begin(), pending.begin() + static_cast<long>(length));
                pending.erase(pending.begin(), pending.begin() + static_cast<long>(length));
                bool framed = request.size() >= 17 && request[7] == 0x7D && request[8] == 0xDF;
                if (request[0] == 'A') {
                    const std::string& text = request[3] == 'C' ? kImei : kObex;
                    WriteAll(master_, reinterpret_cast<const uint8_t*>(text.data()), text.size());
                } else if (request[0] == 0x80) {
                    WriteAll(master_, kConnected.data(), kConnected.size());
                } else if (framed && request[9] == 0x00 && request[10] == 0x82) {
                    return;  // the closing packet
                } else if (framed && (request[9] == 0x00 || IsOpening(request))) {
                    WriteAll(master_, kFrame.data(), kFrame.size());  // openings and pings
                } else if (next < replies_.size()) {
                    WriteAll(master_, replies_[next].data(), replies_[next].size());
                    ++next;
                }
            }
        }
    }
    static bool IsOpening(const Bytes& request) {
        return request[9] == 0x20 && (request[10] == 0x81 || request[10] == 0x82) &&
               request.size() == 17;
    }

    std::vector<Bytes> replies_;
    int master_ = -1;
    std::string path_;
    std::thread responder_;
    pid_t child_ = -1;
};

Bytes RandomFile(size_t size) {
    std::mt19937 random(4242);
    Bytes data(size);
    for (auto& b : data) b = static_cast<uint8_t>(random());
    return data;
}

void FullSpeed() {
    const size_t kSize = 4 * 1024 * 1024;
    // Best of several rounds, each timing the simulator and then the floor, so that other
    // work on the machine weighs on both alike.
    const int kRounds = 9;
    Bytes data = RandomFile(kSize);
    Simulator sim({});
    // Once to record the packets (not timed), then timed runs without the recorder.
    Timed recorded = RunTransfer(sim.path(), data, true);
    if (!recorded.ok) {
        std::printf("(b) the recording run failed\n");
        return;
    }
    Exchange put = WithoutPings(recorded.put);
    Exchange get = WithoutPings(recorded.get);
    std::vector<Bytes> canned = put.replies;
    canned.insert(canned.end(), get.replies.begin(), get.replies.end());

    Timed best, bestFloor, bestChild;
    for (Timed* t : {&best, &bestFloor, &bestChild}) t->putSeconds = t->getSeconds = 1e9;
    auto keepBest = [](Timed* into, const Timed& t) {
        into->putSeconds = std::min(into->putSeconds, t.putSeconds);
        into->getSeconds = std::min(into->getSeconds, t.getSeconds);
    };
    for (int round = 0; round < kRounds; ++round) {
        Timed t = RunTransfer(sim.path(), data, false);
        Timed f, c;
        {
            FloorPhone floor(canned, false);
            f = RunTransfer(floor.path(), data, false);
        }
        {
            FloorPhone floor(canned, true);
            c = RunTransfer(floor.path(), data, false);
        }
        if (!t.ok || !f.ok || !c.ok) {
            std::printf("(b) a timed run failed\n");
            return;
        }
        keepBest(&best, t);
        keepBest(&bestFloor, f);
        keepBest(&bestChild, c);
    }
    double mib = kSize / 1048576.0;
    std::printf("(b) 4 MiB at full speed over a pseudo-terminal, best of %d\n", kRounds);
    std::printf(
        "    floor: the same link code against canned replies from a thread (and, in\n"
        "    brackets, from a child process, which is how the simulator runs)\n");
    for (auto [what, packets, seconds, floor, child] :
         {std::tuple{"upload", put.requests.size(), best.putSeconds, bestFloor.putSeconds,
                     bestChild.putSeconds},
          std::tuple{"download", get.requests.size(), best.getSeconds, bestFloor.getSeconds,
                     bestChild.getSeconds}}) {
        std::printf(
            "    %-9s %zu packets: %.3f s = %.1f MiB/s; floor %.3f s = %.1f MiB/s (%.3f s); "
            "ratio %.3f (%.3f)\n",
            what, packets, seconds, mib / seconds, floor, mib / floor, child, floor / seconds,
            child / seconds);
    }
}

void PacedLine() {
    const size_t kSize = 32 * 1024;
    const double kLineBytesPerSecond = 960.0;  // 9600 baud, 10 bits a byte
    Bytes data = RandomFile(kSize);
    Exchange put, get;
    {
        Simulator sim({});
        Timed recorded = RunTransfer(sim.path(), data, true);
        if (!recorded.ok) {
            std::printf("(c) the recording run failed\n");
            return;
        }
        put = recorded.put;
        get = recorded.get;
    }
    Simulator sim({"--baud", "9600"});
    Timed t = RunTransfer(sim.path(), data, false);
    if (!t.ok) {
        std::printf("(c) the paced run failed\n");
        return;
    }
    std::printf("(c) 32 KiB on a line paced to 9600 baud (960 bytes/s each way, taken in turn)\n");
    for (auto [what, seconds, exchange] :
         {std::tuple{"upload", t.putSeconds, &put}, std::tuple{"download", t.getSeconds, &get}}) {
        double rate = kSize / seconds;
        double allowed = kSize * kLineBytesPerSecond / static_cast<double>(exchange->LineBytes());
        std::printf(
            "    %-9s %.1f s, %.1f payload bytes/s = %.3f of the line; %zu bytes on the line "
            "allow %.1f/s; ratio %.3f\n",
            what, seconds, rate, rate / kLineBytesPerSecond, exchange->LineBytes(), allowed,
            rate / allowed);
    }
}

void LongListing() {
    const int kNames = 5000;
    const int kRounds = 5;
    Simulator sim({"--pictures", std::to_string(kNames)});
    PhoneLink link;
    platform::NamedLock held(link.LinkLock());
    if (link.Connect(sim.path()).code != kConnected) {
        std::printf("(d) no connection\n");
        return;
    }
    double best = 1e9;
    size_t names = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto start = Clock::now();
        FolderListing listing = link.List("Images");
        best = std::min(best, Seconds(Clock::now() - start));
        if (listing.result != LinkResult::Ok) {
            std::printf("(d) the listing ended: %s\n", DescribeLinkResult(listing.result));
            return;
        }
        names = listing.names.size();
    }
    std::printf("(d) a folder of %d pictures at full speed, best of %d\n", kNames, kRounds);
    std::printf("    %zu names in %.3f s\n", names, best);
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    bool paced = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-paced") == 0) paced = false;
    }
    FullSpeed();
    LongListing();
    if (paced) PacedLine();
    return 0;
}
