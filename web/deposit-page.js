// The page: the window's controls, its two commands and its keys. Every Calculate runs in the
// worker (deposit-worker.js); the page only shows its lines and its errors, and so answers the
// user during any run.
'use strict';

// The most characters the output area is filled with by appending, in UTF-16 units, a line
// break counted as one: room for a schedule of 100 at 5 percent up to its overflow, and far
// more than anyone reads back. A line that does not fit is dropped whole.
const kCapacity = 393216;
// The longest text a field holds: far above any whole number's.
const kMaxLength = 512;
// A longer error message is cut to this many UTF-16 units and an ellipsis: its start tells
// what went wrong.
const kErrorTextLimit = 2000;

const byId = (id) => document.getElementById(id);
const [Edit1, Edit2, Edit3, Memo1, BitBtn1, BitBtn2] =
    ['Edit1', 'Edit2', 'Edit3', 'Memo1', 'BitBtn1', 'BitBtn2'].map(byId);
const tabOrder = [Edit1, Edit2, Edit3, Memo1, BitBtn1, BitBtn2];
const fields = [Edit1, Edit2, Edit3];
const [ErrorBox, ErrorBoxText, ErrorBoxOK, Heard] =
    ['ErrorBox', 'ErrorBoxText', 'ErrorBoxOK', 'Heard'].map(byId);

// The decimal mark of the browser's locale: one UTF-16 unit, else ".".
let decimalMark = '.';
function ReadDecimalMark() {
  const part = new Intl.NumberFormat().formatToParts(1.5).find((p) => p.type === 'decimal');
  const mark = part ? part.value : '';
  decimalMark = mark.length === 1 && !/[\ud800-\udfff]/.test(mark) ? mark : '.';
  document.documentElement.dataset.decimalMark = decimalMark;
}

// ---- The error box's text ----

const kParagraphEnds = /([\n\r\x1c-\x1e\x85\u2029])/;

// One paragraph of echoed text in an isolate that nothing in it can end early or leave open:
// an isolate of its own for each end of an isolate it has too many, and an end for each one
// it leaves open.
function IsolatedParagraph(paragraph) {
  let open = 0;
  let unopened = 0;
  for (const c of paragraph) {
    if (c >= '\u2066' && c <= '\u2068') {  // LRI, RLI, FSI
      ++open;
    } else if (c === '\u2069') {
      if (open > 0) {
        --open;
      } else {
        ++unopened;
      }
    }
  }
  return '\u2068'.repeat(unopened + 1) + paragraph + '\u2069'.repeat(open + 1);
}

// What the user typed, each paragraph isolated, so that it reads as one unit and nothing in it
// turns the message's own words around.
function Isolated(text) {
  return text.split(kParagraphEnds)
      .map((piece, i) => (i % 2 === 0 && piece !== '' ? IsolatedParagraph(piece) : piece))
      .join('');
}

function ErrorText({echoed, rest}) {
  const text = echoed === null ? rest : `'${Isolated(echoed)}'${rest}`;
  if (text.length <= kErrorTextLimit) return text;
  const cut =
      /[\ud800-\udbff]/.test(text[kErrorTextLimit - 1]) ? kErrorTextLimit - 1 : kErrorTextLimit;
  return text.slice(0, cut) + '\u2026';
}

let focusBeforeError = null;
function ShowError(error) {
  ErrorBoxText.textContent = ErrorText(error);  // plain text: the message holds what was typed
  focusBeforeError = document.activeElement;
  ErrorBox.showModal();
  ErrorBoxOK.focus();
}
ErrorBoxOK.addEventListener('click', () => ErrorBox.close());
ErrorBox.addEventListener('close', () => {
  if (focusBeforeError) focusBeforeError.focus();
  focusBeforeError = null;
  RunNext();
});

// ---- The output area ----

// Lines that came from the worker and wait for the next frame: the area takes them together,
// at most once a frame. Every change of a text area lays out its whole text anew, which the
// browser pays per line (Chromium: about 5 microseconds); the run itself is far quicker (a
// full area in under 10 ms), so a run's lines mostly go in at once.
let heldLines = '';
let frameAsked = false;

// The line break that `lines` adds in its first empty line, or else its last one: after a
// text whose last line has characters, each line goes in after a line break of its own, and an
// empty one only closes the line before it.
function ClosingBreak(lines) {
  if (lines.startsWith('\n')) return 0;
  const pair = lines.indexOf('\n\n');
  return pair >= 0 ? pair + 1 : lines.length - 1;
}

// Puts the held lines at the end of the area, whatever the caret or selection, and scrolls to
// them. Each line begins on a line of its own.
function ShowHeldLines() {
  frameAsked = false;
  if (heldLines === '') return;
  let text = heldLines;
  heldLines = '';
  const end = Memo1.value.length;
  if (end > 0 && !Memo1.value.endsWith('\n')) {
    const cut = ClosingBreak(text);
    text = '\n' + text.slice(0, cut) + text.slice(cut + 1);
  }
  Memo1.setRangeText(text, end, end, 'end');
  Memo1.scrollTop = Memo1.scrollHeight;
}

function HoldLines(lines) {
  heldLines += lines;
  if (!frameAsked) {
    frameAsked = true;
    requestAnimationFrame(ShowHeldLines);
  }
}

// The last line with characters of `lines`, or of the lines before them (`last`).
function LastLineOf(lines, last) {
  const trimmed = lines.replace(/\n+$/, '');
  return trimmed === '' ? last : trimmed.slice(trimmed.lastIndexOf('\n') + 1);
}

// ---- The commands ----

// The commands that came while another ran or its error was shown, in their order. A command
// waits for the one before it, as in the window, where keys wait for the handler.
const waiting = [];
let running = false;
let worker = null;
let summary = '';

function ShowBusy() {
  if (running || waiting.length > 0) {
    Memo1.setAttribute('aria-busy', 'true');
  } else {
    Memo1.removeAttribute('aria-busy');
  }
}

function RunNext() {
  while (!running && !ErrorBox.open && waiting.length > 0) waiting.shift()();
  ShowBusy();
}

function Command(run) {
  waiting.push(run);
  RunNext();
}

// The run ends: its lines are shown at once, then its summary is heard or its error shown.
function EndRun(error) {
  ShowHeldLines();
  running = false;
  Memo1.readOnly = false;
  if (error) {
    ShowError(error);
  } else if (summary !== '') {
    Heard.textContent = summary;
  }
  RunNext();
}

function StartWorker() {
  try {
    worker = new Worker('deposit-worker.js');
  } catch {
    return;
  }
  worker.onmessage = ({data}) => {
    if (data.lines !== undefined) {
      summary = LastLineOf(data.lines, summary);
      HoldLines(data.lines);
    } else {
      EndRun(data.error);
    }
  };
  worker.onerror = (event) => {
    event.preventDefault();
    worker = null;
    if (running) EndRun({echoed: null, rest: 'The calculator could not be loaded.'});
  };
}

// Calculate with the texts the fields held when it was asked for.
function Calculate(amount, percent, periods) {
  if (!worker) StartWorker();
  if (!worker) {
    ShowError({echoed: null, rest: 'The calculator could not be loaded.'});
    return;
  }
  running = true;
  summary = '';
  // The area takes no edits during a run: the room it was told stays the room it has.
  Memo1.readOnly = true;
  const room = Math.max(kCapacity - Memo1.value.length, 0);
  worker.postMessage({amount, percent, periods, mark: decimalMark, room});
}

function Clear() {
  Memo1.value = '';
  Heard.textContent = '';
}

function AskCalculate() { Command(Calculate.bind(null, Edit1.value, Edit2.value, Edit3.value)); }
function AskClear() { Command(Clear); }
BitBtn1.addEventListener('click', AskCalculate);
BitBtn2.addEventListener('click', AskClear);

// ---- Keys ----

// The Clear button's accelerator, the capital only: Alt with it from anywhere, or it alone on
// a button, which takes no characters.
const kAccelerator = 'О';

function MoveFocus(from, step) {
  const next = tabOrder[(tabOrder.indexOf(from) + step + tabOrder.length) % tabOrder.length];
  next.focus();
  if (fields.includes(next)) next.select();
}

const kArrowSteps = {
  ArrowRight: 1,
  ArrowDown: 1,
  ArrowLeft: -1,
  ArrowUp: -1
};

document.addEventListener('keydown', (event) => {
  if (ErrorBox.open || event.isComposing || event.defaultPrevented) return;
  const target = event.target;
  const onButton = target === BitBtn1 || target === BitBtn2;
  const plain = !event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey;
  let handled = true;
  if (event.key === 'Enter' && fields.includes(target)) {
    if (plain) AskCalculate();
  } else if (event.key === 'Enter' && onButton) {
    handled = !plain;  // the button clicks itself on a plain Enter
  } else if (event.key === 'Escape' && target !== Memo1) {
    if (plain) AskClear();
  } else if (
      event.key === kAccelerator && !event.ctrlKey && !event.metaKey &&
      (event.altKey || onButton)) {
    AskClear();
  } else if (onButton && event.key in kArrowSteps && plain) {
    MoveFocus(target, kArrowSteps[event.key]);
  } else {
    handled = false;
  }
  if (handled) event.preventDefault();
});

// A field refuses an insertion that would make its text longer than it holds, whole, rather
// than keep a part of it that would read as another number.
for (const field of fields) {
  field.addEventListener('beforeinput', (event) => {
    if (!event.inputType.startsWith('insert')) return;
    const inserted = event.data ?? event.dataTransfer?.getData('text/plain') ?? '';
    const replaced = field.selectionEnd - field.selectionStart;
    if (field.value.length - replaced + inserted.length > kMaxLength) event.preventDefault();
  });
}

// ---- Start ----

ReadDecimalMark();
addEventListener('languagechange', ReadDecimalMark);
StartWorker();
Edit1.focus();
Edit1.select();
