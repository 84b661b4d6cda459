"""What a screen reader reads of the running program, through the AT-SPI tree on the session's
accessibility bus: the role and name of the window and of every control, the window's
description, the labels that name the three fields, the texts the fields and the output area
hold, the fields' text attribute runs, the buttons' press action, keys and default state, what
a Calculate and a Clear leave for a listener (the output area's description, its notification,
each line's place), and the error box as an alert with its message and OK button.

Usage: accessibility_end_to_end.py APPLICATION_NAME. Every check runs and reports; the exit
code is 1 when one of them failed, 2 when the program never showed up on the bus.
"""

import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Only the call that the bindings call deprecated gives an action's name for programs ("Press");
# the other one gives the name translated for the user.
warnings.filterwarnings("ignore", "Atspi.Action.get_action_name", DeprecationWarning)

State = Atspi.StateType
Relation = Atspi.RelationType

# Each control of the window as a screen reader names it: its role, its name, the text it
# holds (None: no text to read), the label it is labelled by and the field it is the label for
# (each as role and name).
CONTROLS = [
    ("label", "расчеты денежных вкладов", None, [], []),
    ("label", "сумма", None, [], [("text", "сумма")]),
    ("label", "проценты", None, [], [("text", "проценты")]),
    ("label", "время", None, [], [("text", "время")]),
    ("text", "сумма", "100", [("label", "сумма")], []),
    ("text", "проценты", "5", [("label", "проценты")], []),
    ("text", "время", "3", [("label", "время")], []),
    ("text", "результаты", "Memo1\n", [], []),
    ("push button", "OK", None, [], []),
    ("push button", "Очистить", None, [], []),
]

ERROR_MESSAGE = "'x' is not a valid integer value."
HEADING = "расчеты денежных вкладов"
# Under C.UTF-8 the decimal mark is a point.
SUMMARY = "115.7625 увеличилась в 1.157625 раз"

failures = 0

# The notifications that came into view, by name, as a screen reader is told of them.
announced = []


def on_showing(event):
    if event.detail1 == 1 and event.source.get_role_name() == "notification":
        announced.append(event.source.get_name())


def take_events():
    """Handles the events that came so far. The program sends them in order with its answers,
    so every event it sent before its last answer is here by now."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def check(name, ok, detail=""):
    global failures
    if ok:
        print(f"ok: {name}")
    else:
        failures += 1
        print(f"FAIL: {name}" + (f": {detail}" if detail else ""))


def children(node):
    """The children of `node` that are still there: a window that closes meanwhile, such as
    the error box, leaves objects behind that no longer answer."""
    node.clear_cache()
    for index in range(node.get_child_count()):
        try:
            child = node.get_child_at_index(index)
        except GLib.Error:
            continue
        if child is not None and role_and_name(child) is not None:
            yield child


def role_and_name(node):
    try:
        return node.get_role_name(), node.get_name()
    except GLib.Error:
        return None


def descendants(node):
    for child in children(node):
        yield child
        yield from descendants(child)


# Until `find` finds something, for a minute at most: far longer than anything waited for
# takes on a slow and busy machine.
def wait_for(find, seconds=60):
    deadline = time.monotonic() + seconds
    while True:
        found = find()
        take_events()
        if found is not None or time.monotonic() > deadline:
            return found
        time.sleep(0.1)


def find_application(name):
    return next((app for app in children(Atspi.get_desktop(0)) if app.get_name() == name), None)


def find_child(node, role, name=None):
    for child in children(node):
        found = role_and_name(child)
        if found is not None and found[0] == role and name in (None, found[1]):
            return child
    return None


def text_of(node):
    if "Text" not in node.get_interfaces():
        return None
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def targets(node, relation):
    found = []
    for rel in node.get_relation_set() or []:
        if rel.get_relation_type() == relation:
            found += [rel.get_target(i) for i in range(rel.get_n_targets())]
    return [(t.get_role_name(), t.get_name()) for t in found]


def action_index(node, action):
    if "Action" not in node.get_interfaces():
        return None
    names = [Atspi.Action.get_action_name(node, i) for i in range(Atspi.Action.get_n_actions(node))]
    return names.index(action) if action in names else None


def press(node):
    index = action_index(node, "Press")
    return index is not None and Atspi.Action.do_action(node, index)


def check_controls(window):
    nodes = list(descendants(window))
    by_role_and_name = {}
    for node in nodes:
        by_role_and_name.setdefault((node.get_role_name(), node.get_name()), []).append(node)

    for role, name, text, labelled_by, label_for in CONTROLS:
        what = f"{role} {name!r}"
        found = by_role_and_name.get((role, name), [])
        check(f"one {what}", len(found) == 1, f"found {len(found)}")
        if len(found) != 1:
            continue
        node = found[0]
        if text is not None:
            check(f"{what} holds {text!r}", text_of(node) == text, repr(text_of(node)))
        for relation, expected in ((Relation.LABELLED_BY, labelled_by),
                                   (Relation.LABEL_FOR, label_for)):
            told = targets(node, relation)
            check(f"{what} is {relation.value_nick} {expected}", told == expected, told)

    unnamed = [n.get_role_name() for n in nodes if n.get_state_set().contains(State.FOCUSABLE)
               and not n.get_name()]
    check("every control that takes the focus has a name", not unnamed, unnamed)

    # The window takes the focus once the window manager has activated it.
    def focused():
        return [role_and_name(n) for n in descendants(window)
                if n.get_state_set().contains(State.FOCUSED)]
    at_start = [("text", "сумма")]
    wait_for(lambda: True if focused() == at_start else None)
    check("the focus is in the amount field at start", focused() == at_start, focused())

    memo = by_role_and_name.get(("text", "результаты"), [None])[0]
    check("the output area is multi-line",
          memo is not None and memo.get_state_set().contains(State.MULTI_LINE))

    check(f"the window is described as {HEADING!r}", window.get_description() == HEADING,
          repr(window.get_description()))

    # A field's text is one run of attributes: a run that ends before the text does makes a
    # screen reader drop the rest.
    for name, text in (("сумма", "100"), ("проценты", "5"), ("время", "3")):
        field = by_role_and_name.get(("text", name), [None])[0]
        if field is None:
            continue
        runs = set()
        for offset in range(len(text) + 1):
            _, start, end = Atspi.Text.get_attribute_run(field, offset, False)
            runs.add((start, end))
        check(f"the field {name!r} is one attribute run", runs == {(0, len(text))}, runs)

    for name, key, default in (("OK", "", True), ("Очистить", "Alt+Shift+О", False)):
        button = by_role_and_name.get(("push button", name), [None])[0]
        if button is None:
            continue
        index = action_index(button, "Press")
        check(f"the button {name!r} offers Press", index is not None)
        if index is not None:
            binding = Atspi.Action.get_key_binding(button, index)
            check(f"the button {name!r} tells its key {key!r}", binding == key, repr(binding))
        check(f"the button {name!r} is {'' if default else 'not '}the default one",
              button.get_state_set().contains(State.IS_DEFAULT) == default)
    return by_role_and_name


def notifications(node):
    return [(n.get_name(), n.get_state_set().contains(State.SHOWING))
            for n in descendants(node) if n.get_role_name() == "notification"]


def line_tops(memo):
    """The top of the first character of every line that is not empty."""
    text = text_of(memo)
    tops, offset = [], 0
    for line in text.split("\n"):
        if line:
            tops.append(Atspi.Text.get_character_extents(memo, offset, Atspi.CoordType.SCREEN).y)
        offset += len(line) + 1
    return tops


def check_results(controls):
    memo = controls.get(("text", "результаты"), [None])[0]
    calculate = controls.get(("push button", "OK"), [None])[0]
    clear = controls.get(("push button", "Очистить"), [None])[0]
    if memo is None or calculate is None or clear is None:
        check("a Calculate and a Clear can be pressed", False, "a control is missing")
        return
    check("the output area is not described before a Calculate", memo.get_description() == "",
          repr(memo.get_description()))
    check("Calculate is pressed", press(calculate))
    done = wait_for(lambda: True if SUMMARY in (text_of(memo) or "") else None)
    check("the output area holds the summary", done is not None, repr(text_of(memo)))
    check("the output area is described by the summary after a Calculate",
          wait_for(lambda: True if memo.get_description() == SUMMARY else None) is not None,
          repr(memo.get_description()))
    check("the output area's notification tells the summary",
          notifications(memo) == [(SUMMARY, True)], notifications(memo))
    take_events()
    check("the summary is announced once", announced == [SUMMARY], announced)
    tops = line_tops(memo)
    check("each line of the output area is below the one before",
          len(tops) == 6 and tops == sorted(set(tops)), tops)
    check("Clear is pressed", press(clear))
    wait_for(lambda: True if text_of(memo) == "" else None)
    check("the output area is empty after Clear", text_of(memo) == "", repr(text_of(memo)))
    check("the output area is not described after Clear", memo.get_description() == "",
          repr(memo.get_description()))
    check("no notification is shown after Clear",
          not any(showing for _, showing in notifications(memo)), notifications(memo))
    take_events()
    check("Clear announces nothing", announced == [SUMMARY], announced)


def check_error_box(application, controls):
    field = controls.get(("text", "сумма"), [None])[0]
    calculate = controls.get(("push button", "OK"), [None])[0]
    if field is None or calculate is None:
        check("the error box can be opened", False, "no amount field or no Calculate button")
        return
    check("the amount field takes a text", Atspi.EditableText.set_text_contents(field, "x"))
    check("Calculate is pressed", press(calculate))
    alert = wait_for(lambda: find_child(application, "alert"))
    check("the error box is an alert", alert is not None)
    if alert is None:
        return
    parts = [(n.get_role_name(), n.get_name()) for n in descendants(alert)]
    check(f"the alert says {ERROR_MESSAGE!r}", ("label", ERROR_MESSAGE) in parts, parts)
    ok = next((n for n in descendants(alert)
               if n.get_role_name() == "push button" and n.get_name() == "OK"), None)
    check("the alert has an OK button", ok is not None, parts)
    if ok is not None:
        check("the alert's OK button is pressed", press(ok))
        gone = wait_for(lambda: None if find_child(application, "alert") else True)
        check("the alert closes", gone is not None)
        window = find_child(application, "frame", "Form1")
        active = wait_for(lambda: window if window.get_state_set().contains(State.ACTIVE)
                          else None)
        check("the window is active again", active is not None)
    take_events()
    check("an error announces nothing", announced == [SUMMARY], announced)
    Atspi.EditableText.set_text_contents(field, "100")


def main():
    listener = Atspi.EventListener.new(on_showing)
    listener.register("object:state-changed:showing")
    application = wait_for(lambda: find_application(sys.argv[1]))
    if application is None:
        print(f"FAIL: no application {sys.argv[1]!r} on the accessibility bus")
        return 2
    window = wait_for(lambda: find_child(application, "frame", "Form1"))
    check("the window is a frame named 'Form1'", window is not None,
          [(c.get_role_name(), c.get_name()) for c in children(application)])
    if window is None:
        return 1
    # The tree is complete once the last control is in it.
    wait_for(lambda: next((n for n in descendants(window) if n.get_name() == "Очистить"), None))
    # The listener once more, now that the program is on the bus: a program that was coming up
    # as the listener was first registered may have asked for the listeners just before it,
    # and begun to watch for new ones just after. Told now, it knows of the listener before it
    # answers anything asked after this.
    listener.deregister("object:state-changed:showing")
    listener.register("object:state-changed:showing")
    controls = check_controls(window)
    check_results(controls)
    check_error_box(application, controls)
    if failures:
        print(f"{failures} of the accessibility checks failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
