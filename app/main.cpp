// The program's start where Qt does not draw text through fontconfig: the main block at once.
#include "app/MainBlock.h"
#include "platform/Platform.h"

int main(int argc, char** argv) {
  // Before any second thread.
  platform::ShareOneHeap();
  return DepositMainBlock(argc, argv);
}
