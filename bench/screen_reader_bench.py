#!/usr/bin/env python3
"""How long a screen reader waits for the window while it loads a large Images view.

Run by bench/screen_reader_bench.sh beside tests/window_driver, which shows the Images view of
a phone with 5,000 pictures and keeps it open until HOLD_FILE exists. Asks the status bar for
its text over AT-SPI every 50 ms for 8 s (the cache cleared each time, so that every answer
comes from the window) and prints the longest and the median answer.
Usage: screen_reader_bench.py HOLD_FILE
"""

import statistics
import sys
import time

import pyatspi

LISTS = (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST_BOX)


def walk(node, depth=0):
    yield node
    # A view's thousands of items are not walked: a screen reader asks for the few it shows.
    if depth > 30 or node.getRole() in LISTS:
        return
    for child in node:
        yield from walk(child, depth + 1)


def status_bar():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name not in ("Zorvak", "window_driver"):
            continue
        for node in walk(app):
            if node.getRole() == pyatspi.ROLE_STATUS_BAR and "items" in (node.name or ""):
                return node
    return None


def main():
    bar = None
    end = time.monotonic() + 120
    while bar is None and time.monotonic() < end:
        try:
            bar = status_bar()
        except Exception:
            bar = None
        time.sleep(0.1)
    if bar is None:
        print("the view's status never showed")
        return 1
    answers = []
    loading = 0
    stop = time.monotonic() + 8
    while time.monotonic() < stop:
        start = time.monotonic()
        bar.clear_cache()
        text = bar.name
        answers.append((time.monotonic() - start) * 1000)
        loading += "reading" in text
        time.sleep(0.05)
    open(sys.argv[1], "w").close()
    print("status bar read %d times, %d of them while thumbnails loaded: longest %.1f ms, "
          "median %.1f ms" % (len(answers), loading, max(answers), statistics.median(answers)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
