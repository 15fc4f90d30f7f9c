// zorvak-mount: the phone's files as a folder, through FUSE. Connects, serves until unmounted
// (fusermount3 -u) or interrupted, then disconnects with the closing packet; a phone that stops
// answering is connected again once it is back.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "link/connection.h"
#include "link/find_phone.h"
#include "link/phone_link.h"
#include "mount/fuse_ops.h"
#include "mount/options.h"
#include "mount/phone_fs.h"
#include "mount/phone_gate.h"
#include "mount/reconnect.h"
#include "platform/serial_port.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNoConnection = 3;
constexpr int kExitBySignal = 128;  // + the signal's number
// Between tries to reach a phone that stopped answering. A try at a port that is not there
// costs nothing; one at a silent port costs a time-out on top.
constexpr std::chrono::seconds kReconnectSpacing{1};
// A port whose device stayed the same (a phone that hung with its cable in) is tried again this
// seldom: each try holds the port for a time-out.
constexpr std::chrono::seconds kQuietRetry{10};

// How the process that mounts tells the one the user started how it went, when it runs in the
// background: one status byte, then the message.
class Launch {
  public:
    // In the background: forks; the parent waits for the child's report and exits with it.
    // Runs before any thread exists.
    void Detach() {
        int ends[2];
        if (pipe(ends) != 0) return;
        pid_t child = fork();
        if (child < 0) {
            close(ends[0]);
            close(ends[1]);
            return;
        }
        if (child > 0) {
            close(ends[1]);
            std::string report;
            char chunk[256];
            ssize_t got;
            while ((got = read(ends[0], chunk, sizeof chunk)) > 0) report.append(chunk, got);
            // A failed mount ends the child too: wait for it, so no zombie outlives us.
            if (report.empty() || report[0] != 0) waitpid(child, nullptr, 0);
            if (report.empty()) {
                std::cerr << "zorvak-mount: the mount ended before it was ready\n";
                _exit(kExitFailed);
            }
            if (report.size() > 1) std::cerr << report.substr(1);
            _exit(report[0]);
        }
        close(ends[0]);
        reportFd_ = ends[1];
        setsid();
    }

    // Says how it went; the background process then leaves the terminal alone.
    void Report(int status, const std::string& message) {
        if (reportFd_ < 0) {
            if (!message.empty()) std::cerr << message;
            return;
        }
        std::string report(1, static_cast<char>(status));
        report += message;
        ssize_t ignored = write(reportFd_, report.data(), report.size());
        (void)ignored;
        close(reportFd_);
        reportFd_ = -1;
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            if (null > 2) close(null);
        }
        if (chdir("/") != 0) return;
    }

  private:
    int reportFd_ = -1;
};

// The device behind a port's path as it is now, "" when there is none: a replugged cable or a
// restarted simulator gives a new node (or a new link to one).
std::string DeviceIdentity(const std::string& port) {
    const std::string path = platform::LocalDevicePath(port);
    struct stat link {};
    struct stat node {};
    if (lstat(path.c_str(), &link) != 0 || stat(path.c_str(), &node) != 0) return "";
    auto text = [](const struct stat& st) {
        return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
               std::to_string(st.st_rdev) + ":" + std::to_string(st.st_ctim.tv_sec) + "." +
               std::to_string(st.st_ctim.tv_nsec);
    };
    return text(link) + "/" + text(node);
}

PhoneSearch SearchPhone(const PhoneLink& link) {
    return SearchThisMachine(link.Timeout());
}

// A signal that ends the mount also stops the transfer under way between two packets, which
// would otherwise hold the unmount (and the port) until the whole file had gone; then FUSE's
// own handler ends the loop. While it lives, on the thread that serves.
class StopOnSignal {
  public:
    explicit StopOnSignal(PhoneLink& link) : link_(link) {
        link_.SetStopRequest([] { return Target().stopped.load(); });
        for (int signal : kSignals) {
            struct sigaction ours {};
            ours.sa_handler = Handle;
            sigemptyset(&ours.sa_mask);
            sigaction(signal, &ours, &Target().previous[signal]);
        }
    }
    ~StopOnSignal() {
        for (int signal : kSignals) sigaction(signal, &Target().previous[signal], nullptr);
        link_.SetStopRequest({});
    }
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;

  private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    // A signal handler reaches nothing but statics.
    struct Reached {
        std::atomic<bool> stopped{false};
        struct sigaction previous[NSIG] = {};
    };
    static Reached& Target() {
        static Reached reached;
        return reached;
    }
    static void Handle(int signal) {
        Target().stopped.store(true);
        auto previous = Target().previous[signal].sa_handler;
        if (previous != SIG_DFL && previous != SIG_IGN) previous(signal);
    }

    PhoneLink& link_;
};

// A fresh handshake with whatever answers where the phone was: the same port, or for --port
// auto any port that answers as a phone (a USB port may come back under another number).
std::string ConnectAgain(PhoneLink& link, const MountOptions& options,
                         const std::string& devicePath) {
    std::string path = devicePath;
    if (options.port == "auto") {
        PhoneSearch search = SearchPhone(link);
        if (search.port.empty()) return "";
        path = search.port;
    }
    link.Disconnect();
    if (ConnectRetryingRefusal(link, path).code != kConnected) {
        link.Disconnect();
        return "";
    }
    return link.Imei();
}

int Serve(const MountOptions& options, Launch& launch) {
    PhoneLink link;
    if (options.timeoutSeconds > 0) link.SetTimeout(options.timeoutSeconds * 1000);
    std::string port = options.port;
    if (port == "auto") {
        PhoneSearch search = SearchPhone(link);
        if (search.port.empty()) {
            launch.Report(kExitNoConnection, "no phone found; tried:\n" + DescribeSearch(search));
            return kExitNoConnection;
        }
        port = search.port;
    }
    ConnectResult connected = ConnectRetryingRefusal(link, port);
    if (connected.code != kConnected) {
        launch.Report(kExitNoConnection, DescribeConnectFailure(connected, port));
        return kExitNoConnection;
    }

    bool foreground = options.foreground;
    MountSettings settings;
    settings.force = options.force;
    settings.uid = getuid();
    settings.gid = getgid();
    settings.log = [foreground](const std::string& text) {
        if (foreground) {
            std::cerr << "zorvak-mount: " << text << "\n";
        } else {
            syslog(LOG_WARNING, "%s", text.c_str());
        }
    };
    LinkedPhoneFiles files(link);
    PhoneGate gate(files);
    PhoneFs fs(gate, settings);
    // A phone that falls silent while nobody asks it anything is let go by the next call.
    link.SetStopHandler([&gate] { gate.NoteStopped(LinkResult::NoReply); });

    std::vector<std::string> words{"zorvak-mount", "-o", MountSourceOptions(options.port)};
    for (const std::string& option : options.fuseOptions) {
        words.push_back("-o");
        words.push_back(option);
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    fuse_args args = FUSE_ARGS_INIT(static_cast<int>(argv.size()), argv.data());
    fuse* session = fuse_new(&args, &PhoneFsOperations(), sizeof(fuse_operations), &fs);
    fuse_opt_free_args(&args);  // fuse_new may have copied them
    if (!session) {
        link.Disconnect();
        launch.Report(kExitUsage, "zorvak-mount: FUSE refused the -o options\n");
        return kExitUsage;
    }
    if (fuse_mount(session, options.mountPoint.c_str()) != 0) {
        fuse_destroy(session);
        link.Disconnect();
        launch.Report(kExitFailed, "zorvak-mount: cannot mount on " + options.mountPoint + "\n");
        return kExitFailed;
    }
    fuse_set_signal_handlers(fuse_get_session(session));
    auto stopOnSignal = std::make_unique<StopOnSignal>(link);
    launch.Report(0, "");

    PhoneReturn phoneReturn;
    phoneReturn.connect = [&] { return ConnectAgain(link, options, port); };
    phoneReturn.disconnect = [&link] { link.Disconnect(); };
    phoneReturn.forget = [&fs] { fs.ForgetPhone(); };
    phoneReturn.log = settings.log;
    if (options.port != "auto") phoneReturn.portIdentity = [port] { return DeviceIdentity(port); };
    auto reconnector = std::make_unique<Reconnector>(gate, link.Imei(), phoneReturn,
                                                     kReconnectSpacing, kQuietRetry);

    fuse_loop_config* loop = fuse_loop_cfg_create();
    fuse_loop_cfg_set_clone_fd(loop, 0);
    fuse_loop_cfg_set_idle_threads(loop, 10);
    int served = fuse_loop_mt(session, loop);
    fuse_loop_cfg_destroy(loop);
    // Before the goodbye: no try may connect the link again behind it.
    reconnector.reset();

    stopOnSignal.reset();
    fuse_remove_signal_handlers(fuse_get_session(session));
    fuse_unmount(session);
    // Every FUSE thread has ended: nothing else uses the link while it says goodbye.
    link.Disconnect();
    fuse_destroy(session);
    // An unmount by a signal (SIGTERM, SIGINT, SIGHUP) ends the loop with its number, which
    // the exit status reports as a shell does; lost changes weigh more and give 1.
    bool clean = served >= 0;
    for (const std::string& name : fs.UnsentFiles()) {
        settings.log(name + ": changes not written to the phone");
        clean = false;
    }
    if (!clean) return kExitFailed;
    return served > 0 ? kExitBySignal + served : 0;
}

}  // namespace

int main(int argc, char** argv) {
    MountOptions options;
    std::string error;
    if (!ParseMountOptions(argc, argv, std::getenv("ZORVAK_PORT"), &options, &error)) {
        std::cerr << "zorvak-mount: " << error << "\n";
        return kExitUsage;
    }
    if (options.help) {
        std::cout << MountUsage();
        return 0;
    }
    if (options.version) {
        std::cout << "zorvak-mount " << ZORVAK_VERSION << "\n";
        return 0;
    }
    struct stat point {};
    if (stat(options.mountPoint.c_str(), &point) != 0 || !S_ISDIR(point.st_mode)) {
        std::cerr << "zorvak-mount: " << options.mountPoint << " is not a folder\n";
        return kExitUsage;
    }
    Launch launch;
    if (!options.foreground) {
        openlog("zorvak-mount", LOG_PID, LOG_USER);
        launch.Detach();
    }
    return Serve(options, launch);
}
