// The serial devices of this machine as candidates for the phone's port: what each one is (from
// the kernel's /sys and udev's database), whether another program holds it (from /proc), and
// whether this user may open it.
//
// Reads /sys and /run/udev/data directly rather than through libudev: libudev cannot be pointed
// at another tree, and the tests run against fake ones; the two files read are line lists.
//
// Pure functions over the file system, but for FindPortsAndPhones, which also asks BlueZ; any
// thread.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Where the system's trees are; the tests put fake ones under one folder.
struct SystemRoots {
    std::string dev = "/dev";
    std::string sys = "/sys";
    std::string proc = "/proc";
    std::string udev = "/run/udev";

    // dev, sys, proc and run/udev under root.
    static SystemRoots Under(const std::string& root);
    // Under($ZORVAK_SYSTEM_ROOT) when that is set, else the real trees.
    static SystemRoots FromEnvironment();
};

// What a device presents itself as.
enum class PortKind {
    UsbModem,   // ttyACM: a USB modem interface, as phones present themselves
    UsbSerial,  // ttyUSB: a USB serial adapter (a data cable)
    Rfcomm,     // rfcomm: a Bluetooth serial channel bound by hand
    Serial,     // ttyS: a plain serial port with hardware behind it
    Bluetooth,  // a paired phone offering the Serial Port service, reached through BlueZ
};

// "usb-modem", "usb-serial", "rfcomm", "serial", "bluetooth".
const char* PortKindName(PortKind kind);

// Whether --port auto may try the kind unasked: phones and modems, never a plain serial port.
bool MayHoldPhone(PortKind kind);

// A process that has the device open.
struct PortHolder {
    int pid = 0;
    std::string program;  // its name from /proc (comm)
};

struct PortCandidate {
    PortKind kind = PortKind::Serial;
    std::string path;  // what to give as the port: the stable serial/by-id name where udev made one
    std::string device;  // the kernel's node under the dev root (…/ttyACM0)
    std::string vendor;  // from udev, "" when unknown
    std::string model;
    std::vector<PortHolder> holders;  // those /proc shows; other users' processes stay hidden
    bool mayOpen = false;             // this user may read and write it
};

// Every candidate, by kind (USB modems, USB serial, RFCOMM, plain serial) and then by name.
std::vector<PortCandidate> FindPorts(const SystemRoots& roots);

struct BluetoothPhone;

// The paired phones as candidates: path and device "bluetooth:<address>", the phone's name as
// model; BlueZ stands between them and other programs, so they count as free and openable.
std::vector<PortCandidate> BluetoothCandidates(const std::vector<BluetoothPhone>& phones);

// FindPorts, then the paired Bluetooth phones BlueZ knows of: those take a radio connection
// each, so they come after every cable.
std::vector<PortCandidate> FindPortsAndPhones(const SystemRoots& roots);

// The processes (this one excepted) that hold device open, by process id.
std::vector<PortHolder> FindHolders(const std::string& device, const std::string& procRoot);

// "minicom (process 4242), screen (process 77)".
std::string DescribeHolders(const std::vector<PortHolder>& holders);

// The group other than root's that may read and write device, "" when there is none.
std::string GroupThatMayUse(const std::string& device);

// What a user who may not open device can do about it, as one sentence: join the group that
// may read and write it (never root's group), log in again after having joined, or, when no
// such group exists, that the device grants no group write access.
std::string PermissionHint(const std::string& device);

}  // namespace platform
