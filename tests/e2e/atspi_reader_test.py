#!/usr/bin/python3
"""The accessibility reader's walk over a tree whose nodes may vanish while it is read, as
the page's do when the number's live region swaps its child: a node gone before it is read
is left out with what it held, and any other error of the bus still ends the reader."""
import contextlib
import importlib.util
import io
import os
import unittest

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

found = importlib.util.spec_from_file_location(
    "atspi_reader", os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_reader.py")
)
reader = importlib.util.module_from_spec(found)
found.loader.exec_module(reader)

GONE = "GDBus.Error:org.freedesktop.DBus.Error.UnknownObject: Object does not exist at path /x"
BROKEN = "GDBus.Error:org.freedesktop.DBus.Error.NoReply: Did not receive a reply"


def error(message):
    return GLib.Error.new_literal(GLib.quark_from_string("g-dbus-error-quark"), message, 0)


class Node:
    """A node of a fake tree; `fails` names the one call that raises `failure`."""

    def __init__(self, role, name="", children=(), live=None, fails=None, failure=GONE):
        self.role, self.name, self.kids, self.live = role, name, list(children), live
        self.fails, self.failure = fails, failure

    def _call(self, what, value):
        if self.fails == what:
            raise error(self.failure)
        return value

    def get_role(self):
        return self._call("role", self.role)

    def get_name(self):
        return self._call("name", self.name)

    def get_child_count(self):
        return len(self.kids)

    def get_child_at_index(self, i):
        return self.kids[i]

    def get_attributes(self):
        return {"live": self.live, "atomic": "true"} if self.live else {}

    def get_interfaces(self):
        return []


def button(name, **kwargs):
    return Node(Atspi.Role.PUSH_BUTTON, name, **kwargs)


class WalkTest(unittest.TestCase):
    def test_a_vanished_node_is_left_out_with_its_subtree(self):
        cases = [
            ("nothing gone", None, ["Minimize", "Maximize", "Close"]),
            ("a button gone", "Maximize", ["Minimize", "Close"]),
            ("a section gone, holding a button", "section", ["Minimize"]),
        ]
        for what, gone, expected in cases:
            with self.subTest(what):
                section = Node(
                    Atspi.Role.SECTION,
                    children=[button("Maximize", fails="role" if gone == "Maximize" else None),
                              button("Close")],
                    fails="role" if gone == "section" else None,
                )
                page = Node(Atspi.Role.DOCUMENT_WEB, children=[button("Minimize"), section])
                names = [n.name for n, role in reader.walk(page) if role in reader.BUTTON_ROLES]
                self.assertEqual(names, expected)

    def test_the_tree_leaves_out_a_button_whose_name_vanished(self):
        region = Node(Atspi.Role.SECTION, live="polite")
        page = Node(
            Atspi.Role.DOCUMENT_WEB,
            children=[button("Minimize", fails="name"), button("Close"), region],
        )
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            reader.tree(page)
        self.assertEqual(out.getvalue(), "button\tClose\nlive\tpolite\ttrue\tsection\t\n")

    def test_another_error_of_the_bus_is_not_taken_for_a_vanished_node(self):
        for call in ("role", "name"):
            with self.subTest(call):
                page = Node(Atspi.Role.DOCUMENT_WEB, children=[button("Close", fails=call,
                                                                      failure=BROKEN)])
                with self.assertRaises(GLib.Error), contextlib.redirect_stdout(io.StringIO()):
                    reader.tree(page)


if __name__ == "__main__":
    unittest.main()
