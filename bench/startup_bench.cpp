// How long window programs take to settle on an X screen: each program is started in turn,
// several times, and timed from its exec to the last paint on the screen before the screen is
// quiet.
//
// The paints are the X server's damage reports on the root window, which cover every window
// drawn on the screen, the window manager's frames included. The text caret's blinking is no
// part of a start: a damage of at most 32 x 32 pixels with no other damage within 100 ms
// before and after it is not counted. The screen is quiet once 600 ms pass without a counted
// damage; a program that has not settled within 10 s fails the run.
//
// Usage: startup_bench [--runs=N] NAME=PROGRAM NAME=PROGRAM...
// A first round that warms the caches is not counted; then the programs take turns, in order
// and in reverse order by round, so that a machine busy for a while slows all alike. Prints
// per program the median of its first and last paints, and the first program's median last
// paint over each other's.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kQuiet(600);
constexpr milliseconds kCaretAlone(100);
constexpr int kCaretSide = 32;
constexpr milliseconds kLongestStart(10000);
constexpr milliseconds kQuietBeforeStart(300);

struct Paint {
  Clock::time_point at;
  int width;
  int height;
};

// Whether damage `index` is a paint of the program's start rather than the caret blinking.
// A small damage too recent to tell whether another follows it counts for now.
bool Counts(const std::vector<Paint>& paints, std::size_t index, Clock::time_point now) {
  const Paint& one = paints[index];
  if (one.width > kCaretSide || one.height > kCaretSide) return true;
  const bool neighbourBefore = index > 0 && one.at - paints[index - 1].at < kCaretAlone;
  const bool neighbourAfter = index + 1 < paints.size()
                                  ? paints[index + 1].at - one.at < kCaretAlone
                                  : now - one.at < kCaretAlone;
  return neighbourBefore || neighbourAfter;
}

std::optional<std::size_t> FirstCounted(const std::vector<Paint>& paints, Clock::time_point now) {
  for (std::size_t i = 0; i < paints.size(); ++i) {
    if (Counts(paints, i, now)) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> LastCounted(const std::vector<Paint>& paints, Clock::time_point now) {
  for (std::size_t i = paints.size(); i > 0; --i) {
    if (Counts(paints, i - 1, now)) return i - 1;
  }
  return std::nullopt;
}

// The X screen named by DISPLAY, with a damage report on its root window.
class Screen {
 public:
  Screen() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) throw std::runtime_error("cannot open the X display");
    int errorBase = 0;
    if (!XDamageQueryExtension(display_, &damageEvent_, &errorBase)) {
      XCloseDisplay(display_);
      throw std::runtime_error("the X server has no damage extension");
    }
    damage_ = XDamageCreate(display_, DefaultRootWindow(display_), XDamageReportRawRectangles);
    XSync(display_, False);
  }
  ~Screen() {
    XDamageDestroy(display_, damage_);
    XCloseDisplay(display_);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Appends the damage reported until `until`.
  void Collect(std::vector<Paint>& paints, Clock::time_point until) {
    for (;;) {
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != damageEvent_ + XDamageNotify) continue;
        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
        paints.push_back({Clock::now(), notify.area.width, notify.area.height});
      }
      const auto left = std::chrono::ceil<milliseconds>(until - Clock::now()).count();
      if (left <= 0) return;
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      poll(&connection, 1, static_cast<int>(left));
    }
  }

  // Waits until nothing has been drawn for `quiet`, at most 5 s.
  void WaitQuiet(milliseconds quiet) {
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    std::vector<Paint> paints;
    auto lastPaint = Clock::now();
    while (Clock::now() < giveUp && Clock::now() - lastPaint < quiet) {
      paints.clear();
      Collect(paints, std::min(giveUp, lastPaint + quiet));
      if (!paints.empty()) lastPaint = paints.back().at;
    }
  }

 private:
  Display* display_;
  int damageEvent_ = 0;
  ::Damage damage_;
};

struct Program {
  std::string name;
  std::string path;
  std::vector<double> firstPaints;  // ms after exec
  std::vector<double> lastPaints;
};

double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// One start of `program`, ended once its screen is quiet: the first and last paints, in ms
// after exec.
std::pair<double, double> TimeStart(Screen& screen, const Program& program) {
  screen.WaitQuiet(kQuietBeforeStart);
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    execl(program.path.c_str(), program.path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::vector<Paint> paints;
  std::optional<std::size_t> last;
  std::string failure;
  for (;;) {
    screen.Collect(paints, Clock::now() + milliseconds(50));
    const auto now = Clock::now();
    last = LastCounted(paints, now);
    if (last && now - paints[*last].at >= kQuiet) break;
    if (waitpid(child, nullptr, WNOHANG) == child) {
      throw std::runtime_error(program.name + " ended before its window settled");
    }
    if (now - start >= kLongestStart) {
      failure = program.name + " did not settle within 10 s";
      break;
    }
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  if (!failure.empty()) throw std::runtime_error(failure);
  const auto first = FirstCounted(paints, Clock::now());
  return {Milliseconds(paints[*first].at - start), Milliseconds(paints[*last].at - start)};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int Run(int argc, char** argv) {
  int runs = 7;
  std::vector<Program> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const std::size_t equals = argument.find('=');
    if (argument.starts_with("--runs=")) {
      runs = std::atoi(argv[i] + 7);
    } else if (equals != std::string_view::npos && equals > 0) {
      Program& program = programs.emplace_back();
      program.name = argument.substr(0, equals);
      program.path = argument.substr(equals + 1);
    } else {
      std::fprintf(stderr, "usage: startup_bench [--runs=N] NAME=PROGRAM NAME=PROGRAM...\n");
      return 2;
    }
  }
  if (programs.size() < 2 || runs < 1) {
    std::fprintf(stderr, "usage: startup_bench [--runs=N] NAME=PROGRAM NAME=PROGRAM...\n");
    return 2;
  }

  Screen screen;
  for (int round = 0; round <= runs; ++round) {
    for (std::size_t turn = 0; turn < programs.size(); ++turn) {
      Program& program = programs[round % 2 == 0 ? turn : programs.size() - 1 - turn];
      const auto [first, last] = TimeStart(screen, program);
      if (round == 0) continue;  // the warm-up
      program.firstPaints.push_back(first);
      program.lastPaints.push_back(last);
    }
  }

  std::printf(
      "Start-up on an X screen (median of %d, from exec to the last paint before the "
      "screen is quiet):\n",
      runs);
  for (const Program& program : programs) {
    const auto [lowest, highest] =
        std::minmax_element(program.lastPaints.begin(), program.lastPaints.end());
    std::printf("%s: %.1f ms (%.1f to %.1f), first paint %.1f ms\n", program.name.c_str(),
                Median(program.lastPaints), *lowest, *highest, Median(program.firstPaints));
  }
  const double ours = Median(programs.front().lastPaints);
  for (std::size_t i = 1; i < programs.size(); ++i) {
    std::printf("%s / %s = %.2f\n", programs.front().name.c_str(), programs[i].name.c_str(),
                ours / Median(programs[i].lastPaints));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "startup_bench: %s\n", error.what());
    return 1;
  }
}
