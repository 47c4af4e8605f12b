#!/usr/bin/python3
"""Answers by its exit status whether a part of the throw-away desktop is up: window-manager, compositor, tray
(a notification area), or app-window [PID] (a program has put a window on the screen, or, given its process id,
also an icon into the notification area)."""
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
