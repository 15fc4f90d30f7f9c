/*
 * Lists paired phones offering the Serial Port service and opens a stream to one by acting as a
 * BlueZ Serial Port profile on the system D-Bus through sd-bus. Both entry points start from one
 * GetManagedObjects call, parsed into Adapter and Device records. Opening then checks adapter and
 * device state, registers SerialProfile, asks the device to ConnectProfile, and pumps the bus
 * until BlueZ has answered that call and, on success, handed over the socket through
 * NewConnection. The profile goes to LeasedPort together with the socket; its destructor
 * unregisters the profile and closes any socket it still holds.
 */
#include "platform/bluetooth.h"

#include <fcntl.h>
#include <strings.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/leased_port.h"
#include "platform/serial_port.h"
#include "platform/system_bus.h"

namespace platform {
namespace {

constexpr const char* kBlueZ = "org.bluez";
constexpr const char* kProfilePath = "/org/zorvak/serial_port";
// Listing and registering are local to BlueZ: a BlueZ that takes longer is as good as absent.
constexpr int kLocalCallMs = 2000;
// The window asks every few seconds on its own thread: a slow BlueZ shows no phones, not a
// frozen window.
constexpr int kListingMs = 500;

struct Adapter {
    std::string path;
    bool powered = false;
};

struct Device {
    std::string path;
    std::string adapter;
    std::string address;
    std::string name;
    std::string alias;
    bool paired = false;
    bool serial = false;

    // Alias first, then the remote name, then the address, skipping empty ones.
    std::string Shown() const { return !alias.empty() ? alias : !name.empty() ? name : address; }
};

struct BlueZObjects {
    std::vector<Adapter> adapters;
    std::vector<Device> devices;
};

bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Reads the variant under the cursor into *out when it holds type; skips it otherwise.
int ReadVariant(sd_bus_message* m, char type, void* out) {
    char contents[2] = {type, 0};
    // With the expected type this returns 1; a variant holding another type gives 0 and is skipped
    // whole, leaving the output as it was, so the field keeps its default.
    int r = sd_bus_message_enter_container(m, 'v', contents);
    if (r <= 0) return sd_bus_message_skip(m, "v");
    // For 's' and 'o' the pointer points into the message, so callers copy it into a std::string
    // at once, while the reply is still referenced.
    r = sd_bus_message_read_basic(m, type, out);
    if (r < 0) return r;
    return sd_bus_message_exit_container(m);
}

int ReadString(sd_bus_message* m, std::string* out) {
    const char* text = nullptr;
    int r = ReadVariant(m, 's', &text);
    if (r >= 0 && text) *out = text;
    return r;
}

int ReadObjectPath(sd_bus_message* m, std::string* out) {
    const char* text = nullptr;
    int r = ReadVariant(m, 'o', &text);
    if (r >= 0 && text) *out = text;
    return r;
}

int ReadBool(sd_bus_message* m, bool* out) {
    int value = 0;
    // sd-bus reads a 'b' into an int, hence the int and the conversion.
    int r = ReadVariant(m, 'b', &value);
    if (r >= 0) *out = value != 0;
    return r;
}

int ReadHasSerialUuid(sd_bus_message* m, bool* out) {
    int r = sd_bus_message_enter_container(m, 'v', "as");
    if (r <= 0) return sd_bus_message_skip(m, "v");
    char** uuids = nullptr;
    // read_strv allocates the array and every string; each is freed in the loop and the array
    // after it.
    r = sd_bus_message_read_strv(m, &uuids);
    if (r < 0) return r;
    for (char** uuid = uuids; uuid && *uuid; ++uuid) {
        // Any matching UUID sets serial; nothing ever sets it back to false.
        if (SameText(*uuid, kSerialPortUuid)) *out = true;
        free(*uuid);
    }
    free(uuids);
    return sd_bus_message_exit_container(m);
}

int ReadAdapterProperty(sd_bus_message* m, const std::string& key, Adapter* adapter) {
    if (key == "Powered") return ReadBool(m, &adapter->powered);
    return sd_bus_message_skip(m, "v");
}

int ReadDeviceProperty(sd_bus_message* m, const std::string& key, Device* device) {
    if (key == "Address") return ReadString(m, &device->address);
    if (key == "Name") return ReadString(m, &device->name);
    if (key == "Alias") return ReadString(m, &device->alias);
    if (key == "Paired") return ReadBool(m, &device->paired);
    if (key == "Adapter") return ReadObjectPath(m, &device->adapter);
    if (key == "UUIDs") return ReadHasSerialUuid(m, &device->serial);
    return sd_bus_message_skip(m, "v");
}

// One interface's a{sv}, kept when it is an adapter or a device.
int ReadInterface(sd_bus_message* m, const std::string& path, const std::string& interface,
                  BlueZObjects* objects) {
    bool adapter = interface == "org.bluez.Adapter1";
    bool device = interface == "org.bluez.Device1";
    if (!adapter && !device) return sd_bus_message_skip(m, "a{sv}");
    Adapter readAdapter;
    Device readDevice;
    // Both records are filled the same way, but only the one matching the interface is kept.
    readAdapter.path = readDevice.path = path;
    int r = sd_bus_message_enter_container(m, 'a', "{sv}");
    if (r < 0) return r;
    // Entering returns 0 at the end of the array; any property that fails to read aborts the whole
    // parse.
    while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
        const char* key = nullptr;
        if ((r = sd_bus_message_read(m, "s", &key)) < 0) return r;
        r = adapter ? ReadAdapterProperty(m, key, &readAdapter)
                    : ReadDeviceProperty(m, key, &readDevice);
        if (r < 0 || (r = sd_bus_message_exit_container(m)) < 0) return r;
    }
    if (r < 0) return r;
    // A record is kept only after its whole property array was read.
    if (adapter) objects->adapters.push_back(readAdapter);
    if (device) objects->devices.push_back(readDevice);
    return sd_bus_message_exit_container(m);
}

int ReadManagedObjects(sd_bus_message* m, BlueZObjects* objects) {
    // The reply nests object path, then interface name, then property name and variant; each level
    // is entered and exited in order.
    int r = sd_bus_message_enter_container(m, 'a', "{oa{sa{sv}}}");
    if (r < 0) return r;
    while ((r = sd_bus_message_enter_container(m, 'e', "oa{sa{sv}}")) > 0) {
        const char* path = nullptr;
        if ((r = sd_bus_message_read(m, "o", &path)) < 0) return r;
        if ((r = sd_bus_message_enter_container(m, 'a', "{sa{sv}}")) < 0) return r;
        while ((r = sd_bus_message_enter_container(m, 'e', "sa{sv}")) > 0) {
            const char* interface = nullptr;
            if ((r = sd_bus_message_read(m, "s", &interface)) < 0) return r;
            if ((r = ReadInterface(m, path, interface, objects)) < 0) return r;
            if ((r = sd_bus_message_exit_container(m)) < 0) return r;
        }
        // The inner loop ends with r 0 or negative; on 0 the interface array and then the object's
        // dict entry are left.
        if (r < 0 || (r = sd_bus_message_exit_container(m)) < 0) return r;
        if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    }
    if (r < 0) return r;
    return sd_bus_message_exit_container(m);
}

// What BlueZ knows; false (BlueZ not reachable) when it cannot be asked.
bool AskBlueZ(SystemBus& bus, BlueZObjects* objects) {
    if (!bus.Connected()) return false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int r = sd_bus_call_method(bus.get(), kBlueZ, "/", "org.freedesktop.DBus.ObjectManager",
                               "GetManagedObjects", &error, &reply, "");
    // The error's details are not used: any failed call reads as BlueZ not reachable.
    sd_bus_error_free(&error);
    if (r < 0) return false;
    // A parse that fails midway also returns false, though objects may already hold entries read
    // before the failure.
    r = ReadManagedObjects(reply, objects);
    sd_bus_message_unref(reply);
    return r >= 0;
}

const Adapter* AdapterAt(const BlueZObjects& objects, const std::string& path) {
    for (const Adapter& adapter : objects.adapters) {
        if (adapter.path == path) return &adapter;
    }
    return nullptr;
}

// The paired device target names; a paired one wins over an unpaired one of the same name.
const Device* FindDevice(const BlueZObjects& objects, const std::string& target) {
    const Device* found = nullptr;
    for (const Device& device : objects.devices) {
        bool named = SameText(device.address, target) || SameText(device.alias, target) ||
                     SameText(device.name, target);
        // A later match replaces the kept one only when it is paired and the kept one is not, so
        // among several paired matches the first stays.
        if (named && (!found || (device.paired && !found->paired))) found = &device;
    }
    return found;
}

OpenError CheckReachable(const BlueZObjects& objects, const Device* device) {
    // Checks run from the general to the specific: no adapter, none powered, device unknown or
    // unpaired, its own adapter off, no serial service.
    if (objects.adapters.empty()) return OpenError::NoBluetoothAdapter;
    bool anyPowered = std::any_of(objects.adapters.begin(), objects.adapters.end(),
                                  [](const Adapter& adapter) { return adapter.powered; });
    if (!anyPowered) return OpenError::BluetoothAdapterOff;
    if (!device || !device->paired) return OpenError::NotPaired;
    const Adapter* adapter = AdapterAt(objects, device->adapter);
    // A device whose adapter path matches no listed adapter passes this check.
    if (adapter && !adapter->powered) return OpenError::BluetoothAdapterOff;
    if (!device->serial) return OpenError::NoSerialService;
    return OpenError::None;
}

// Our end of the Serial Port profile: registered with BlueZ while it lives, and where BlueZ
// hands over the connected socket.
class SerialProfile {
  public:
    // bus_ gets kLocalCallMs as its limit for calls made on it.
    SerialProfile() : bus_(kLocalCallMs) {}
    ~SerialProfile() {
        // Unregistered only when Register succeeded; the call's result is not looked at.
        if (registered_) {
            sd_bus_call_method(bus_.get(), kBlueZ, "/org/bluez", "org.bluez.ProfileManager1",
                               "UnregisterProfile", nullptr, nullptr, "o", kProfilePath);
        }
        sd_bus_slot_unref(object_);
        // A socket still here was never taken by TakeSocket and is closed with the profile.
        if (socket_ >= 0) close(socket_);
    }

    SystemBus& bus() { return bus_; }

    // Exports the profile object and registers it for the Serial Port service.
    OpenError Register() {
        // this is passed as userdata below, so the handlers reach this object; it must keep its
        // address while exported, which OpenBluetoothPort's shared_ptr gives it.
        static const sd_bus_vtable kProfile[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("NewConnection", "oha{sv}", "", OnNewConnection,
                          SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("RequestDisconnection", "o", "", Acknowledge, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("Release", "", "", Acknowledge, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END};
        // object_ holds the export; unreferencing it in the destructor takes the object off the
        // bus.
        if (sd_bus_add_object_vtable(bus_.get(), &object_, kProfilePath, "org.bluez.Profile1",
                                     kProfile, this) < 0) {
            return OpenError::Other;
        }
        sd_bus_error error = SD_BUS_ERROR_NULL;
        // The options dictionary holds 2 entries: Role "client" and Name.
        int r = sd_bus_call_method(bus_.get(), kBlueZ, "/org/bluez", "org.bluez.ProfileManager1",
                                   "RegisterProfile", &error, nullptr, "osa{sv}", kProfilePath,
                                   kSerialPortUuid, 2, "Role", "s", "client", "Name", "s",
                                   "Zorvak serial port");
        BusReply reply = r < 0 ? ReplyFromError(r, &error) : BusReply{};
        sd_bus_error_free(&error);
        if (r < 0) {
            // NoService means BlueZ itself is not on the bus.
            return reply.status == BusReply::NoService ? OpenError::BluetoothNotRunning
                                                       : OpenError::Other;
        }
        registered_ = true;
        return OpenError::None;
    }

    // Asks the device to connect the profile and serves BlueZ's calls until the socket has
    // come and the request is answered, or timeoutMs has gone by.
    OpenError Connect(const std::string& devicePath, int timeoutMs) {
        // Stored before the call so OnNewConnection can refuse a connection for any other device.
        device_ = devicePath;
        sd_bus_message* call = nullptr;
        int r = sd_bus_message_new_method_call(bus_.get(), &call, kBlueZ, devicePath.c_str(),
                                               "org.bluez.Device1", "ConnectProfile");
        if (r >= 0) r = sd_bus_message_append(call, "s", kSerialPortUuid);
        sd_bus_slot* pending = nullptr;
        // Milliseconds to microseconds: the same budget bounds the call and the serving loop
        // below.
        uint64_t usec = uint64_t(timeoutMs) * 1000;
        if (r >= 0) r = sd_bus_call_async(bus_.get(), &pending, call, OnConnectReply, this, usec);
        sd_bus_message_unref(call);
        if (r < 0) return OpenError::Other;
        OpenError result = ServeUntilConnected(timeoutMs);
        // Unreferencing the pending slot cancels a reply that has not come yet, so OnConnectReply
        // never runs on this object after Connect returns.
        sd_bus_slot_unref(pending);
        return result;
    }

    // The handed-over socket, now the caller's.
    int TakeSocket() { return std::exchange(socket_, -1); }

  private:
    OpenError ServeUntilConnected(int timeoutMs) {
        using Clock = std::chrono::steady_clock;
        auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        // Runs until a reply came and, when that reply was a success, until the socket came too; a
        // failed reply ends the loop without a socket, and a socket arriving first waits for the
        // reply.
        while (!replied_ || (reply_.status == BusReply::Ok && socket_ < 0)) {
            int r = sd_bus_process(bus_.get(), nullptr);
            if (r < 0) return OpenError::BluetoothNotRunning;
            // A positive result means a message was handled and more may be queued, so the bus is
            // processed again before any waiting.
            if (r > 0) continue;
            auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            // Example: a 10000 ms budget with 9200 ms gone leaves 800000 µs for sd_bus_wait;
            // nothing left means BlueZ did not answer in time.
            if (left.count() <= 0) return OpenError::BluetoothNoReply;
            if (sd_bus_wait(bus_.get(), uint64_t(left.count())) < 0) {
                return OpenError::BluetoothNotRunning;
            }
        }
        return ConnectFailure(reply_);
    }

    static OpenError ConnectFailure(const BusReply& reply) {
        switch (reply.status) {
            case BusReply::Ok:
                return OpenError::None;
            case BusReply::NoService:
                return OpenError::BluetoothNotRunning;
            case BusReply::NoReply:
                return OpenError::BluetoothNoReply;
            case BusReply::Failed:
                break;
        }
        // BlueZ reports a phone out of range as a failure naming the radio's time-out.
        std::string text = reply.message;
        // Lowercased so "Connection Timed Out" matches "timed out"; any message matching none of
        // the three phrases is a refusal.
        for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        if (text.find("timeout") != std::string::npos ||
            text.find("timed out") != std::string::npos ||
            text.find("host is down") != std::string::npos) {
            return OpenError::BluetoothNoReply;
        }
        return OpenError::BluetoothRefused;
    }

    static int OnConnectReply(sd_bus_message* m, void* userdata, sd_bus_error*) {
        auto* self = static_cast<SerialProfile*>(userdata);
        // Every reply counts; on success reply_ keeps its default value, the value Register also
        // treats as success.
        self->replied_ = true;
        const sd_bus_error* error = sd_bus_message_get_error(m);
        // The errno is negated to match the negative codes ReplyFromError gets from failed calls.
        if (error) self->reply_ = ReplyFromError(-sd_bus_message_get_errno(m), error);
        return 0;
    }

    static int OnNewConnection(sd_bus_message* m, void* userdata, sd_bus_error*) {
        auto* self = static_cast<SerialProfile*>(userdata);
        const char* device = nullptr;
        int fd = -1;
        int r = sd_bus_message_read(m, "oh", &device, &fd);
        if (r < 0) return r;
        // A second connection, or one for a device other than the one asked for, is refused and
        // leaves socket_ as it is.
        if (self->socket_ >= 0 || self->device_ != device) {
            return sd_bus_reply_method_errorf(m, "org.bluez.Error.Rejected",
                                              "not the connection asked for");
        }
        // The message closes its own copy.
        self->socket_ = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        return sd_bus_reply_method_return(m, "");
    }

    static int Acknowledge(sd_bus_message* m, void*, sd_bus_error*) {
        // RequestDisconnection and Release are answered with nothing changed.
        return sd_bus_reply_method_return(m, "");
    }

    SystemBus bus_;
    sd_bus_slot* object_ = nullptr;
    bool registered_ = false;
    std::string device_;
    // Set by OnConnectReply and read by ServeUntilConnected; a fresh profile is used for each
    // opening.
    bool replied_ = false;
    BusReply reply_;
    int socket_ = -1;
};

}  // namespace

bool IsBluetoothPort(const std::string& portName, std::string* target) {
    const std::string prefix = kBluetoothPrefix;
    // The prefix matches without regard to case; *target gets the rest, possibly empty, and is
    // untouched when false.
    if (portName.size() < prefix.size() ||
        strncasecmp(portName.c_str(), prefix.c_str(), prefix.size()) != 0) {
        return false;
    }
    if (target) *target = portName.substr(prefix.size());
    return true;
}

std::vector<BluetoothPhone> PairedSerialPhones() {
    SystemBus bus(kListingMs);
    BlueZObjects objects;
    // Any failure to ask BlueZ gives an empty list, the same as no phones.
    if (!AskBlueZ(bus, &objects)) return {};
    std::vector<BluetoothPhone> phones;
    for (const Device& device : objects.devices) {
        const Adapter* adapter = AdapterAt(objects, device.adapter);
        // Only paired phones with the serial service on a listed, powered adapter are shown.
        if (device.paired && device.serial && adapter && adapter->powered) {
            phones.push_back({device.Shown(), device.address});
        }
    }
    std::sort(phones.begin(), phones.end(), [](const BluetoothPhone& a, const BluetoothPhone& b) {
        // Same names are ordered by address, so the list keeps one order between listings.
        return a.name != b.name ? a.name < b.name : a.address < b.address;
    });
    return phones;
}

std::unique_ptr<Port> OpenBluetoothPort(const std::string& target, OpenError* error,
                                        int connectTimeoutMs) {
    // Shared because LeasedPort keeps the profile alive beside the port; its bus also serves the
    // listing below, on the same connection the profile is later exported on.
    auto profile = std::make_shared<SerialProfile>();
    BlueZObjects objects;
    if (!AskBlueZ(profile->bus(), &objects)) {
        *error = OpenError::BluetoothNotRunning;
        return nullptr;
    }
    const Device* device = FindDevice(objects, target);
    *error = CheckReachable(objects, device);
    if (*error != OpenError::None) return nullptr;
    *error = profile->Register();
    // Connect runs only after Register succeeded, since BlueZ hands the socket to the registered
    // profile.
    if (*error == OpenError::None) *error = profile->Connect(device->path, connectTimeoutMs);
    if (*error != OpenError::None) return nullptr;
    // TakeSocket leaves the profile holding no socket, so its destructor never closes the one now
    // given to the port.
    std::unique_ptr<Port> port = AdoptStreamSocket(profile->TakeSocket());
    if (!port) {
        *error = OpenError::Other;
        return nullptr;
    }
    // The profile goes into the returned port together with the socket, so the registration stays
    // up while the port is held.
    return std::make_unique<LeasedPort>(std::move(port), std::move(profile));
}

}  // namespace platform
