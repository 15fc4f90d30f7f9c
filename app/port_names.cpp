/*
 * Builds the port box's entries. It scans the device folder for serial nodes and pairs each with
 * the maker and description Qt Serial Port reports for the same real device. The paired Bluetooth
 * phones are appended after them. The enumerator that feeds the box is this system scan unless
 * SetPortEnumerator installed another, which is held in one function-local static. The remaining
 * functions turn ports, typed names and search results into the text the window shows.
 */
#include "app/port_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSerialPortInfo>
#include <QSet>
#include <cstring>

#include "link/find_phone.h"
#include "platform/bluetooth.h"

namespace {

QStringList Entries(const QString& folder, const QStringList& patterns) {
    QDir dir(folder);
    // QDir::System is needed because device nodes are not regular files; without it the character
    // devices under devRoot would not be listed.
    return dir.entryList(patterns, QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

QStringList ComPortNames() {
    QStringList names;
    for (int n = 1; n <= 30; ++n) names << QStringLiteral("COM%1").arg(n);
    return names;
}

QStringList LocalSerialDevices(const QString& devRoot) {
    QStringList devices;
    QSet<QString> covered;  // devices a by-id name already stands for
    const QString byId = devRoot + QStringLiteral("/serial/by-id");
    for (const QString& name : Entries(byId, {QStringLiteral("*")})) {
        QString path = byId + '/' + name;
        devices << path;
        // canonicalFilePath follows the by-id symlink to the real node, which the USB pass below
        // then skips.
        covered.insert(QFileInfo(path).canonicalFilePath());
    }
    QStringList usb;
    for (const QString& name :
         Entries(devRoot, {QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")})) {
        QString path = devRoot + '/' + name;
        if (!covered.contains(QFileInfo(path).canonicalFilePath())) usb << path;
    }
    // USB ports come after all by-id names, and rfcomm ports after those, however their names
    // would sort against each other.
    devices << usb;
    for (const QString& name : Entries(devRoot, {QStringLiteral("rfcomm*")})) {
        devices << devRoot + '/' + name;
    }
    return devices;
}

QList<DetectedPort> DetectedSerialPorts(const QString& devRoot) {
    // udev's vendor and product for each device node, by its real path.
    QHash<QString, QString> descriptions;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        QString text = QStringList{info.manufacturer().trimmed(), info.description().trimmed()}
                           .join(u' ')
                           .trimmed();
        // A port with neither maker nor description adds no entry, so its devices get an empty
        // description from QHash::value's default.
        if (text.isEmpty()) continue;
        descriptions.insert(QFileInfo(info.systemLocation()).canonicalFilePath(), text);
    }
    QList<DetectedPort> ports;
    for (const QString& path : LocalSerialDevices(devRoot)) {
        // Looked up by canonical path, so a by-id link and the node it points to find the same
        // description.
        ports.append({path, descriptions.value(QFileInfo(path).canonicalFilePath())});
    }
    return ports;
}

QList<DetectedPort> PairedBluetoothPorts() {
    QList<DetectedPort> ports;
    for (const platform::BluetoothPhone& phone : platform::PairedSerialPhones()) {
        ports.append({QString::fromLatin1(platform::kBluetoothPrefix) +
                          QString::fromStdString(phone.address),
                      QString::fromStdString(phone.name)});
    }
    return ports;
}

namespace {

bool IsBluetoothPath(const QString& path) {
    return path.startsWith(QLatin1String(platform::kBluetoothPrefix), Qt::CaseInsensitive);
}

PortEnumerator& Enumerator() {
    static PortEnumerator enumerator;
    return enumerator;
}

}  // namespace

const PortEnumerator& CurrentPortEnumerator() {
    // A std::function wrapping the lambda, not its result, so the devices are scanned again on
    // every call.
    static const PortEnumerator system = [] {
        return DetectedSerialPorts() + PairedBluetoothPorts();
    };
    // An empty std::function tests false, so after SetPortEnumerator({}) the system scan is used
    // again.
    return Enumerator() ? Enumerator() : system;
}

void SetPortEnumerator(PortEnumerator enumerator) {
    Enumerator() = std::move(enumerator);
}

QString PortItemText(const DetectedPort& port) {
    if (IsBluetoothPath(port.path)) {
        // The address is whatever follows the prefix; the prefix itself was matched without regard
        // to case.
        QString address = port.path.mid(int(std::strlen(platform::kBluetoothPrefix)));
        //: A paired Bluetooth phone in the port box: its name, then its address
        return QCoreApplication::translate("CMainDlg", "Bluetooth: %1 (%2)")
            .arg(port.description, address);
    }
    if (port.description.isEmpty()) return port.path;
    // Two spaces separate the path from the description, e.g. "/dev/ttyUSB0  (Maker Product)".
    return QStringLiteral("%1  (%2)").arg(port.path, port.description);
}

QString NormalizeTypedPort(const QString& typed) {
    // "com3" becomes "COM3", while "/dev/ttyUSB0" and Bluetooth names keep their case as typed.
    return typed.startsWith('/') || IsBluetoothPath(typed) ? typed : typed.toUpper();
}

QString PermissionAdvice(const QString& localPath, const QString& group) {
    QString owner = group.isEmpty() ? QStringLiteral("dialout") : group;
    return QCoreApplication::translate(
               "CMainDlg",
               "You may not open %1. Ports like it belong to the group \"%2\"; add yourself "
               "to it with\n\n    sudo usermod -aG %2 $USER\n\nthen log out and in again.")
        .arg(localPath, owner);
}

QString PhoneSearchText(const PhoneSearch& search) {
    // An empty tried list means there was nothing to try, so no per-port list follows.
    if (search.tried.empty()) {
        return QCoreApplication::translate(
            "CMainDlg", "No phone found: no serial device or paired Bluetooth phone to try");
    }
    QStringList tried;
    for (const PortTried& port : search.tried) {
        // What became of each port comes from the link, shared with zorvak-cli: English.
        tried << QString::fromStdString(port.path + ": " + port.outcome);
    }
    //: %1 is the list of ports tried, each with what became of it, in English
    const QString triedText = QCoreApplication::translate("CMainDlg", ". Tried %1");
    QString found = search.port.empty() ? QCoreApplication::translate("CMainDlg", "No phone found")
                                        : QCoreApplication::translate(
                                              "CMainDlg", "Phone found on %1", "%1 is the port")
                                              .arg(QString::fromStdString(search.port));
    // With a port found and two ports tried this reads "Phone found on P. Tried A: x; B: y", where
    // each part after a colon is the link's own text.
    return found + triedText.arg(tried.join(QStringLiteral("; ")));
}
