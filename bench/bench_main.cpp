// The benchmarks run under the arithmetic mode of the program and with a point as the
// decimal mark, whatever the locale of the machine.
#include <benchmark/benchmark.h>

#include "calc/NumberText.h"
#include "calc/x87/ArithmeticMode.h"

int main(int argc, char** argv) {
  calc::InitArithmetic();
  calc::DecimalMark = '.';
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
