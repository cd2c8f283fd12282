// For the signal smoke test: asks an X window to close, as a window manager's close button does
// (a WM_DELETE_WINDOW message). Usage: close_request WINDOW-ID.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

static int failed = 0;

// A window that is gone by now is a failure to report, not a reason to abort.
static int on_error(Display*, XErrorEvent*) {
    failed = 1;
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    XSetErrorHandler(on_error);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "close_request: no display\n");
        return 1;
    }
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = (Window)std::strtoul(argv[1], nullptr, 0);
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    int sent = XSendEvent(display, e.xclient.window, False, NoEventMask, &e);
    XSync(display, False);
    XCloseDisplay(display);
    return sent && !failed ? 0 : 1;
}
