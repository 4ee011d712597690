#!/usr/bin/env python3
# x11_wm.py -- sends an X window the requests a window manager sends: close it, or take the focus
"""Usage: x11_wm.py close|focus WINDOW_ID

close: the WM_PROTOCOLS client message WM_DELETE_WINDOW, as the close button sends it.
focus: the WM_PROTOCOLS client message WM_TAKE_FOCUS, as a click into the window sends it.
WINDOW_ID is decimal or 0x hex."""
import ctypes
import ctypes.util
import os
import sys


class ClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class Event(ctypes.Union):
    # An XEvent is 24 longs, whatever the kind.
    _fields_ = [("client", ClientMessageEvent), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
CURRENT_TIME = 0
PROTOCOLS = {"close": b"WM_DELETE_WINDOW", "focus": b"WM_TAKE_FOCUS"}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in PROTOCOLS:
        sys.exit(__doc__)
    protocol = PROTOCOLS[sys.argv[1]]
    window = int(sys.argv[2], 0)
    xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(Event)]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = xlib.XOpenDisplay(os.environ.get("DISPLAY", "").encode())
    if not display:
        sys.exit("x11_wm.py: cannot open display")
    event = Event()
    event.client.type = CLIENT_MESSAGE
    event.client.send_event = 1
    event.client.display = display
    event.client.window = window
    event.client.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = xlib.XInternAtom(display, protocol, 0)
    event.client.data[1] = CURRENT_TIME
    if not xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
        sys.exit("x11_wm.py: XSendEvent failed")
    xlib.XSync(display, 0)
    xlib.XCloseDisplay(display)


if __name__ == "__main__":
    main()
