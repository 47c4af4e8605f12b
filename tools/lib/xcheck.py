#!/usr/bin/python3
"""Answers by its exit status whether a part of the throw-away desktop is up: window-manager, compositor, tray
(a notification area), or app-window [PID] (a program has put a window on the screen, or, given its process id,
also an icon into the notification area). tray-icon PID [CLASS] prints the screen position of the centre of that
process's icon in the notification area (or of an icon of the window class CLASS: Wine's explorer docks the icons
of the programs under it)."""
import sys

from Xlib import X, display

screen = display.Display()
root = screen.screen().root
if sys.argv[1] == "window-manager":
    check = root.get_full_property(screen.intern_atom("_NET_SUPPORTING_WM_CHECK"), X.AnyPropertyType)
    sys.exit(0 if check else 1)
if sys.argv[1] == "compositor":
    owner = screen.get_selection_owner(screen.intern_atom("_NET_WM_CM_S0"))
    sys.exit(0 if owner != X.NONE else 1)
if sys.argv[1] == "tray":
    owner = screen.get_selection_owner(screen.intern_atom("_NET_SYSTEM_TRAY_S%d" % screen.get_default_screen()))
    sys.exit(0 if owner != X.NONE else 1)
if sys.argv[1] == "tray-icon":
    pid = int(sys.argv[2])
    alternative = sys.argv[3] if len(sys.argv) > 3 else None
    pid_atom = screen.intern_atom("_NET_WM_PID")
    # The area's own window owns the selection; the icons are embedded in the panel that shows them, which the
    # window manager has framed.
    def panels(window):
        for child in window.query_tree().children:
            if child.get_wm_class() == ("panel", "trayer"):
                yield child
            else:
                yield from panels(child)

    for panel in panels(root):
        try:
            for socket in panel.query_tree().children:
                for icon in socket.query_tree().children:
                    owner = icon.get_full_property(pid_atom, X.AnyPropertyType)
                    name = icon.get_wm_class()
                    ours = (owner and owner.value and owner.value[0] == pid) or \
                        (alternative and name and name[1] == alternative)
                    geometry = icon.get_geometry()
                    if ours and icon.get_attributes().map_state == X.IsViewable and geometry.width > 1:
                        origin = icon.translate_coords(root, 0, 0)
                        print(-origin.x + geometry.width // 2, -origin.y + geometry.height // 2)
                        sys.exit(0)
        except Exception:
            pass
    sys.exit(1)
if sys.argv[1] == "app-window":
    desktop_classes = {"Openbox", "Trayer"}
    pid = int(sys.argv[2]) if len(sys.argv) > 2 else None
    pid_atom = screen.intern_atom("_NET_WM_PID")

    def shown(window):
        attributes = window.get_attributes()
        geometry = window.get_geometry()
        return attributes.map_state == X.IsViewable and geometry.width > 1 and geometry.height > 1

    for window in root.query_tree().children:
        if shown(window):
            name = window.get_wm_class()
            if not name or name[1] not in desktop_classes:
                sys.exit(0)
    # An icon in the notification area lives inside the area's window.
    if pid is not None:
        pending = list(root.query_tree().children)
        while pending:
            window = pending.pop()
            try:
                owner = window.get_full_property(pid_atom, X.AnyPropertyType)
                if owner and owner.value and owner.value[0] == pid and shown(window):
                    sys.exit(0)
                pending.extend(window.query_tree().children)
            except Exception:
                pass
    sys.exit(1)
sys.exit(2)
