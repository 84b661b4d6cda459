// The functions that the run's entry (ScheduleRun.cpp) calls in JavaScript: the worker sets
// them on Module before the core loads.
mergeInto(LibraryManager.library, {
  deposit_take_lines: function(lines, size) { Module['takeLines'](lines, size); },
  deposit_take_error: function(
      echoed, echoedSize, rest,
      restSize) { Module['takeError'](echoed, echoedSize, rest, restSize); },
});
