// Calculate with the address space capped at so much above what the started program uses.
// Each run is a child process, started as the program starts, which clicks Calculate, reads
// its output area and closes the window as its close box would. Whatever the cap, the child
// neither crashes nor hangs, the area holds whole lines of the run and nothing else, a thread
// can still start afterwards (Qt paints with pooled threads), an error box says what the run
// says or "Out of memory.", and closing ends the program normally. Linux only: the caps are
// measured against /proc/self/statm.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "Unit1/Unit1.h"
#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"
#include "forms/TApplication.h"
#include "tests/forms/ChildProcess.h"
#include "tests/forms/ErrorBoxProbe.h"

namespace {

// The room a cap leaves above what the started program uses, in MiB. The run without a cap
// is the one the capped runs are held to.
constexpr int kUncapped = 0;

struct Scenario {
  const char* amount;
  const char* percent;
  const char* periods;
  std::vector<int> headroomsMiB;
  // Whether every cap must show the whole run: a short one goes in whatever the cap.
  bool wholeUnderEveryCap;
};

const Scenario kScenarios[] = {
    // The longest run: the area full of "100", then the periods left skipped.
    {"100", "0", "2147483647", {40, 44, 48, 52, 56, 60, 64, 80, 128}, false},
    // Lines up to the overflow and its error box, the box opened under the cap.
    {"100", "5", "2147483647", {40, 44, 48, 56, 64}, false},
    // The window's defaults.
    {"100", "5", "3", {12, 16}, true},
};

// A child that has not ended by then is stuck, and the alarm ends it.
constexpr unsigned kChildSeconds = 60;

// What a child tells its parent, and how it ended.
struct Outcome {
  int status = 0;             // as waitpid tells it
  long usedMiB = 0;           // the address space in use after the run
  long limitMiB = 0;          // the cap
  bool threadStarts = false;  // after the run, under the cap
  std::string box;            // the error box's text, if one opened
  std::string area;           // the output area's text
};

// Per scenario, by headroom.
std::vector<std::map<int, Outcome>> outcomes;

// The address space the process has mapped, in bytes.
rlim_t AddressSpaceInUse() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

void SetAddressSpaceLimit(rlim_t limit) {
  rlimit cap{};
  getrlimit(RLIMIT_AS, &cap);
  cap.rlim_cur = limit;
  setrlimit(RLIMIT_AS, &cap);
}

bool ThreadStarts() {
  try {
    std::thread([] {}).join();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

// The child: the program's start, the run under the cap, and its end by the close box. It
// writes "<MiB in use> <MiB cap> <1: a thread starts>", the box's text and the area's text,
// each on a line of its own, to `report`, and returns the program's exit code.
int RunCapped(const Scenario& scenario, int headroomMiB, int report, int argc, char** argv) {
  setenv("LC_ALL", "C", 1);
  calc::InitArithmetic();
  calc::ReadDecimalMark();
  forms::TApplication application(argc, argv);
  forms::Application->Initialize();
  forms::Application->CreateForm(Form1);
  Form1->Edit1->SetText(scenario.amount);
  Form1->Edit2->SetText(scenario.percent);
  Form1->Edit3->SetText(scenario.periods);
  ErrorBoxProbe probe;
  QTimer::singleShot(200, [&] {
    const rlim_t limit = headroomMiB == kUncapped
                             ? RLIM_INFINITY
                             : AddressSpaceInUse() + (static_cast<rlim_t>(headroomMiB) << 20);
    SetAddressSpaceLimit(limit);
    Form1->BitBtn1->Click();
    const rlim_t used = AddressSpaceInUse();
    const bool threadStarts = ThreadStarts();
    // Reading the whole text back needs memory of its own, which the user does not.
    SetAddressSpaceLimit(RLIM_INFINITY);
    const std::string text = std::to_string(used >> 20) + ' ' + std::to_string(limit >> 20) + ' ' +
                             (threadStarts ? '1' : '0') + '\n' + probe.Seen().text.toStdString() +
                             '\n' + Form1->Memo1->Text();
    SetAddressSpaceLimit(limit);
    if (write(report, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      std::perror("memory_cap_test: report");
    }
    Form1->close();
  });
  forms::Application->Run();
  return 0;
}

Outcome RunChild(const Scenario& scenario, int headroomMiB, int argc, char** argv) {
  Outcome outcome;
  const forms_test::ChildOutcome child = forms_test::RunInChild([&](int report) {
    alarm(kChildSeconds);
    return RunCapped(scenario, headroomMiB, report, argc, argv);
  });
  outcome.status = child.status;
  const std::string& report = child.written;
  std::istringstream fields(report);
  fields >> outcome.usedMiB >> outcome.limitMiB >> outcome.threadStarts;
  fields.get();
  std::getline(fields, outcome.box);
  outcome.area = report.substr(std::min(report.size(), static_cast<std::size_t>(fields.tellg())));
  return outcome;
}

// Whether `text` is `whole` or its start up to a line break.
bool WholeLinesOf(const std::string& text, const std::string& whole) {
  if (!whole.starts_with(text)) return false;
  return text.size() == whole.size() || (!text.empty() && text.back() == '\n');
}

long LineCount(const std::string& text) {
  return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

class MemoryCapTest : public QObject {
  Q_OBJECT

 private slots:
  // The runs with room enough: the whole run, for the capped ones to be held to.
  void UncappedRunsAreWhole_data() {
    QTest::addColumn<int>("scenario");
    QTest::addColumn<std::string>("starts");
    QTest::addColumn<std::string>("ends");
    QTest::addColumn<std::string>("box");
    QTest::newRow("longest") << 0 << std::string("Memo1\n100\n100\n") << std::string("100\n\n")
                             << std::string();
    QTest::newRow("overflow") << 1 << std::string("Memo1\n100\n105\n")
                              << std::string("\n1.77394216984716E308\n")
                              << std::string("Floating point overflow.");
    QTest::newRow("defaults") << 2 << std::string("Memo1\n100\n105\n110.25\n")
                              << std::string("1.157625 раз\n\n") << std::string();
  }
  void UncappedRunsAreWhole() {
    QFETCH(int, scenario);
    QFETCH(std::string, starts);
    QFETCH(std::string, ends);
    QFETCH(std::string, box);
    const Outcome& uncapped = outcomes[static_cast<std::size_t>(scenario)].at(kUncapped);
    QCOMPARE(uncapped.status, 0);
    QVERIFY(uncapped.area.starts_with(starts));
    QVERIFY(uncapped.area.ends_with(ends));
    QCOMPARE(uncapped.box, box);
  }

  void EachCapEndsInOrder_data() {
    QTest::addColumn<int>("scenario");
    QTest::addColumn<int>("headroom");
    for (std::size_t i = 0; i < std::size(kScenarios); ++i) {
      const Scenario& scenario = kScenarios[i];
      for (int headroom : scenario.headroomsMiB) {
        QTest::addRow("%s %s %s, %d MiB", scenario.amount, scenario.percent, scenario.periods,
                      headroom)
            << static_cast<int>(i) << headroom;
      }
    }
  }
  void EachCapEndsInOrder() {
    QFETCH(int, scenario);
    QFETCH(int, headroom);
    const auto& runs = outcomes[static_cast<std::size_t>(scenario)];
    const Outcome& outcome = runs.at(headroom);
    const Outcome& uncapped = runs.at(kUncapped);
    qInfo("status %#x, %ld of %ld lines, %ld of %ld MiB in use, %s, box \"%s\"", outcome.status,
          LineCount(outcome.area), LineCount(uncapped.area), outcome.usedMiB, outcome.limitMiB,
          outcome.threadStarts ? "a thread starts" : "no thread starts", outcome.box.c_str());
    QVERIFY2(!WIFSIGNALED(outcome.status), qPrintable(QString::number(WTERMSIG(outcome.status))));
    QVERIFY(WIFEXITED(outcome.status));
    QCOMPARE(WEXITSTATUS(outcome.status), 0);
    QVERIFY(outcome.threadStarts);
    QVERIFY(WholeLinesOf(outcome.area, uncapped.area));
    if (kScenarios[scenario].wholeUnderEveryCap) QCOMPARE(outcome.area, uncapped.area);
    if (outcome.box != uncapped.box) QCOMPARE(outcome.box, std::string("Out of memory."));
  }

  // The caps cut the longest run short at different points: with less room the area keeps
  // the lines it took.
  void SomeCapsCutTheLongestRun() {
    const auto& runs = outcomes[0];
    const std::size_t whole = runs.at(kUncapped).area.size();
    bool partial = false;
    for (const auto& [headroom, outcome] : runs) {
      partial = partial || (LineCount(outcome.area) > 1 && outcome.area.size() < whole);
    }
    QVERIFY(partial);
  }
};

int main(int argc, char** argv) {
  // Every child before anything of Qt's: each starts as the program does.
  for (const Scenario& scenario : kScenarios) {
    auto& runs = outcomes.emplace_back();
    runs[kUncapped] = RunChild(scenario, kUncapped, argc, argv);
    for (int headroom : scenario.headroomsMiB) {
      runs[headroom] = RunChild(scenario, headroom, argc, argv);
    }
  }
  MemoryCapTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "memory_cap_test.moc"
