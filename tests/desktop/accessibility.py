#!/usr/bin/python3
"""The program's window as a screen reader sees it, through AT-SPI.

    accessibility.py tree
        every control is named by the window's own captions, and the hidden
        version label is not in the tree
    accessibility.py lookup CODE ZORT
        types CODE into the field, presses "Szukaj", expects the result
        named "ZORT" to describe its value as ZORT, and ends the program
        through "Koniec"
    accessibility.py texts TITLE
        what the program's windows titled TITLE show, one line each:
        "window<TAB>TITLE", then "ROLE<TAB>text" for every name,
        description and text of their controls (a list's rows and a
        table's cells included); exit 1 when no such window is shown
    accessibility.py commands
        the find dialog (opened by Ctrl+F beforehand) names its field and
        its list of regions

Exit 0 when all is as expected, 1 with one line for each difference.
"""
import sys
import time

import pyatspi

failures = []


def find_application(name, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == name:
                return application
        time.sleep(0.2)
    return None


def nodes(node):
    yield node
    for child in node:
        if child is not None:
            yield from nodes(child)


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def named(application, role, name):
    for node in nodes(application):
        if node.getRoleName() == role and node.name == name:
            return node
    failures.append(f"no {role} named {name!r}")
    return None


def check_tree(application):
    for role, name in [
        ("text", "Kod pocztowy"),
        ("list", "Ważniejsze miejscowości"),
        ("label", "POLSKA"),
        ("label", "ZORT"),
        ("label", "Powiat"),
        ("label", "Województwo"),
        ("push button", "Szukaj"),
        ("push button", "Koniec"),
        ("push button", "Info"),
    ]:
        named(application, role, name)
    for node in nodes(application):
        if node.name in ("Label11", "GN26  2026-11-01") or text_of(node) == "GN26  2026-11-01":
            failures.append(f"the hidden version label is in the tree as a {node.getRoleName()}")


def press(button):
    button.queryAction().doAction(0)


def lookup(application, code, zort):
    field = named(application, "text", "Kod pocztowy")
    search = named(application, "push button", "Szukaj")
    designator = named(application, "label", "ZORT")
    end_button = named(application, "push button", "Koniec")
    if failures:
        return
    field.queryEditableText().setTextContents(code)
    press(search)
    end = time.time() + 10
    while time.time() < end and designator.description != zort:
        time.sleep(0.1)
    if designator.description != zort:
        failures.append(f"ZORT describes {designator.description!r}, expected {zort!r}")
    press(end_button)


def print_texts(application, title):
    shown = False
    for window in application:
        if window is None or window.name != title:
            continue
        shown = True
        print(f"window\t{title}")
        for node in nodes(window):
            if node is window:
                continue
            role = node.getRoleName()
            for text in dict.fromkeys([node.name, node.description, text_of(node)]):
                if text:
                    print(f"{role}\t{text}")
    return shown


def check_commands(application):
    dialog = None
    end = time.time() + 10
    while dialog is None and time.time() < end:
        dialog = next((w for w in application if w is not None and w.name == "Znajdź miejscowość"),
                      None)
        time.sleep(0.1)
    if dialog is None:
        failures.append("no find dialog in the tree")
        return
    named(dialog, "text", "Miejscowość albo powiat")
    named(dialog, "tree", "Znalezione regiony")


def main():
    application = find_application("zort")
    if application is None:
        print("the program is not in the accessibility tree")
        return 1
    if sys.argv[1] == "texts":
        return 0 if print_texts(application, sys.argv[2]) else 1
    if sys.argv[1] == "tree":
        check_tree(application)
    elif sys.argv[1] == "commands":
        check_commands(application)
    elif sys.argv[1] == "lookup":
        lookup(application, sys.argv[2], sys.argv[3])
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


sys.exit(main())
