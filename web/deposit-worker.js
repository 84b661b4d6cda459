// The page's worker: runs the Calculate command in the core, away from the page, so that the
// page answers the user during any run. It takes one message per run,
//   {amount, percent, periods, mark, room}
// (the three texts as typed, the decimal mark as one UTF-16 unit, the units the output area
// has left) and answers with any number of {lines} (whole lines, each closed by "\n"), then
// one {done: true} or {error: {echoed, rest}} (`echoed`: the text the message quotes, or null).
'use strict';

const utf8 = new TextDecoder();
const encoder = new TextEncoder();
let error = null;

// The core's glue reads these before it loads the .wasm from beside this script.
var Module = {
  locateFile: (name) => name,
  takeLines(pointer, size) {
    const lines = utf8.decode(HEAPU8.subarray(pointer, pointer + size));
    postMessage({lines});
  },
  takeError(echoed, echoedSize, rest, restSize) {
    error = {
      echoed: echoed ? utf8.decode(HEAPU8.subarray(echoed, echoed + echoedSize)) : null,
      rest: utf8.decode(HEAPU8.subarray(rest, rest + restSize)),
    };
  },
};
const ready = new Promise((resolve, reject) => {
  Module.onRuntimeInitialized = resolve;
  Module.onAbort = reject;
});

// Copies `text` as UTF-8 into the core's memory; returns [pointer, size].
function Copy(text) {
  const room = text.length * 3 + 1;
  const pointer = _malloc(room);
  return [pointer, encoder.encodeInto(text, HEAPU8.subarray(pointer, pointer + room)).written];
}

function Run({amount, percent, periods, mark, room}) {
  const texts = [amount, percent, periods].map(Copy);
  error = null;
  try {
    _deposit_schedule_run(...texts.flat(), mark.charCodeAt(0), room);
  } catch {
    // The core stopped short of its own error handling (it ran out of memory on its stack,
    // say): the run ends as the window's does on an error of no kind of its own.
    error = {echoed: null, rest: 'An internal error stopped the command.'};
  } finally {
    for (const [pointer] of texts) _free(pointer);
  }
  postMessage(error ? {error} : {done: true});
}

// One run at a time: the page sends the next only after the answer to the last.
onmessage = (message) => {
  ready.then(
      () => Run(message.data),
      () => postMessage({error: {echoed: null, rest: 'The calculator could not be loaded.'}}));
};

importScripts('deposit-core.js');
