// The window at work: building and showing it, and Calculate runs clicked in-process on a
// fresh window each time, against the bare text widget taking the same lines in one insertion.
// Runs on Qt's offscreen platform; the error box is replaced by a note of its message, so
// that a run ends when its error is reported.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QMessageLogContext>
#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Unit1/Unit1.h"
#include "calc/Exceptions.h"
#include "calc/GrowthSchedule.h"
#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"
#include "forms/TApplication.h"

namespace {

using Clock = std::chrono::steady_clock;

// The size of the output area in the stored layout.
constexpr int kMemoWidth = 377;
constexpr int kMemoHeight = 353;

// The message of the last error the window reported.
std::string reportedError;

void ShowAndWaitForExposure(QWidget& widget) {
  widget.show();
  for (int pass = 0; pass < 1000 && !(widget.windowHandle() && widget.windowHandle()->isExposed());
       ++pass) {
    QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
}

double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// The largest resident set the process has had so far, in MB.
double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct Texts {
  const char* amount;
  const char* percent;
  const char* periods;
};

// A fresh window with `texts` in its fields, shown; then one Calculate, timed from the click
// until the handler has returned and its error, if any, is reported.
Clock::duration CalculateOnAFreshWindow(const Texts& texts, std::size_t& lines) {
  auto form = std::make_unique<TForm1>(forms::Application);
  form->Edit1->SetText(texts.amount);
  form->Edit2->SetText(texts.percent);
  form->Edit3->SetText(texts.periods);
  ShowAndWaitForExposure(*form);
  reportedError.clear();
  const Clock::time_point start = Clock::now();
  form->BitBtn1->Click();
  const Clock::duration elapsed = Clock::now() - start;
  lines = static_cast<std::size_t>(form->Memo1->blockCount());
  return elapsed;
}

void BM_WindowCreate(benchmark::State& state) {
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    auto form = std::make_unique<TForm1>(forms::Application);
    ShowAndWaitForExposure(*form);
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
}
BENCHMARK(BM_WindowCreate)->UseManualTime()->Unit(benchmark::kMillisecond);

// 100 at 5 percent: 14,454 period lines, then the overflow.
void BM_WindowCalculate_Overflow(benchmark::State& state) {
  std::size_t lines = 0;
  for (auto _ : state) {
    state.SetIterationTime(Seconds(CalculateOnAFreshWindow({"100", "5", "20000"}, lines)));
    if (reportedError != "Floating point overflow") state.SkipWithError("no overflow reported");
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_WindowCalculate_Overflow)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same lines as one text into a fresh bare text widget of the output area's size: the
// least that showing them can cost.
void BM_WidgetFloor_Overflow(benchmark::State& state) {
  // The lines as one text, each closed by its break.
  struct OneText : calc::LineSink {
    QString lines = QStringLiteral("Memo1\n");
    void AppendLine(std::string_view line) override {
      lines += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())) + u'\n';
    }
  } text;
  try {
    calc::GrowthSchedule("100", "5", "20000", text);
  } catch (const calc::EOverflow&) {
    // Where the run ends.
  }
  const QString& lines = text.lines;
  for (auto _ : state) {
    QPlainTextEdit edit;
    edit.resize(kMemoWidth, kMemoHeight);
    ShowAndWaitForExposure(edit);
    const Clock::time_point start = Clock::now();
    QTextCursor end(edit.document());
    end.movePosition(QTextCursor::End);
    end.insertText(lines);
    edit.setTextCursor(end);
    edit.ensureCursorVisible();
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
  state.counters["lines"] = static_cast<double>(lines.count(u'\n'));
}
BENCHMARK(BM_WidgetFloor_Overflow)->UseManualTime()->Unit(benchmark::kMillisecond);

// The longest runs there are. The case with the shortest lines (percent -100: "0") fills the
// area with the most lines and so takes the most memory; the peak counter is the process's
// peak so far, after the cases before.
constexpr Texts kMaxPeriods[] = {
    {"100", "0", "2147483647"},
    {"100", "-200", "2147483647"},
    {"1", "-1", "2147483647"},
    {"100", "-100", "2147483647"},
};

void BM_WindowCalculate_MaxPeriods(benchmark::State& state) {
  const Texts& texts = kMaxPeriods[state.range(0)];
  state.SetLabel(std::string(texts.amount) + " " + texts.percent + " " + texts.periods);
  std::size_t lines = 0;
  for (auto _ : state) {
    state.SetIterationTime(Seconds(CalculateOnAFreshWindow(texts, lines)));
    if (!reportedError.empty()) state.SkipWithError(reportedError.c_str());
  }
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_WindowCalculate_MaxPeriods)
    ->DenseRange(0, std::size(kMaxPeriods) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

// The offscreen platform says at every window shown that it keeps no size hints.
void QuietAboutSizeHints(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
  if (message.contains(QStringLiteral("propagateSizeHints"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  qInstallMessageHandler(QuietAboutSizeHints);
  calc::InitArithmetic();
  calc::DecimalMark = ',';
  forms::TApplication application(argc, argv);
  application.ReplaceExceptionShower([](const std::exception& error) {
    const auto* exception = dynamic_cast<const calc::Exception*>(&error);
    reportedError = exception != nullptr ? exception->Message() : error.what();
  });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
