/*
 * Opens serial devices and wraps their descriptors as ports. Windows-style names such as COM3 map
 * to /dev/ttySn first. DescriptorPort reads and writes through poll, with a time-out that restarts
 * after each chunk. SerialPort adds termios line settings and clears the exclusive flag on
 * destruction. StreamSocketPort takes a connected socket and sends without SIGPIPE. OpenSerialPort
 * refuses non-terminals and claims the device with both flock and TIOCEXCL before handing it over.
 */
#include "platform/serial_port.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <chrono>

namespace platform {

const char* DescribeOpenError(OpenError error) {
    switch (error) {
        case OpenError::None:
            return "no error";
        case OpenError::NotFound:
            return "no such device";
        case OpenError::Busy:
            return "the port is in use by another program";
        case OpenError::PermissionDenied:
            return "permission denied";
        case OpenError::NotATerminal:
            return "not a serial device";
        case OpenError::BluetoothNotRunning:
            return "the Bluetooth service (BlueZ) is not running";
        case OpenError::NoBluetoothAdapter:
            return "this computer has no Bluetooth adapter";
        case OpenError::BluetoothAdapterOff:
            return "Bluetooth is switched off; switch it on in the Bluetooth settings";
        case OpenError::NotPaired:
            return "no paired phone by that address or name; pair it in the Bluetooth settings";
        case OpenError::NoSerialService:
            return "the phone offers no Serial Port service";
        case OpenError::BluetoothRefused:
            return "the phone refused the Bluetooth connection";
        case OpenError::BluetoothNoReply:
            return "the phone did not answer over Bluetooth in time; is it switched on and in "
                   "range?";
        case OpenError::Other:
            break;
    }
    return "the port could not be opened";
}

// "\\.\COM3" and "com3" both become "/dev/ttyS2". "COM0", "COM" and anything with more than four
// digits are returned unchanged, and so is a path that is already local.
std::string LocalDevicePath(const std::string& devicePath) {
    static const std::string prefix = "\\\\.\\";
    std::string name = devicePath.compare(0, prefix.size(), prefix) == 0
                           ? devicePath.substr(prefix.size())
                           : devicePath;
    if (name.size() > 3 && std::toupper(static_cast<unsigned char>(name[0])) == 'C' &&
        std::toupper(static_cast<unsigned char>(name[1])) == 'O' &&
        std::toupper(static_cast<unsigned char>(name[2])) == 'M') {
        std::string digits = name.substr(3);
        // At most four digits keeps stoi within int range.
        bool numeric = digits.size() <= 4 && !digits.empty();
        for (char c : digits) numeric = numeric && std::isdigit(static_cast<unsigned char>(c));
        if (numeric && std::stoi(digits) >= 1) {
            return "/dev/ttyS" + std::to_string(std::stoi(digits) - 1);
        }
    }
    return name;
}

namespace {

using Clock = std::chrono::steady_clock;

OpenError ErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return OpenError::NotFound;
        case EACCES:
        case EPERM:
            return OpenError::PermissionDenied;
        case EBUSY:
        // flock with LOCK_NB reports another holder as EWOULDBLOCK, so that case counts as Busy.
        case EWOULDBLOCK:
            return OpenError::Busy;
        default:
            return OpenError::Other;
    }
}

// Reads and writes with the time-out rule every port shares; the line settings are the
// subclass's business.
class DescriptorPort : public Port {
  public:
    explicit DescriptorPort(int fd) : fd_(fd) {}
    ~DescriptorPort() override { close(fd_); }

    long Write(const uint8_t* data, size_t count) override {
        size_t done = 0;
        while (done < count) {
            int ready = WaitFor(POLLOUT);
            // After a partial write, a failure returns the bytes already sent. Only a failure
            // before any byte gives -1.
            if (ready < 0) return done > 0 ? static_cast<long>(done) : -1;
            // A time-out returns the count so far, which is 0 when nothing left.
            if (ready == 0) break;
            ssize_t n = send_(fd_, data + done, count - done);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                return done > 0 ? static_cast<long>(done) : -1;
            }
            done += static_cast<size_t>(n);
        }
        return static_cast<long>(done);
    }

    long Read(uint8_t* data, size_t count) override {
        size_t done = 0;
        while (done < count) {
            int ready = WaitFor(POLLIN);
            if (ready < 0) return done > 0 ? static_cast<long>(done) : -1;
            if (ready == 0) break;
            ssize_t n = read(fd_, data + done, count - done);
            if (n < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                return done > 0 ? static_cast<long>(done) : -1;
            }
            // A read of 0 bytes after poll reported readiness means the other end has closed.
            if (n == 0) return done > 0 ? static_cast<long>(done) : -1;  // hung up
            done += static_cast<size_t>(n);
        }
        return static_cast<long>(done);
    }

    // Bounded, so that a line that never stops sending cannot keep the caller here.
    void DiscardPending() override {
        uint8_t sink[256];
        // The descriptor is non-blocking, so the loop ends at the first read with nothing waiting.
        // It drops at most 256 × 256 = 65536 bytes.
        for (int reads = 0; reads < 256 && read(fd_, sink, sizeof sink) > 0; ++reads) {
        }
    }

    void SetTimeout(int milliseconds) override { timeoutMs_ = milliseconds; }

  protected:
    using Sender = ssize_t (*)(int, const void*, size_t);
    void SetSender(Sender sender) { send_ = sender; }
    int fd() const { return fd_; }

  private:
    // 1 when the port is ready, 0 when it stayed idle for the whole time-out, -1 on hang-up
    // or error. The wait restarts with every byte, so a slow but steady line never times out.
    int WaitFor(short events) {
        // The deadline is computed on each call, and Read and Write call this once per chunk,
        // which is what restarts the time-out.
        auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
        for (;;) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // A deadline reached exactly still polls once with 0 ms, so bytes already waiting are
            // taken.
            if (left.count() < 0) return 0;
            pollfd entry{fd_, events, 0};
            int n = poll(&entry, 1, static_cast<int>(left.count()));
            if (n < 0) {
                // An interrupted poll retries with whatever time is left, not the full time-out.
                if (errno == EINTR) continue;
                return -1;
            }
            if (n == 0) return 0;
            // Requested readiness is checked before hang-up, so bytes still buffered are read
            // before the failure is reported.
            if (entry.revents & events) return 1;
            if (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) return -1;
        }
    }

    int fd_;
    // Used until SetTimeout is called.
    int timeoutMs_ = 4000;
    // Plain write by default; StreamSocketPort swaps in a send that suppresses SIGPIPE.
    Sender send_ = write;
};

class SerialPort : public DescriptorPort {
  public:
    explicit SerialPort(int fd) : DescriptorPort(fd) {}
    // Clears exclusive mode before the base destructor closes the descriptor, because the derived
    // destructor runs first.
    ~SerialPort() override { ioctl(fd(), TIOCNXCL); }

    // Must run before ApplyLineSettings, which builds on the saved settings; without this call it
    // would start from a zeroed termios.
    bool ReadSettings() override { return tcgetattr(fd(), &settings_) == 0; }

    bool ApplyLineSettings() override {
        termios wanted = settings_;
        cfmakeraw(&wanted);
        // Turns off hardware flow control and HUPCL, so the modem lines are not dropped on close.
        wanted.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
        wanted.c_cflag |= CS8 | CLOCAL | CREAD;
        wanted.c_iflag &= ~(IXON | IXOFF | IXANY);
        // With VMIN and VTIME at 0, read returns at once; all waiting happens in poll.
        wanted.c_cc[VMIN] = 0;
        wanted.c_cc[VTIME] = 0;
        if (cfsetispeed(&wanted, B9600) != 0 || cfsetospeed(&wanted, B9600) != 0) return false;
        return tcsetattr(fd(), TCSANOW, &wanted) == 0;
    }

    bool Flush() override { return tcdrain(fd()) == 0; }

  private:
    termios settings_{};
};

// A socket has no line settings; the far end sets its own speed.
class StreamSocketPort : public DescriptorPort {
  public:
    explicit StreamSocketPort(int fd) : DescriptorPort(fd) {
        // A peer that has gone must come back as a failed write, not as SIGPIPE.
        SetSender([](int socket, const void* data, size_t count) {
            return send(socket, data, count, MSG_NOSIGNAL);
        });
    }

    bool ReadSettings() override { return true; }
    bool ApplyLineSettings() override { return true; }
    bool Flush() override { return true; }
};

}  // namespace

std::unique_ptr<Port> OpenSerialPort(const std::string& devicePath, OpenError* error) {
    std::string path = LocalDevicePath(devicePath);
    *error = OpenError::None;
    if (path.empty()) {
        *error = OpenError::NotFound;
        return nullptr;
    }
    // O_NONBLOCK stops the open from waiting for carrier and keeps reads from blocking, and
    // O_NOCTTY keeps the device from becoming the controlling terminal.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = ErrorFromErrno(errno);
        return nullptr;
    }
    auto fail = [&](OpenError why) -> std::unique_ptr<Port> {
        close(fd);
        *error = why;
        return nullptr;
    };
    if (!isatty(fd)) return fail(OpenError::NotATerminal);
    // The advisory lock is taken before TIOCEXCL, so a second cooperating program is told Busy
    // rather than getting a vaguer error.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(ErrorFromErrno(errno));
    if (ioctl(fd, TIOCEXCL) != 0) return fail(OpenError::Other);
    return std::make_unique<SerialPort>(fd);
}

// Takes ownership of fd and closes it on failure. Non-blocking mode is needed because reads rely
// on poll, not on blocking calls.
std::unique_ptr<Port> AdoptStreamSocket(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    return std::make_unique<StreamSocketPort>(fd);
}

}  // namespace platform
