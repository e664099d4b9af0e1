#!/usr/bin/python3
"""Reads the accessibility tree of the running app "com.you.kavo" (the toolkit names the
application after the program's name, which is the app's identifier) through AT-SPI, as a screen
reader does, and prints what it finds, one item a line, fields separated by tabs.

  atspi_reader.py tree          every button (role, name) and every live region (its
                                politeness, whether it is read whole, its role, its text)
  atspi_reader.py press NAME    performs the default action of the button named NAME
  atspi_reader.py watch SECONDS the changes a screen reader would announce: text or an
                                element added to a live region (the region's politeness,
                                whether it is read whole, its role, its text), until
                                SECONDS have passed

Ends with status 1 when the app or its page is not found within 30 seconds.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

BUTTON_ROLES = {Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON}


def vanished(error):
    """Whether an AT-SPI error says the node is no longer there. The page replaces nodes as
    it changes (the number's live region swaps its child for each new number), so a node
    listed a moment ago may be gone when it is read."""
    return "UnknownObject" in error.message or "does not exist" in error.message


def role_of(node):
    """The node's role, or None when it has gone."""
    try:
        return node.get_role()
    except GLib.Error as error:
        if vanished(error):
            return None
        raise


def name_of(node):
    """The node's name, or None when it has gone."""
    try:
        return node.get_name()
    except GLib.Error as error:
        if vanished(error):
            return None
        raise


def attributes(node):
    try:
        return node.get_attributes() or {}
    except GLib.Error:
        return {}


def text_of(node):
    try:
        if "Text" in node.get_interfaces():
            # Children shown inline stand as U+FFFC in their parent's text.
            own = Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))
            own = own.replace("\ufffc", "")
            if own.strip():
                return " ".join(own.split())
    except GLib.Error:
        pass
    return " ".join(filter(None, (text_of(child) for child in children(node))))


def children(node):
    try:
        count = node.get_child_count()
    except GLib.Error:
        return []
    found = []
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except GLib.Error:
            continue
        if child is not None:
            found.append(child)
    return found


def walk(node, depth=0):
    """Every node of the subtree still there, with its role: one gone before its role could
    be read is left out, with what it held."""
    role = role_of(node)
    if role is None:
        return
    yield node, role
    if depth < 60:
        for child in children(node):
            yield from walk(child, depth + 1)


APP_NAME = "com.you.kavo"


def find_page():
    """The app's web document, once it holds the page's buttons."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if name_of(app) != APP_NAME:
                continue
            for node, role in walk(app):
                if role == Atspi.Role.DOCUMENT_WEB and any(
                    r in BUTTON_ROLES for _, r in walk(node)
                ):
                    return node
        time.sleep(0.2)
    print(f"no page of an app named {APP_NAME} in the accessibility tree", file=sys.stderr)
    sys.exit(1)


def tree(page):
    for node, role in walk(page):
        if role in BUTTON_ROLES:
            name = name_of(node)
            if name is not None:
                print(f"button\t{name}")
        live = attributes(node).get("live")
        if live:
            atomic = attributes(node).get("atomic", "false")
            print(f"live\t{live}\t{atomic}\t{Atspi.role_get_name(role)}\t{text_of(node)}")


def press(page, name):
    for node, role in walk(page):
        if role in BUTTON_ROLES and name_of(node) == name:
            if "Action" not in node.get_interfaces() or Atspi.Action.get_n_actions(node) == 0:
                print(f"the button {name} has no action", file=sys.stderr)
                sys.exit(1)
            Atspi.Action.do_action(node, 0)
            return
    print(f"no button named {name}", file=sys.stderr)
    sys.exit(1)


def region_of(node):
    """The live region that holds node (itself included), or None."""
    while node is not None:
        if attributes(node).get("live"):
            return node
        try:
            node = node.get_parent()
        except GLib.Error:
            return None
    return None


def watch(seconds):
    def on_event(event):
        try:
            region = region_of(event.source)
            if region is None:
                return
            live = attributes(region)
            fields = [live.get("live"), live.get("atomic", "false"), region.get_role_name(), text_of(region)]
        except GLib.Error:  # gone before it could be read
            return
        print("announce\t" + "\t".join(fields), flush=True)

    listener = Atspi.EventListener.new(on_event)
    # What screen readers take as a live region's news: text put into it, or an element
    # added to it.
    listener.register("object:text-changed:insert")
    listener.register("object:children-changed:add")
    print("watching", flush=True)
    GLib.timeout_add(int(seconds * 1000), lambda: Atspi.event_quit())
    Atspi.event_main()


def main():
    Atspi.init()
    page = find_page()
    command = sys.argv[1] if len(sys.argv) > 1 else "tree"
    if command == "tree":
        tree(page)
    elif command == "press":
        press(page, sys.argv[2])
    elif command == "watch":
        watch(float(sys.argv[2]))
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main()
