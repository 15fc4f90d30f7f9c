/*
 * Checks the port-naming helpers. These cover the fixed list of COM names and the scan of a fake
 * device folder built in a temporary directory. They also cover normalising a port the user typed,
 * and the texts for port items, phone-search summaries and permission advice.
 */
#include "app/port_names.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "link/find_phone.h"

namespace {

void Touch(const QString& path) {
    QFile file(path);
    // Opening for writing creates an empty file, which is enough for the scan to see a device.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(PortNames, ComPortsInOrder) {
    QStringList names = ComPortNames();
    // The names are in numeric order, COM1 to COM30, so COM10 sits at index 9 and not after COM1.
    ASSERT_EQ(names.size(), 30);
    EXPECT_EQ(names.front(), "COM1");
    EXPECT_EQ(names[9], "COM10");
    EXPECT_EQ(names.back(), "COM30");
}

TEST(PortNames, PrefersStableNamesAndKeepsTheRest) {
    QTemporaryDir dev;
    ASSERT_TRUE(dev.isValid());
    QString root = dev.path();
    for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyACM0", "rfcomm0", "ttyS0", "tty1"}) {
        Touch(root + '/' + name);
    }
    ASSERT_TRUE(QDir(root).mkpath("serial/by-id"));
    ASSERT_TRUE(QFile::link(root + "/ttyACM0", root + "/serial/by-id/usb-Phone_Modem-if00"));
    // The by-id link replaces ttyACM0, the device it points to. ttyS0 and tty1 are left out, and
    // ttyUSB devices come before rfcomm.
    EXPECT_EQ(LocalSerialDevices(root),
              (QStringList{root + "/serial/by-id/usb-Phone_Modem-if00", root + "/ttyUSB0",
                           root + "/ttyUSB1", root + "/rfcomm0"}));
}

TEST(PortNames, NothingFound) {
    QTemporaryDir dev;
    // An empty device folder gives an empty list rather than a failure.
    EXPECT_TRUE(LocalSerialDevices(dev.path()).isEmpty());
}

TEST(PortNames, TypedComNamesAreUpperCasedAndPathsKept) {
    // Only COM names are upper-cased. Device paths and bluetooth entries keep their exact
    // spelling, even a "BLUETOOTH:" prefix.
    EXPECT_EQ(NormalizeTypedPort("com12"), "COM12");
    EXPECT_EQ(NormalizeTypedPort("Com3"), "COM3");
    EXPECT_EQ(NormalizeTypedPort("/dev/serial/by-id/usb-Abc"), "/dev/serial/by-id/usb-Abc");
    EXPECT_EQ(NormalizeTypedPort(""), "");
    EXPECT_EQ(NormalizeTypedPort("bluetooth:My phone"), "bluetooth:My phone");
    EXPECT_EQ(NormalizeTypedPort("BLUETOOTH:00:1a:7d"), "BLUETOOTH:00:1a:7d");
}

TEST(PortNames, ABluetoothPhoneShowsItsNameAndAddress) {
    EXPECT_EQ(PortItemText({"bluetooth:00:11:22:33:44:55", "Test Phone"}),
              "Bluetooth: Test Phone (00:11:22:33:44:55)");
    // A Bluetooth port shows its name before the address, while a serial port shows its path, two
    // spaces and the name in brackets.
    EXPECT_EQ(PortItemText({"/dev/ttyACM0", "Maker Phone"}), "/dev/ttyACM0  (Maker Phone)");
}

TEST(PortNames, ASearchSaysWhereThePhoneIsAndWhatWasTried) {
    PhoneSearch none;
    EXPECT_EQ(PhoneSearchText(none),
              "No phone found: no serial device or paired Bluetooth phone to try");
    // Each entry holds a port, whether it answered as a phone, and a reason. The summary lists
    // every entry in order, joined with "; ".
    PhoneSearch missed{"",
                       {{"/dev/ttyACM0", false, "no reply in time"},
                        {"/dev/ttyS0", false,
                         "not tried: a plain serial port is used only when "
                         "named"}}};
    EXPECT_EQ(PhoneSearchText(missed),
              "No phone found. Tried /dev/ttyACM0: no reply in time; /dev/ttyS0: not tried: a "
              "plain serial port is used only when named");
    PhoneSearch found{"bluetooth:00:11:22:33:44:55",
                      {{"/dev/ttyACM0", false, "answered, but not as a phone"},
                       {"bluetooth:00:11:22:33:44:55", true, "answered as a phone"}}};
    EXPECT_EQ(PhoneSearchText(found),
              "Phone found on bluetooth:00:11:22:33:44:55. Tried /dev/ttyACM0: answered, but not "
              "as a phone; bluetooth:00:11:22:33:44:55: answered as a phone");
}

TEST(PortNames, PermissionAdviceNamesTheGroup) {
    QString advice = PermissionAdvice("/dev/ttyACM0", "uucp");
    EXPECT_TRUE(advice.contains("/dev/ttyACM0"));
    EXPECT_TRUE(advice.contains("sudo usermod -aG uucp $USER"));
    EXPECT_TRUE(advice.contains("log out and in again"));
    // When no group is given, the advice falls back to dialout.
    EXPECT_TRUE(PermissionAdvice("/dev/ttyS0", "").contains("sudo usermod -aG dialout $USER"));
}

}  // namespace
