#!/usr/bin/python3
"""Answers by its exit status whether a part of the throw-away desktop is up: window-manager, compositor, or
app-window (a program has put a window on the screen)."""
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
if sys.argv[1] == "app-window":
    for window in root.query_tree().children:
        attributes = window.get_attributes()
        geometry = window.get_geometry()
        if attributes.map_state == X.IsViewable and geometry.width > 1 and geometry.height > 1:
            name = window.get_wm_class()
            if not name or name[1] != "Openbox":
                sys.exit(0)
    sys.exit(1)
sys.exit(2)
