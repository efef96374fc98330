#!/usr/bin/python3
"""Drives the real marlune through AT-SPI, as a screen reader user would: "Tide Stations"
(reached with Tab, opened with Enter), a state, a station, its rows and "Tide graph",
found by their accessible names and activated through their actions; Escape goes back. The rows are compared with what the
same tide server answers to a request of our own.

usage: drive_marlune.py MARLUNE MARLUNE_TIDED   (run inside with-display.sh)
"""
import datetime
import os
import re
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request
import xml.etree.ElementTree as ET

import pyatspi

STATE = "California"
STATION = "San Francisco, San Francisco Bay, California"


def wait_for(what, find, timeout=30.0):
    """Polls find() until it returns something, for at most timeout seconds."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.2)
    raise AssertionError("timed out waiting for " + what)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def descendants(node, depth=0):
    """The showing accessible objects under node, depth first, bounded in depth."""
    if node is None or depth > 40:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None and showing(child):
            yield child
            yield from descendants(child, depth + 1)


def named(app, name, role=None):
    for node in descendants(app):
        if node.name == name and (role is None or node.getRole() == role):
            return node
    return None


def do(node, *wanted):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for name in wanted:
        if name in names:
            action.doAction(names.index(name))
            return
    raise AssertionError("%r has none of %r, only %r" % (node.name, wanted, names))


def activate(node):
    do(node, "Press", "press", "Activate", "activate")


def type_into(node, text):
    """Gives the field the focus and types text, as the keyboard would."""
    do(node, "SetFocus")
    wait_for("the focus in %r" % node.name,
             lambda: node.getState().contains(pyatspi.STATE_FOCUSED))
    pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)


TAB, RETURN, ESCAPE = 0xff09, 0xff0d, 0xff1b


def key(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


def start_tided(path):
    tided = subprocess.Popen([path, "--listen", "127.0.0.1:0"], stdout=subprocess.PIPE,
                             text=True)
    line = tided.stdout.readline().strip()
    match = re.fullmatch(r"listening on (127\.0\.0\.1:\d+)", line)
    if not match:
        tided.kill()
        raise AssertionError("tide server did not start: " + line)
    return tided, match.group(1)


def predicted_rows(host, day):
    """(time, pred, kind) of every event the server gives for day and the next."""
    query = urllib.parse.urlencode({"st": STATION, "startdate": day.isoformat(),
                                    "enddate": (day + datetime.timedelta(days=1)).isoformat()})
    with urllib.request.urlopen("http://%s/getmarlune.php?%s" % (host, query), timeout=20) as r:
        root = ET.fromstring(r.read())
    return [(i.findtext("time"), i.findtext("pred"), i.findtext("highlow"))
            for i in root.iter("item")]


def main():
    marlune, tided_path = sys.argv[1], sys.argv[2]
    tided, host = start_tided(tided_path)
    storage = tempfile.mkdtemp(prefix="marlune-gui-")
    env = dict(os.environ, QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu" +
               (" --no-sandbox" if os.geteuid() == 0 else ""))
    app_process = subprocess.Popen(
        [marlune, "--storage-dir", storage, "--tide-server", host, "--position-source", "none",
         "--probe-url", "http://127.0.0.1:9/", "--map-tiles", "http://127.0.0.1:9/{z}/{x}/{y}.png"],
        env=env)
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        app = wait_for("the app on the accessibility bus", lambda: next(
            (a for a in desktop if a is not None and a.name == "Marlune"), None))

        # The keyboard alone: Tab reaches the first entry, Enter opens it.
        wait_for('"Tide Stations"', lambda: named(app, "Tide Stations"))

        def focused_entry():
            key(TAB)
            return wait_for("a focused control", lambda: next(
                (n for n in descendants(app) if n.getState().contains(pyatspi.STATE_FOCUSED)
                 and n.getRole() in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_PUSH_BUTTON,
                                     pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)),
                None), timeout=5)

        wait_for('"Tide Stations" focused by Tab',
                 lambda: focused_entry().name == "Tide Stations", timeout=20)
        key(RETURN)
        activate(wait_for("the state " + STATE, lambda: named(app, STATE)))
        # The state has many stations, nearest first: the search field narrows them.
        type_into(wait_for("the search field", lambda: named(app, "Search stations")),
                  STATION)
        activate(wait_for("the station " + STATION, lambda: next(
            (n for n in descendants(app) if n.name.startswith(STATION)), None)))

        day = datetime.date.today()
        expected = predicted_rows(host, day)
        assert expected, "the server predicts nothing for " + STATION

        def rows():
            # The detail's rows say their kind, then the time: "High tide, 1:05 AM, 5.06 feet",
            # with their day, MM/DD, as the description.
            items = [n for n in descendants(app) if n.getRole() == pyatspi.ROLE_LIST_ITEM
                     and re.match(r"\d\d/\d\d$", n.description or "")]
            return items if len(items) >= min(len(expected), 4) else None

        shown = wait_for("the detail rows", rows)
        # Each row says its kind in words, its time, and its height or speed, units spelt out.
        spoken_kinds = {"High Tide": "High tide", "Low Tide": "Low tide",
                        "Max Flood": "Maximum flood", "Max Ebb": "Maximum ebb"}
        for (time_text, pred, kind), item in zip(expected, shown):
            name = item.name
            assert name.startswith(spoken_kinds.get(kind, kind) + ", "), \
                "%r does not start with its kind %r" % (name, kind)
            assert time_text in name, "%r lacks the time %r" % (name, time_text)
            if kind not in ("Sunrise", "Sunset", "Moonrise", "Moonset"):
                spoken = re.sub(r" ft$", " feet", re.sub(r" m$", " meters", pred))
                assert name.endswith(spoken), "%r lacks %r" % (name, spoken)
        wait_for("the station's name as the title", lambda: named(app, STATION))

        activate(wait_for('"Tide graph"', lambda: named(app, "Tide graph")))
        try:
            wait_for('the "Tide Graph" title', lambda: named(app, "Tide Graph"))
        except AssertionError:
            print([(n.name, n.getRoleName()) for n in descendants(app)][:40])
            raise

        # Escape goes back to the detail view. A busy machine may still be pushing the
        # graph when the key comes, so it gets a few tries.
        for attempt in range(3):
            key(ESCAPE)
            try:
                wait_for('"Tide graph" again', lambda: named(app, "Tide graph"), timeout=8)
                break
            except AssertionError:
                if attempt == 2:
                    raise
        print("1 passed, 0 failed")
        return 0
    finally:
        app_process.terminate()
        try:
            app_process.wait(10)
        except subprocess.TimeoutExpired:
            app_process.kill()
        tided.terminate()
        tided.wait(10)


if __name__ == "__main__":
    sys.exit(main())
