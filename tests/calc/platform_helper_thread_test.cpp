/*
 * Checks that MoveOffProcessor shifts the calling thread without lasting effect on its affinity
 * mask. On Linux the mask is read before and after the call and must match, whether the thread can
 * move, is pinned to one processor or passes a number outside the set. Elsewhere CurrentProcessor
 * must give -1, which MoveOffProcessor has to accept.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/Platform.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace platform {
namespace {

// Each case runs on a thread of its own, as the helper thread that uses these does, so that a
// narrowed set of processors never outlives the case.
template <typename Case>
void OnOwnThread(Case body) {
  std::thread thread(body);
  // Destroying a std::thread that is still joinable would call std::terminate.
  thread.join();
}

#if defined(__linux__)
cpu_set_t AllowedProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  // Pid 0 means the calling thread, so this must run inside the body given to OnOwnThread.
  EXPECT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  return allowed;
}

TEST(MoveOffProcessor, MovesTheThreadAtOnceAndLeavesItFreeToUseEveryProcessor) {
  OnOwnThread([] {
    const cpu_set_t before = AllowedProcessors();
    // Returns from the lambda only; the join still follows.
    if (CPU_COUNT(&before) < 2) GTEST_SKIP() << "one processor only";
    const int processor = CurrentProcessor();
    ASSERT_GE(processor, 0);

    MoveOffProcessor(processor);

    EXPECT_NE(CurrentProcessor(), processor);
    const cpu_set_t after = AllowedProcessors();
    EXPECT_TRUE(CPU_EQUAL(&after, &before));
  });
}

TEST(MoveOffProcessor, LeavesTheThreadWhereItIsWhenNothingElseIsAllowed) {
  OnOwnThread([] {
    const int processor = CurrentProcessor();
    ASSERT_GE(processor, 0);
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(processor, &only);
    // Brings the thread back if the scheduler moved it since CurrentProcessor was asked.
    ASSERT_EQ(sched_setaffinity(0, sizeof only, &only), 0);

    MoveOffProcessor(processor);

    const cpu_set_t after = AllowedProcessors();
    EXPECT_TRUE(CPU_EQUAL(&after, &only));
  });
}

TEST(MoveOffProcessor, IgnoresAnUnknownOrImpossibleProcessor) {
  // A cpu_set_t holds 0 to CPU_SETSIZE - 1, so CPU_SETSIZE is the first number past it.
  for (const int processor : {-1, CPU_SETSIZE, CPU_SETSIZE + 7}) {
    SCOPED_TRACE(processor);
    OnOwnThread([processor] {
      const cpu_set_t before = AllowedProcessors();
      MoveOffProcessor(processor);
      const cpu_set_t after = AllowedProcessors();
      EXPECT_TRUE(CPU_EQUAL(&after, &before));
    });
  }
}
#else
TEST(MoveOffProcessor, DoesNothingWhereTheProcessorIsNotKnown) {
  OnOwnThread([] {
    EXPECT_EQ(CurrentProcessor(), -1);
    MoveOffProcessor(CurrentProcessor());
  });
}
#endif

}  // namespace
}  // namespace platform
