// Asks the window of an exact title on the display to close, as a window manager's close button
// does (WM_DELETE_WINDOW), so that a test can end a dialog of another process. Exit code 0 once
// asked; 1 when no such window came within a few seconds.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kAttempts = 100;
constexpr useconds_t kPauseUs = 100000;

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

/// The first window below root, depth first, whose name is title; 0 when there is none.
Window FindWindow(Display* display, Window root, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(display, root, &name) && name) {
    const bool match = title == name;
    XFree(name);
    if (match) return root;
  }
  Window rootReturn = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = FindWindow(display, children[i], title);
  if (children) XFree(children);
  return found;
}

/// A window that goes away while it is looked at is no reason to end.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <window title>\n", argv[0]);
    return 2;
  }
  const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreError);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const Window window = FindWindow(display.get(), DefaultRootWindow(display.get()), argv[1]);
    if (!window) {
      usleep(kPauseUs);
      continue;
    }
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display.get(), window, False, NoEventMask, &event);
    XFlush(display.get());
    return 0;
  }
  std::fprintf(stderr, "no window \"%s\"\n", argv[1]);
  return 1;
}
