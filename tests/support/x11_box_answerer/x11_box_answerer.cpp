// Runs a command on the X display and answers each message box it shows, as
// a player would. A box is a top-level window of the dialog type (what SDL's
// message box is on X). Each box is awaited until it is drawn; its title and
// its owner's title are read from the X server; then Return, which presses
// the box's default button, is typed into it, and the box must close. One
// line a box goes to the log, in the order the boxes were shown:
//   box "TITLE" over "OWNER TITLE" WxH: drawn, answered with Return, closed
// ("over ..." is left out for a box without owner; "(partly off the
// screen)" follows "drawn" for a box that lies partly off it; "not drawn"
// and "stayed open" say what did not happen). Every wait is bounded: a box that is not
// drawn is answered after 5 s all the same, and one still open 5 s after
// its answer ends the command, so that no run waits on a box for good.
// Signals that ask the answerer to end (TERM, INT, HUP) go to the command.
// No process the command started (on X a box is a process of its own) may
// outlive it: the answerer takes in the orphans of the command's processes
// (a subreaper), and one still there 3 s after the command ended is logged
//   left behind: process PID (NAME)
// and killed.
//
// usage: x11_box_answerer [OPTION...] LOG -- COMMAND [ARGUMENT...]
//   --leave-open      answer no box: log each one once it is drawn
//                     ("...: drawn, left open"), as a player who is away
//   --own-session     start the command in a session and process group of
//                     its own (as setsid does), the one a terminal's Ctrl+C
//                     would reach; forwarded signals go to that group
//   --pid-file PATH   write the command's process id into PATH
// The exit code is the command's (128 + the signal that ended it); 2 when
// the display cannot be opened or the command cannot be started.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kDrawLimit = std::chrono::seconds(5);
constexpr auto kCloseLimit = std::chrono::seconds(5);
constexpr auto kLeftLimit = std::chrono::seconds(3);
constexpr int kPollMs = 20;

volatile sig_atomic_t g_child = 0;
volatile sig_atomic_t g_toGroup = 0;

void ForwardSignal(int sig) {
  if (g_child > 0) kill(g_toGroup ? -g_child : g_child, sig);
}

// A box can close, and its owner go, at any moment: a request on a window
// that is gone fails, and the answer to it says so.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

struct Watch {
  Display* display;
  Window root;
  pid_t child;
  int status = 0;
  bool ended = false;

  // Whether the command has ended (its status is kept).
  bool ChildEnded() {
    if (!ended && waitpid(child, &status, WNOHANG) == child) ended = true;
    return ended;
  }

  void Pause() {
    pollfd p = {ConnectionNumber(display), POLLIN, 0};
    poll(&p, 1, kPollMs);
  }
};

std::string PropertyText(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    if (format == 8) text.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return text;
}

// The UTF-8 name a window manager shows, else the older ICCCM one.
std::string TitleOf(Display* display, Window window) {
  std::string title = PropertyText(display, window, XInternAtom(display, "_NET_WM_NAME", False));
  return title.empty() ? PropertyText(display, window, XA_WM_NAME) : title;
}

bool IsBox(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool box = false;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), 0, 16, False,
                         XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      data) {
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    const Atom* types = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && format == 32; ++i) box = box || types[i] == dialog;
    XFree(data);
  }
  return box;
}

// The part of the window that lies on the screen, in the window's own
// coordinates. Without a window manager nothing keeps a box on the screen:
// one centred over a small window near an edge lies partly off it, and X
// gives no pixels of that part.
struct Visible {
  int x = 0, y = 0;
  unsigned width = 0, height = 0;
  bool clipped = false;
};

Visible VisiblePart(Display* display, Window root, Window window, const XWindowAttributes& attributes) {
  Visible part;
  int rootX = 0, rootY = 0;
  Window child = None;
  XWindowAttributes screen = {};
  if (!XTranslateCoordinates(display, window, root, 0, 0, &rootX, &rootY, &child) ||
      !XGetWindowAttributes(display, root, &screen))
    return part;
  const int left = std::max(rootX, 0), top = std::max(rootY, 0);
  const int right = std::min(rootX + attributes.width, screen.width);
  const int bottom = std::min(rootY + attributes.height, screen.height);
  if (right <= left || bottom <= top) return part;
  part = {left - rootX, top - rootY, unsigned(right - left), unsigned(bottom - top),
          right - left < attributes.width || bottom - top < attributes.height};
  return part;
}

// Drawn: the pixels of its part on the screen hold more than one colour
// (text and a button on the plain background the window starts with).
bool IsDrawn(Display* display, Window window, const Visible& part) {
  if (part.width == 0 || part.height == 0) return false;
  XImage* image = XGetImage(display, window, part.x, part.y, part.width, part.height, AllPlanes, ZPixmap);
  if (!image) return false;
  const unsigned long first = XGetPixel(image, 0, 0);
  bool drawn = false;
  for (unsigned y = 0; y < part.height && !drawn; ++y)
    for (unsigned x = 0; x < part.width && !drawn; ++x) drawn = XGetPixel(image, int(x), int(y)) != first;
  XDestroyImage(image);
  return drawn;
}

void TypeKey(Display* display, Window root, Window window, KeySym key) {
  XKeyEvent event = {};
  event.display = display;
  event.window = window;
  event.root = root;
  event.time = CurrentTime;
  event.x = event.y = event.x_root = event.y_root = 1;
  event.same_screen = True;
  event.keycode = XKeysymToKeycode(display, key);
  event.type = KeyPress;
  XSendEvent(display, window, True, KeyPressMask, reinterpret_cast<XEvent*>(&event));
  event.type = KeyRelease;
  XSendEvent(display, window, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&event));
  XFlush(display);
}

Bool IsGoneEvent(Display*, XEvent* event, XPointer window) {
  const Window w = *reinterpret_cast<Window*>(window);
  return (event->type == UnmapNotify && event->xunmap.window == w) ||
         (event->type == DestroyNotify && event->xdestroywindow.window == w);
}

// Waits until the box is unmapped or destroyed, leaving every other event
// (the next box's map) in the queue.
bool WaitUntilGone(Watch& watch, Window box) {
  const auto deadline = Clock::now() + kCloseLimit;
  XEvent event;
  while (Clock::now() < deadline && !watch.ChildEnded()) {
    if (XCheckIfEvent(watch.display, &event, IsGoneEvent, reinterpret_cast<XPointer>(&box))) return true;
    watch.Pause();
  }
  return watch.ended;
}

void Answer(Watch& watch, Window box, FILE* log, bool leaveOpen) {
  Display* display = watch.display;
  XWindowAttributes attributes = {};
  if (!XGetWindowAttributes(display, box, &attributes)) return;
  std::string line = "box \"" + TitleOf(display, box) + "\"";
  Window owner = None;
  if (XGetTransientForHint(display, box, &owner) && owner != None)
    line += " over \"" + TitleOf(display, owner) + "\"";
  line += " " + std::to_string(attributes.width) + "x" + std::to_string(attributes.height) + ": ";

  const Visible part = VisiblePart(display, watch.root, box, attributes);
  const auto deadline = Clock::now() + kDrawLimit;
  bool drawn = false;
  while (!(drawn = IsDrawn(display, box, part)) && Clock::now() < deadline && !watch.ChildEnded()) watch.Pause();
  line += drawn ? "drawn" : "not drawn";
  if (part.clipped) line += " (partly off the screen)";
  if (leaveOpen) {
    std::fprintf(log, "%s, left open\n", line.c_str());
    std::fflush(log);
    return;
  }

  TypeKey(display, watch.root, box, XK_Return);
  line += ", answered with Return";
  const bool gone = WaitUntilGone(watch, box);
  line += gone ? ", closed" : ", stayed open";
  std::fprintf(log, "%s\n", line.c_str());
  std::fflush(log);
  if (!gone) kill(watch.child, SIGKILL);
}

// Waits until the processes the command left (the orphans this subreaper
// took in) have ended; those still there at the limit are logged and
// killed, and so are the orphans they leave in turn.
void ReapWhatTheCommandLeft(FILE* log) {
  const auto deadline = Clock::now() + kLeftLimit;
  const std::string self = std::to_string(getpid());
  std::set<pid_t> killed;
  for (;;) {
    const pid_t reaped = waitpid(-1, nullptr, WNOHANG);
    if (reaped > 0) continue;
    if (reaped < 0) return;  // no child left
    if (Clock::now() >= deadline) {
      std::ifstream children("/proc/" + self + "/task/" + self + "/children");
      for (pid_t left; children >> left;) {
        if (!killed.insert(left).second) continue;
        std::string name;
        std::getline(std::ifstream("/proc/" + std::to_string(left) + "/comm"), name);
        std::fprintf(log, "left behind: process %d (%s)\n", int(left), name.c_str());
        std::fflush(log);
        kill(left, SIGKILL);
      }
    }
    poll(nullptr, 0, kPollMs);
  }
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool leaveOpen = false, ownSession = false;
  const char* pidFile = nullptr;
  int next = 1;
  for (; next < argc && std::strncmp(argv[next], "--", 2) == 0 && argv[next][2] != '\0'; ++next) {
    if (std::strcmp(argv[next], "--leave-open") == 0) {
      leaveOpen = true;
    } else if (std::strcmp(argv[next], "--own-session") == 0) {
      ownSession = true;
    } else if (std::strcmp(argv[next], "--pid-file") == 0 && next + 1 < argc) {
      pidFile = argv[++next];
    } else {
      break;
    }
  }
  if (argc - next < 3 || std::strcmp(argv[next + 1], "--") != 0) {
    std::fprintf(stderr, "usage: %s [--leave-open] [--own-session] [--pid-file PATH] LOG -- COMMAND [ARGUMENT...]\n",
                 argv[0]);
    return 2;
  }
  char** command = argv + next + 2;
  FILE* log = std::fopen(argv[next], "w");
  if (!log) {
    std::perror(argv[next]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x11_box_answerer: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreXErrors);
  const Window root = DefaultRootWindow(display);
  // Listening before the command starts: no box can be missed.
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);

  prctl(PR_SET_CHILD_SUBREAPER, 1);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("fork");
    return 2;
  }
  if (child == 0) {
    if (ownSession) setsid();
    execvp(command[0], command);
    std::perror(command[0]);
    _exit(2);
  }
  g_child = child;
  g_toGroup = ownSession;
  if (pidFile) {
    // Written whole under another name first: a reader never sees half of it.
    const std::string written = std::string(pidFile) + ".new";
    if (FILE* out = std::fopen(written.c_str(), "w")) {
      std::fprintf(out, "%d\n", int(child));
      std::fclose(out);
      std::rename(written.c_str(), pidFile);
    }
  }
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, ForwardSignal);

  Watch watch{display, root, child};
  while (!watch.ChildEnded()) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify || event.xmap.event != root) continue;
      if (!IsBox(display, event.xmap.window)) continue;
      Answer(watch, event.xmap.window, log, leaveOpen);
      if (watch.ended) break;
    }
    if (!watch.ended) watch.Pause();
  }
  ReapWhatTheCommandLeft(log);
  std::fclose(log);
  XCloseDisplay(display);
  return ExitCodeOf(watch.status);
}
