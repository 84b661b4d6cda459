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

// The area's text lives in blocks of whole lines, each a box of its own that the browser lays
// out apart from the others and skips while it is out of view. Appending adds blocks and lays
// out only those in view, so a full area costs a frame no more than a short run does; one box
// holding the whole text (a text area) is laid out anew at every change, about 0.6 s in
// Chromium for a full area of 98,300 lines, while the page answers nothing.
const kBlockLines = 1024;
// The height of a line in the area, in its font's size (its CSS line-height): a block out of
// view takes the height of its lines until it has been laid out once.
const kLineHeight = 1.25;

// The area's length in UTF-16 units and whether its text ends with a line break (an empty
// text counts as one): kept as lines go in, counted anew after the user's own edits.
let areaLength = Memo1.textContent.length;
let areaEndsWithBreak = true;
function CountArea() {
  const text = Memo1.textContent;
  areaLength = text.length;
  areaEndsWithBreak = text === '' || text.endsWith('\n');
}
CountArea();

// Lines that came from the worker and wait for the next frame: the area takes them together,
// at most once a frame.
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

// The last piece of text in the area, where the user's last line ends; null when there is none.
function LastText() {
  let node = Memo1;
  while (node.lastChild) node = node.lastChild;
  return node.nodeType === Node.TEXT_NODE ? node : null;
}

// `text`, whole lines, as blocks of at most kBlockLines lines at the end of the area.
function AppendBlocks(text) {
  const blocks = [];
  for (let start = 0; start < text.length;) {
    let end = start;
    let lines = 0;
    while (lines < kBlockLines && end < text.length) {
      end = text.indexOf('\n', end) + 1 || text.length;
      ++lines;
    }
    const block = document.createElement('div');
    block.textContent = text.slice(start, end);
    block.style.containIntrinsicBlockSize = `auto ${lines * kLineHeight}em`;
    blocks.push(block);
    start = end;
  }
  Memo1.append(...blocks);
}

// Puts the held lines at the end of the area, whatever the caret or selection, and scrolls to
// them. Each line begins on a line of its own: after a last line of the user's without its
// line break, the break and the first line go on that line's piece of text.
function ShowHeldLines() {
  frameAsked = false;
  if (heldLines === '') return;
  let text = heldLines;
  heldLines = '';
  areaLength += text.length;
  if (!areaEndsWithBreak) {
    const cut = ClosingBreak(text);
    text = '\n' + text.slice(0, cut) + text.slice(cut + 1);
  }
  // Without an empty line among them, lines that follow a last line without its break leave
  // the area so too: their breaks come before them.
  const endsWithBreak = text.endsWith('\n');
  if (!areaEndsWithBreak) {
    const firstLineEnd = text.indexOf('\n', 1) + 1 || text.length;
    const last = LastText();
    if (last) {
      last.appendData(text.slice(0, firstLineEnd));
      text = text.slice(firstLineEnd);
    }
  }
  AppendBlocks(text);
  areaEndsWithBreak = endsWithBreak;
  Memo1.scrollTop = Memo1.scrollHeight;
}

// The user's edits: none while a run writes to the area, so that the room it was told stays
// the room it has; after one, the area is counted anew.
Memo1.addEventListener('beforeinput', (event) => {
  if (running) event.preventDefault();
});
Memo1.addEventListener('input', CountArea);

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
  Memo1.removeAttribute('aria-readonly');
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
  Memo1.setAttribute('aria-readonly', 'true');
  const room = Math.max(kCapacity - areaLength, 0);
  worker.postMessage({amount, percent, periods, mark: decimalMark, room});
}

function Clear() {
  Memo1.replaceChildren();
  CountArea();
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
