#!/usr/bin/python3
"""A fake BlueZ and a fake ModemManager on a private bus, for tests without a radio or a modem.

Prints "ready" once its names are owned. Every call it takes is appended to --events, one line
each, for the tests to read.

BlueZ: one adapter (--no-adapter: none; --adapter-off: powered off) and one phone, "Test Phone",
00:11:22:33:44:55, paired (--unpaired) offering the Serial Port service (--no-serial).
Device1.ConnectProfile hands the registered client profile one end of a socket pair whose other
end is bridged to --pty, the simulated phone's terminal; --connect picks a fault instead.

ModemManager (--modem-manager ok|refuse): InhibitDevice(uid, b); an inhibition goes when its
caller leaves the bus, as ModemManager's does.
"""
import argparse
import os
import select
import socket
import sys
import threading
import tty

import dbus
import dbus.bus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SERIAL_PORT_UUID = "00001101-0000-1000-8000-00805f9b34fb"
ADAPTER_PATH = "/org/bluez/hci0"
PHONE_PATH = ADAPTER_PATH + "/dev_00_11_22_33_44_55"


class Events:
    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()

    def add(self, line):
        with self.lock, open(self.path, "a") as out:
            out.write(line + "\n")


def bridge(sock, pty_path):
    """Copies bytes both ways between the socket and the simulated phone's terminal, until the
    socket's far end has gone; then lets go of the terminal for the next connection."""
    line = os.open(pty_path, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(line)

    def pump():
        try:
            while True:
                ready, _, _ = select.select([sock, line], [], [])
                if sock in ready:
                    data = sock.recv(4096)
                    if not data:
                        break
                    os.write(line, data)
                if line in ready:
                    sock.sendall(os.read(line, 4096))
        except OSError:
            pass
        os.close(line)
        sock.close()

    threading.Thread(target=pump, daemon=True).start()


class ObjectManager(dbus.service.Object):
    def __init__(self, bus, options):
        super().__init__(bus, "/")
        self.options = options

    @dbus.service.method("org.freedesktop.DBus.ObjectManager", out_signature="a{oa{sa{sv}}}")
    def GetManagedObjects(self):
        objects = {}
        if self.options.no_adapter:
            return objects
        objects[dbus.ObjectPath(ADAPTER_PATH)] = {
            "org.bluez.Adapter1": {
                "Address": "AA:BB:CC:DD:EE:FF",
                "Powered": dbus.Boolean(not self.options.adapter_off),
            }
        }
        uuids = ["0000110a-0000-1000-8000-00805f9b34fb"]
        if not self.options.no_serial:
            uuids.append(SERIAL_PORT_UUID)
        objects[dbus.ObjectPath(PHONE_PATH)] = {
            "org.bluez.Device1": {
                "Address": "00:11:22:33:44:55",
                "Name": "Test Phone",
                "Alias": "Test Phone",
                "Paired": dbus.Boolean(not self.options.unpaired),
                "Adapter": dbus.ObjectPath(ADAPTER_PATH),
                "UUIDs": dbus.Array(uuids, signature="s"),
            }
        }
        return objects


class ProfileManager(dbus.service.Object):
    def __init__(self, bus, events):
        super().__init__(bus, "/org/bluez")
        self.events = events
        self.profiles = {}

    @dbus.service.method("org.bluez.ProfileManager1", in_signature="osa{sv}", sender_keyword="sender")
    def RegisterProfile(self, path, uuid, options, sender=None):
        self.profiles[uuid] = (sender, path)
        self.events.add("register %s %s" % (uuid, options.get("Role", "")))

    @dbus.service.method("org.bluez.ProfileManager1", in_signature="o", sender_keyword="sender")
    def UnregisterProfile(self, path, sender=None):
        for uuid, owner in list(self.profiles.items()):
            if owner == (sender, path):
                del self.profiles[uuid]
        self.events.add("unregister")


class Phone(dbus.service.Object):
    def __init__(self, bus, options, events, manager):
        super().__init__(bus, PHONE_PATH)
        self.bus = bus
        self.options = options
        self.events = events
        self.manager = manager
        self.kept = []

    @dbus.service.method("org.bluez.Device1", in_signature="s",
                         async_callbacks=("reply", "error"))
    def ConnectProfile(self, uuid, reply, error):
        mode = self.options.connect
        self.events.add("connect %s" % uuid)
        if mode == "never":
            return
        if mode == "refuse":
            error(dbus.DBusException("Connection refused", name="org.bluez.Error.Failed"))
            return
        if mode == "page-timeout":
            error(dbus.DBusException("Page Timeout", name="org.bluez.Error.Failed"))
            return
        if uuid not in self.manager.profiles:
            error(dbus.DBusException("No profile", name="org.bluez.Error.NotAvailable"))
            return
        ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
        if mode == "ok":
            bridge(ours, self.options.pty)
        elif mode == "silent":
            self.kept.append(ours)
        owner, path = self.manager.profiles[uuid]
        profile = self.bus.get_object(owner, path)
        handed = dbus.types.UnixFd(theirs)
        theirs.close()

        def done(*_):
            if mode == "hangup":
                ours.close()
            reply()

        profile.NewConnection(dbus.ObjectPath(PHONE_PATH), handed, {},
                              dbus_interface="org.bluez.Profile1",
                              reply_handler=done, error_handler=lambda e: error(e))


class ModemManager(dbus.service.Object):
    def __init__(self, bus, options, events):
        super().__init__(bus, "/org/freedesktop/ModemManager1")
        self.options = options
        self.events = events
        self.held = {}
        bus.add_signal_receiver(self.owner_changed, "NameOwnerChanged",
                                "org.freedesktop.DBus")

    @dbus.service.method("org.freedesktop.ModemManager1", in_signature="sb",
                         sender_keyword="sender")
    def InhibitDevice(self, uid, inhibit, sender=None):
        if self.options.modem_manager == "refuse":
            self.events.add("refused %s" % uid)
            raise dbus.DBusException("Device busy", name="org.freedesktop.ModemManager1.Error.Core.InProgress")
        if inhibit:
            self.held[sender] = uid
            self.events.add("inhibit %s" % uid)
        elif self.held.pop(sender, None) is not None:
            self.events.add("release %s" % uid)

    def owner_changed(self, name, old, new):
        if name.startswith(":") and not new and name in self.held:
            self.events.add("vanished %s" % self.held.pop(name))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", required=True)
    parser.add_argument("--events", required=True)
    parser.add_argument("--pty", default="")
    parser.add_argument("--bluez", action="store_true")
    parser.add_argument("--no-adapter", action="store_true")
    parser.add_argument("--adapter-off", action="store_true")
    parser.add_argument("--unpaired", action="store_true")
    parser.add_argument("--no-serial", action="store_true")
    parser.add_argument("--connect", default="ok",
                        choices=["ok", "never", "refuse", "page-timeout", "hangup", "silent"])
    parser.add_argument("--modem-manager", default="", choices=["", "ok", "refuse"])
    options = parser.parse_args()

    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(options.address)
    events = Events(options.events)
    keep = []
    if options.bluez:
        name = dbus.service.BusName("org.bluez", bus)
        manager = ProfileManager(bus, events)
        keep += [name, manager, ObjectManager(bus, options), Phone(bus, options, events, manager)]
    if options.modem_manager:
        keep += [dbus.service.BusName("org.freedesktop.ModemManager1", bus),
                 ModemManager(bus, options, events)]
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    sys.exit(main())
