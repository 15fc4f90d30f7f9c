// The names the port box offers and how a typed name is kept.
//
// Pure functions over the file system; any thread.
#pragma once

#include <QString>
#include <QStringList>

// "COM1" to "COM30", in order.
QStringList ComPortNames();

// The serial devices on this machine, under devRoot ("/dev" but for tests): the stable
// devRoot/serial/by-id names first, then the USB serial and USB modem ports (ttyUSB*, ttyACM*)
// that no by-id name stands for, then the Bluetooth RFCOMM ports (rfcomm*), each group sorted.
QStringList LocalSerialDevices(const QString& devRoot = QStringLiteral("/dev"));

// A typed port name as the box keeps it: a path (starting with "/") as typed, anything else
// (a COM name) in upper case.
QString NormalizeTypedPort(const QString& typed);

// What a user who may not open localPath needs to do: join the group that owns the device
// (group; "dialout" when it is not known) and log in again.
QString PermissionAdvice(const QString& localPath, const QString& group);
