"""What a blind user hears of the running program through Orca: the window walked with real
keys (xdotool), and for each step the words Orca spoke, read from its debug log (its
"SPEECH OUTPUT" records), against the words a listener must hear there.

Usage: orca_end_to_end.py LOG OFFSET SESSION_PID DECIMAL_MARK. LOG is Orca's debug log, OFFSET
where in it the program's start begins, SESSION_PID the process under which the whole session
(screen, buses, Orca and the program) runs, DECIMAL_MARK the program's decimal mark. Prints what
Orca said at each step as a table. Every step runs and reports; the exit code is 1 when one of
them failed. With --settle LOG SESSION_PID it only waits until the session waits, as at the end
of a step (exit code 1 when that does not come in time).

A step is over once Orca has taken its keys and then everything of the session waits: no thread
of the program, of the buses, of Orca or of the screen runs or is about to, on three looks in a
row with the log unchanged between them. Whatever the step made the program send is then in
the log, on a fast machine or a slow and busy one alike.
"""

import os
import re
import subprocess
import sys
import time

# The whole walk ends with its own message when it takes longer than this, far longer than it
# takes on a slow and busy machine.
WALK_TIME_LIMIT = 150

# One record of the log: a time stamp at the start of its first line, and lines that continue
# it indented by 18 spaces.
RECORD_START = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ")
CONTINUATION = " " * 18
# What Orca spoke, then the voice it spoke with.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)?\s*(?:\{.*\}|\[.*\])?\Z", re.DOTALL)
KEY_PRESS = re.compile(r"^KEYBOARD_EVENT:\s+type=ATSPI_KEY_PRESSED_EVENT")
KEY_TYPE = re.compile(r"^\s+keyType=(\w+)$")
# A program that comes onto the accessibility bus, as the desktop reports it.
ARRIVAL = re.compile(r"children-changed:add for \[desktop frame \| main\] in None "
                     r"\(\d+, 0, \[application \| (?!orca\])")


class Log:
    """Orca's debug log read as it grows: the words spoken and the keys pressed, in order."""

    def __init__(self, path, offset):
        self.file = open(path, "rb")
        self.file.seek(offset)
        self.pending = b""
        self.record = None
        self.in_key_event = False
        # ("said", text), ("key", None) for each key but the modifiers, ("arrived", None)
        self.events = []

    def read(self):
        """Takes in what has been written since the last read; whether anything was."""
        data = self.file.read()
        if not data:
            return False
        self.pending += data
        *lines, self.pending = self.pending.split(b"\n")
        for line in lines:
            self._line(line.decode("utf-8", "replace"))
        return True

    def _line(self, line):
        if self.record is not None and line.startswith(CONTINUATION):
            self.record += "\n" + line[len(CONTINUATION):]
            return
        self._end_record()
        if RECORD_START.match(line):
            self.record = line[RECORD_START.match(line).end():]
            if ARRIVAL.search(line):
                self.events.append(("arrived", None))
        elif KEY_PRESS.match(line):
            self.in_key_event = True
        elif self.in_key_event and KEY_TYPE.match(line):
            if KEY_TYPE.match(line).group(1) != "modifier":
                self.events.append(("key", None))
            self.in_key_event = False

    def _end_record(self):
        if self.record is not None:
            spoken = SPOKEN.match(self.record)
            if spoken:
                self.events.append(("said", spoken.group(1).strip()))
        self.record = None

    def flush(self):
        self._end_record()


def session_processes(root):
    """The processes that run under `root`, this one left out."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, queue = [], [root]
    while queue:
        pid = queue.pop()
        for child in children.get(pid, []):
            if child != os.getpid():
                found.append(child)
                queue.append(child)
    return found


def session_waits(root):
    """Whether no thread of the session runs or waits for a processor (or for the disk)."""
    for pid in session_processes(root):
        try:
            tasks = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for task in tasks:
            try:
                with open(f"/proc/{pid}/task/{task}/stat") as stat:
                    state = stat.read().rsplit(")", 1)[1].split()[0]
            except OSError:
                continue
            if state in ("R", "D"):
                return False
    return True


class Walk:
    def __init__(self, log, root):
        self.log = log
        self.root = root
        self.give_up = time.monotonic() + WALK_TIME_LIMIT
        self.failures = 0
        self.table = []

    def wait_until_over(self, step_start, keys, first_words):
        """Waits until Orca has taken `keys` keys since the event `step_start` (or, with none,
        has spoken `first_words` or seen the program arrive on the bus) and the whole session
        waits; whether that came in time. The window is active before the walk starts, so
        once the program has arrived and the session waits, all it sends at its start is
        in the log."""
        quiet_looks = 0
        while time.monotonic() < self.give_up:
            grew = self.log.read()
            events = self.log.events[step_start:]
            if keys:
                started = sum(1 for kind, _ in events if kind == "key") >= keys
            else:
                started = any(kind == "arrived" or kind == "said" and first_words in text
                              for kind, text in events)
            if started and not grew and session_waits(self.root):
                quiet_looks += 1
                if quiet_looks == 3:
                    self.log.flush()
                    return True
            else:
                quiet_looks = 0
            time.sleep(0.05)
        return False

    def run(self, step):
        """Runs the step and reports what Orca said; whether it ended in time."""
        step_start = len(self.log.events)
        # One key at a time, each once Orca has presented the one before: keys that follow
        # each other faster than Orca takes them make it skip the focus moves in between, as
        # for a user who types ahead.
        in_time = True
        for keys, pressed in step.presses:
            if in_time:
                subprocess.run(["xdotool", *keys], check=True)
                in_time = self.wait_until_over(len(self.log.events), pressed, None)
        if not step.presses:
            in_time = self.wait_until_over(step_start, 0, step.first_words)
        said = [text for kind, text in self.log.events[step_start:] if kind == "said"]
        problems = [] if in_time else ["Orca did not finish the step in time"]
        if step.first_words and not said:
            problems.append("Orca heard nothing: the program came onto the accessibility bus "
                            "but told nothing of its window or its focus")
        problems += step.problems(said)
        heard = " ".join(f"«{text}»" for text in said) or "(nothing)"
        self.table.append((step.name, heard, "ok" if not problems else "FAIL"))
        if problems:
            self.failures += 1
            print(f"FAIL: {step.name}: " + "; ".join(problems))
        else:
            print(f"ok: {step.name}")
        print(f"    heard: {heard}")
        return in_time


# The words a step expects, as patterns: one that the whole of a spoken piece must match, and
# one that may match within a piece.
def whole(text):
    return ("whole", text)


def part(text):
    return ("part", text)


def matches(pattern, text):
    kind, words = pattern
    return text == words if kind == "whole" else words in text


class Step:
    def __init__(self, name, keys=(), expect=(), never=(), once=(), xdotool=None,
                 first_words=None):
        self.name = name
        # What xdotool is told at each press, and how many keys Orca takes from it that are
        # not modifiers (one in each combination).
        self.presses = [(["key", "--clearmodifiers", key], 1) for key in keys]
        if xdotool:
            self.presses = [(xdotool, xdotool.count("KP_Enter"))]
        self.expect = expect
        self.never = never
        self.once = once
        self.first_words = first_words

    def problems(self, said):
        found = []
        position = 0
        for pattern in self.expect:
            while position < len(said) and not matches(pattern, said[position]):
                position += 1
            if position == len(said):
                found.append(f"did not hear «{pattern[1]}»" +
                             (" in this order" if pattern != self.expect[0] else ""))
                break
            # A pattern that may match within a piece leaves the piece to the next one.
            if pattern[0] == "whole":
                position += 1
        for words in self.never:
            if any(words in text for text in said):
                found.append(f"heard «{words}», which does not belong here")
        for words in self.once:
            count = sum(text.count(words) for text in said)
            if count != 1:
                found.append(f"heard «{words}» {count} times instead of once")
        return found


def steps(mark):
    summary = f"115{mark}7625 увеличилась в 1{mark}157625 раз"
    field = lambda name, value: [whole(f"{name} текст."), whole(f"{value} выделен.")]
    return [
        Step("start", first_words="сумма",
             expect=[part("Form1 рамка"), part("расчеты денежных вкладов"),
                     *field("сумма", "100")]),
        Step("Tab to проценты", ["Tab"], expect=field("проценты", "5")),
        Step("Tab to время", ["Tab"], expect=field("время", "3")),
        Step("Tab to the output area", ["Tab"], expect=[part("результаты")],
             never=["увеличилась"]),
        Step("Tab to OK", ["Tab"], expect=[part("OK нажимаемая кнопка")]),
        # Orca's key for the status bar and the default button is the second of two presses
        # that follow each other within half a second; the key before them is another one.
        Step("status bar command on OK (Insert+KP_Enter twice)",
             xdotool=["keydown", "Insert", "key", "--delay", "100", "KP_Enter", "KP_Enter",
                      "keyup", "Insert"],
             expect=[part("Кнопка по умолчанию OK")]),
        Step("Tab to Очистить", ["Tab"], expect=[part("Очистить нажимаемая кнопка")]),
        Step("Tab to сумма", ["Tab"], expect=field("сумма", "100")),
        Step("Enter in сумма (Calculate)", ["Return"], once=[summary]),
        Step("Tab into the area after Calculate", ["Tab", "Tab", "Tab"],
             expect=[part("результаты"), part(summary)]),
        # Flat review starts at the caret, at the start of the area: each line on its own.
        Step("flat review: current line (KP_Up)", ["KP_Up"], expect=[whole("Memo1")]),
        Step("flat review: next line (KP_Page_Up)", ["KP_Page_Up"], expect=[whole("100")]),
        Step("flat review: next line (KP_Page_Up)", ["KP_Page_Up"], expect=[whole("105")]),
        Step("flat review: previous line (KP_Home)", ["KP_Home"], expect=[whole("100")]),
        Step("Alt+Shift+О (Clear)", ["alt+Cyrillic_O"]),
        Step("Shift+Tab, Tab into the area after Clear", ["shift+Tab", "Tab"],
             expect=[part("результаты")], never=["увеличилась"]),
        Step("Tab, Tab to Очистить", ["Tab", "Tab"],
             expect=[part("Очистить нажимаемая кнопка")]),
        Step("where am I on Очистить (KP_Enter)", ["KP_Enter"],
             expect=[part("Очистить нажимаемая кнопка"), part("Alt+Shift+О")]),
        Step("Tab to сумма", ["Tab"], expect=field("сумма", "100")),
        Step("abc, Enter: the error box", ["a", "b", "c", "Return"],
             expect=[part("тревога deposit"), whole("'abc' is not a valid integer value."),
                     part("нажимаемая кнопка")]),
        Step("Enter closes the box", ["Return"], expect=field("сумма", "abc")),
    ]


def main():
    if sys.argv[1] == "--settle":
        log = Log(sys.argv[2], 0)
        return 0 if Walk(log, int(sys.argv[3])).wait_until_over(0, 0, "") else 1
    path, offset, root, mark = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    walk = Walk(Log(path, offset), root)
    for step in steps(mark):
        if not walk.run(step):
            break
    print("\n| step | Orca said | |\n|---|---|---|")
    for name, heard, verdict in walk.table:
        print(f"| {name} | {heard} | {verdict} |")
    return 1 if walk.failures else 0


if __name__ == "__main__":
    sys.exit(main())
