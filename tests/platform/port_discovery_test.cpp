// Port discovery against a fake system: /sys's tty class, udev's database, /dev with its
// by-id links, and /proc with a process that holds one of the devices.
#include "platform/port_discovery.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& file, const std::string& text) {
    // Creates any missing parent folders first, so a deep path needs no setup.
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

void Link(const fs::path& target, const fs::path& link) {
    fs::create_directories(link.parent_path());
    fs::create_symlink(target, link);
}

// A pseudo-terminal standing in for a device node: a real character device of its own.
class FakeDevice {
  public:
    // The slave's path serves as the device node. The master stays open for the object's life so
    // that the node keeps existing.
    FakeDevice() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master_);
        unlockpt(master_);
        path_ = ptsname(master_);
    }
    ~FakeDevice() { close(master_); }
    const std::string& path() const { return path_; }

  private:
    int master_;
    std::string path_;
};

class PortDiscovery : public ::testing::Test {
  protected:
    void SetUp() override {
        // Any folder left under the same name by an earlier run is removed first.
        // SystemRoots::Under puts the fake /sys, /dev, /proc and udev roots under it.
        root_ = fs::temp_directory_path() / ("zorvak-ports-" + std::to_string(getpid()));
        fs::remove_all(root_);
        roots_ = platform::SystemRoots::Under(root_.string());
    }
    void TearDown() override { fs::remove_all(root_); }

    // A tty in /sys with its device number, and its node in /dev.
    void AddTty(const std::string& name, const std::string& number, const std::string& node) {
        Write(fs::path(roots_.sys) / "class/tty" / name / "dev", number + "\n");
        Link(node, fs::path(roots_.dev) / name);
    }
    void AddProcess(int pid, const std::string& program, const std::string& opened) {
        // Each fake process has a comm file and one open descriptor, fd 3, as a link to the path
        // it holds.
        fs::path process = fs::path(roots_.proc) / std::to_string(pid);
        Write(process / "comm", program + "\n");
        Link(opened, process / "fd" / "3");
    }

    fs::path root_;
    platform::SystemRoots roots_;
};

TEST_F(PortDiscovery, NamesKindsStableNamesMakersAndHolders) {
    FakeDevice phone, adapter;
    AddTty("ttyACM0", "166:0", phone.path());
    AddTty("ttyUSB0", "188:0", adapter.path());
    AddTty("rfcomm0", "216:0", "/dev/null");
    AddTty("ttyS0", "4:64", "/dev/null");
    Write(fs::path(roots_.sys) / "class/tty/ttyS0/type", "4\n");
    // ttyS1 has type 0, ttyS0 has type 4, and only ttyS0 is expected among the results.
    AddTty("ttyS1", "4:65", "/dev/null");  // no UART behind it
    Write(fs::path(roots_.sys) / "class/tty/ttyS1/type", "0\n");
    AddTty("tty1", "4:1", "/dev/null");  // a console, never a candidate
    Write(fs::path(roots_.sys) / "class/tty/ttyUSB1/dev", "188:1\n");  // unplugged: no node
    Link("../../ttyACM0", fs::path(roots_.dev) / "serial/by-id/usb-Acme_Phone_X-if01");
    // The udev record is named after the device number in ttyACM0's dev file. Its S: line gives
    // the stable by-id path, and its E: lines give the maker and model.
    Write(fs::path(roots_.udev) / "data/c166:0",
          "S:serial/by-id/usb-Acme_Phone_X-if01\nE:ID_VENDOR=Acme_Inc\nE:ID_MODEL=Phone_X\n"
          "E:ID_MODEL_FROM_DATABASE=Phone X Modem\n");
    AddProcess(4242, "minicom", phone.path());
    // getty holds a different path, so the USB adapter gets no holder.
    AddProcess(77, "getty", adapter.path() + "-not-it");
    Write(fs::path(roots_.proc) / "sys/fd/3", "");  // not a process

    std::vector<platform::PortCandidate> found = platform::FindPorts(roots_);
    // Four of the seven ttys remain: the console tty1, ttyS1 and the unplugged ttyUSB1 drop out.
    ASSERT_EQ(found.size(), 4u);
    // Results come ordered by kind, UsbModem, UsbSerial, Rfcomm and then Serial. The modem is
    // named by its by-id link; underscores in the vendor become spaces, and the database model is
    // preferred over ID_MODEL.
    struct Expected {
        platform::PortKind kind;
        std::string path, device, vendor, model;
    } expected[] = {
        {platform::PortKind::UsbModem, roots_.dev + "/serial/by-id/usb-Acme_Phone_X-if01",
         roots_.dev + "/ttyACM0", "Acme Inc", "Phone X Modem"},
        {platform::PortKind::UsbSerial, roots_.dev + "/ttyUSB0", roots_.dev + "/ttyUSB0", "", ""},
        {platform::PortKind::Rfcomm, roots_.dev + "/rfcomm0", roots_.dev + "/rfcomm0", "", ""},
        {platform::PortKind::Serial, roots_.dev + "/ttyS0", roots_.dev + "/ttyS0", "", ""},
    };
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(found[i].device);
        EXPECT_EQ(found[i].kind, expected[i].kind);
        EXPECT_EQ(found[i].path, expected[i].path);
        EXPECT_EQ(found[i].device, expected[i].device);
        EXPECT_EQ(found[i].vendor, expected[i].vendor);
        EXPECT_EQ(found[i].model, expected[i].model);
        EXPECT_TRUE(found[i].mayOpen);
    }
    ASSERT_EQ(found[0].holders.size(), 1u);
    EXPECT_EQ(found[0].holders[0].pid, 4242);
    EXPECT_EQ(found[0].holders[0].program, "minicom");
    EXPECT_TRUE(found[1].holders.empty());
    EXPECT_EQ(platform::DescribeHolders(found[0].holders), "minicom (process 4242)");
}

TEST_F(PortDiscovery, NothingFoundInAnEmptySystem) {
    EXPECT_TRUE(platform::FindPorts(roots_).empty());
}

TEST_F(PortDiscovery, OnlyPhonesAndModemsMayBeTriedUnnamed) {
    EXPECT_TRUE(platform::MayHoldPhone(platform::PortKind::UsbModem));
    EXPECT_TRUE(platform::MayHoldPhone(platform::PortKind::UsbSerial));
    EXPECT_TRUE(platform::MayHoldPhone(platform::PortKind::Rfcomm));
    EXPECT_FALSE(platform::MayHoldPhone(platform::PortKind::Serial));
}

// Only a group with read and write rights (0660) is named as the one to join. Mode 0640 or a root
// group leads to the root message, and joining root is never suggested.
TEST_F(PortDiscovery, PermissionHintNamesAGroupThatMayReadAndWriteAndNeverRoot) {
    const struct group* dialout = getgrnam("dialout");
    if (!dialout) GTEST_SKIP() << "no dialout group here";
    gid_t dialoutGid = dialout->gr_gid;
    struct Case {
        gid_t group;
        mode_t mode;
        const char* says;
    } cases[] = {
        {dialoutGid, 0660, "join it with: sudo usermod -aG dialout $USER, then log in again"},
        {dialoutGid, 0640, "no group may read and write it but root's"},
        {0, 0660, "no group may read and write it but root's"},
        {0, 0600, "no group may read and write it but root's"},
    };
    fs::path device = root_ / "ttyACM0";
    Write(device, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + " " + std::to_string(c.mode));
        ASSERT_EQ(chown(device.c_str(), 0, c.group), 0);
        ASSERT_EQ(chmod(device.c_str(), c.mode), 0);
        std::string hint = platform::PermissionHint(device.string());
        EXPECT_NE(hint.find(c.says), std::string::npos) << hint;
        EXPECT_EQ(hint.find("-aG root"), std::string::npos) << hint;
    }
}

}  // namespace
