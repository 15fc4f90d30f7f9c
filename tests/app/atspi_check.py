#!/usr/bin/env python3
"""Reads the window as a screen reader does, over the accessibility bus (AT-SPI).

Run by scripts/atspi-check.sh beside tests/window_driver, which connects, shows the Audios view
and waits for HOLD_FILE; then uploads a file slowly and tries a path that cannot be read.
Checks: the status bar's text after connect; the file list's items with their type; the
progress line and the progress bars' values during the upload; the message box's text, and
that its OK button can be pressed from here.
Usage: atspi_check.py HOLD_FILE
"""

import re
import sys
import time

import pyatspi

HOLD_FILE = sys.argv[1]
passed = 0
failed = 0


def check(what, ok, detail=""):
    global passed, failed
    if ok:
        passed += 1
        print("ok: " + what)
    else:
        failed += 1
        print("FAILED: " + what + (" (" + detail + ")" if detail else ""))


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    try:
        children = list(node)
    except Exception:
        return
    for child in children:
        yield from walk(child, depth + 1)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name in ("Zorvak", "window_driver"):
            return app
    return None


def wait_for(find, seconds=40.0):
    """Polls find() until it returns something, or None after seconds."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = find()
        except Exception:
            found = None
        if found:
            return found
        time.sleep(0.2)
    return None


def find_role(role, predicate=lambda n: True):
    app = application()
    if app is None:
        return None
    for node in walk(app):
        try:
            if node.getRole() == role and predicate(node):
                return node
        except Exception:
            continue
    return None


def name_of(node):
    try:
        return node.name or ""
    except Exception:
        return ""


# 1. The status after connect, read from the bar itself.
status = wait_for(lambda: find_role(pyatspi.ROLE_STATUS_BAR,
                                    lambda n: name_of(n).startswith("Connected to")))
text = name_of(status)
check("the status bar reads the connection state", status is not None, text)
check("the status names the IMEI and the items",
      re.search(r"IMEI \d+ \| \d+ items, 0 selected", text) is not None, text)
check("the status bar says what it is",
      status is not None and status.description == "Status", status and status.description)

# 2. The file list's items: name and type.
item = wait_for(lambda: find_role(pyatspi.ROLE_LIST_ITEM, lambda n: "." in name_of(n)))
if item is None:
    item = wait_for(lambda: find_role(pyatspi.ROLE_TABLE_CELL, lambda n: "." in name_of(n)))
check("a file item reads its name", item is not None)
check("a file item says what it is",
      item is not None and item.description.endswith("sound"),
      item and (item.name + " / " + item.description))

open(HOLD_FILE, "w").close()

# 3. The progress line while the slow upload runs, and the bars' values.
line_pattern = re.compile(r"B of [\d.]+ [KM]?B")
line = wait_for(lambda: find_role(pyatspi.ROLE_LABEL,
                                  lambda n: line_pattern.search(name_of(n)) is not None), 60)
check("the progress line is read as it is shown", line is not None)
if line is not None:
    print("   progress line: " + name_of(line))
    check("the progress line says what it is", line.description == "Transfer details",
          line.description)
bar = find_role(pyatspi.ROLE_PROGRESS_BAR)
value = None
if bar is not None:
    try:
        value = bar.queryValue()
    except Exception:
        value = None
check("the progress bars expose their values",
      value is not None and value.maximumValue == 100, bar and name_of(bar))

# 4. The message box for a file that cannot be read: its text, and OK pressed from here.
box_text = wait_for(lambda: find_role(
    pyatspi.ROLE_LABEL, lambda n: "is not a file that can be read" in name_of(n)), 90)
check("the message box's text is read", box_text is not None)
ok_button = find_role(pyatspi.ROLE_PUSH_BUTTON, lambda n: name_of(n).replace("&", "") == "OK")
pressed = False
if ok_button is not None:
    actions = ok_button.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) in ("Press", "press", "click", "Click"):
            pressed = actions.doAction(i)
            break
    else:
        pressed = actions.nActions > 0 and actions.doAction(0)
check("the message box's OK button is pressed over the bus", bool(pressed))

print("%d passed, %d failed" % (passed, failed))
sys.exit(1 if failed else 0)
