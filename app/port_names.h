// The names the port box offers and how a typed name is kept.
//
// Pure functions over the file system; any thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// "COM1" to "COM30", in order.
QStringList ComPortNames();

// The serial devices on this machine, under devRoot ("/dev" but for tests): the stable
// devRoot/serial/by-id names first, then the USB serial and USB modem ports (ttyUSB*, ttyACM*)
// that no by-id name stands for, then the Bluetooth RFCOMM ports (rfcomm*), each group sorted.
QStringList LocalSerialDevices(const QString& devRoot = QStringLiteral("/dev"));

// A serial device found on this machine: its path and what it is ("Maker Product", from
// udev's vendor and product through Qt Serial Port; "" when nothing is known).
struct DetectedPort {
    QString path;
    QString description;
    bool operator==(const DetectedPort&) const = default;
};

// LocalSerialDevices(devRoot) in the same order, each with its description.
QList<DetectedPort> DetectedSerialPorts(const QString& devRoot = QStringLiteral("/dev"));

// The paired Bluetooth phones offering the Serial Port service, as ports named
// "bluetooth:<address>" described by the phone's name.
QList<DetectedPort> PairedBluetoothPorts();

// How the port box learns the devices: DetectedSerialPorts then PairedBluetoothPorts unless a
// test set another. GUI thread only.
using PortEnumerator = std::function<QList<DetectedPort>()>;
const PortEnumerator& CurrentPortEnumerator();
void SetPortEnumerator(PortEnumerator enumerator);  // empty: back to DetectedSerialPorts

// The port box's line for a device: "path  (description)", or the path alone; a Bluetooth
// phone's "Bluetooth: <name> (<address>)".
QString PortItemText(const DetectedPort& port);

// A typed port name as the box keeps it: a path (starting with "/") or a Bluetooth phone's name
// ("bluetooth:...") as typed, anything else (a COM name) in upper case.
QString NormalizeTypedPort(const QString& typed);

struct PhoneSearch;

// The status bar's line for a search for the phone's port: where it was found, or that none
// was, and each candidate with what became of it.
QString PhoneSearchText(const PhoneSearch& search);

// What a user who may not open localPath needs to do: join the group that owns the device
// (group; "dialout" when it is not known) and log in again.
QString PermissionAdvice(const QString& localPath, const QString& group);
