#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "platform/Platform.h"

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

// Each case runs on a thread of its own, as the helper thread that uses these does, so that a
// narrowed set of processors or a lowered priority never outlives the case.
template <typename Case>
void OnOwnThread(Case body) {
  std::thread thread(body);
  thread.join();
}

#if defined(__linux__)
cpu_set_t AllowedProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  EXPECT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  return allowed;
}

TEST(KeepOffProcessor, MovesTheThreadOffTheGivenProcessorAndKeepsTheOthers) {
  OnOwnThread([] {
    const cpu_set_t before = AllowedProcessors();
    if (CPU_COUNT(&before) < 2) GTEST_SKIP() << "one processor only";
    const int processor = CurrentProcessor();
    ASSERT_GE(processor, 0);

    KeepOffProcessor(processor);

    const cpu_set_t after = AllowedProcessors();
    EXPECT_FALSE(CPU_ISSET(processor, &after));
    EXPECT_EQ(CPU_COUNT(&after), CPU_COUNT(&before) - 1);
    // The move happens at once, not at the next time slice.
    EXPECT_NE(CurrentProcessor(), processor);
  });
}

TEST(KeepOffProcessor, LeavesTheThreadWhereItIsWhenNothingElseIsAllowed) {
  OnOwnThread([] {
    const int processor = CurrentProcessor();
    ASSERT_GE(processor, 0);
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(processor, &only);
    ASSERT_EQ(sched_setaffinity(0, sizeof only, &only), 0);

    KeepOffProcessor(processor);

    const cpu_set_t after = AllowedProcessors();
    EXPECT_TRUE(CPU_EQUAL(&after, &only));
  });
}

TEST(KeepOffProcessor, IgnoresAnUnknownOrImpossibleProcessor) {
  for (const int processor : {-1, CPU_SETSIZE, CPU_SETSIZE + 7}) {
    SCOPED_TRACE(processor);
    OnOwnThread([processor] {
      const cpu_set_t before = AllowedProcessors();
      KeepOffProcessor(processor);
      const cpu_set_t after = AllowedProcessors();
      EXPECT_TRUE(CPU_EQUAL(&after, &before));
    });
  }
}
int NiceValueOf(pid_t thread) {
  errno = 0;
  const int value = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
  EXPECT_EQ(errno, 0);
  return value;
}

TEST(GiveWayToOtherWork, LowersTheCallingThreadOnly) {
  const pid_t mainThread = gettid();
  const int mainBefore = NiceValueOf(mainThread);
  OnOwnThread([mainThread, mainBefore] {
    GiveWayToOtherWork();
    EXPECT_EQ(NiceValueOf(gettid()), 19);
    EXPECT_EQ(NiceValueOf(mainThread), mainBefore);
  });
  // A thread started afterwards starts from the main thread's value, not the helper's.
  OnOwnThread([mainBefore] { EXPECT_EQ(NiceValueOf(gettid()), mainBefore); });
}
#else
TEST(KeepOffProcessor, DoesNothingWhereTheProcessorIsNotKnown) {
  OnOwnThread([] {
    EXPECT_EQ(CurrentProcessor(), -1);
    KeepOffProcessor(CurrentProcessor());
  });
}
#endif

}  // namespace
}  // namespace platform
