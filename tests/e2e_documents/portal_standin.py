#!/usr/bin/python3
# A stand-in desktop portal on a private session bus: answers OpenFile and
# SaveFile with the URI in the file $PORTAL_ANSWER (Cancel when it is
# missing), logs each call's method, parent and options to $PORTAL_LOG, and
# touches $PORTAL_READY once it owns its name.
import os
import dbus
import dbus.service
import dbus.mainloop.glib
from gi.repository import GLib

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, code, results):
        pass


def answer(request):
    path = os.environ["PORTAL_ANSWER"]
    if not os.path.exists(path):
        request.Response(dbus.UInt32(1), dbus.Dictionary({}, signature="sv"))
    else:
        uri = open(path).read().strip()
        request.Response(dbus.UInt32(0), dbus.Dictionary({"uris": dbus.Array([uri], signature="s")}, signature="sv"))
    return False


class Portal(dbus.service.Object):
    def request(self, method, parent, options, sender):
        token = str(options.get("handle_token", "t"))
        path = "/org/freedesktop/portal/desktop/request/%s/%s" % (sender[1:].replace(".", "_"), token)
        with open(os.environ["PORTAL_LOG"], "a") as log:
            log.write("%s %s %s\n" % (method, parent, " ".join(
                "%s=%s" % (k, options[k]) for k in sorted(options) if k in ("current_name", "modal"))))
        GLib.timeout_add(50, answer, Request(bus, path))
        return dbus.ObjectPath(path)

    @dbus.service.method("org.freedesktop.portal.FileChooser", in_signature="ssa{sv}", out_signature="o",
                         sender_keyword="sender")
    def OpenFile(self, parent, title, options, sender=None):
        return self.request("OpenFile", parent, options, sender)

    @dbus.service.method("org.freedesktop.portal.FileChooser", in_signature="ssa{sv}", out_signature="o",
                         sender_keyword="sender")
    def SaveFile(self, parent, title, options, sender=None):
        return self.request("SaveFile", parent, options, sender)


portal = Portal(bus, "/org/freedesktop/portal/desktop")
open(os.environ["PORTAL_READY"], "w").close()
GLib.MainLoop().run()
