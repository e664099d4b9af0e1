#!/usr/bin/python3
# A window of another program that offers a link to drag (a GTK drag source, as a browser's
# address bar is one): "<x> <y>" of its middle is printed once it is shown, "ended" once a
# drag from it has ended, whatever the place it was dropped on made of it.
# Usage: drag_source.py <link>
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

link = sys.argv[1]
window = Gtk.Window(title="drag source")
window.move(0, 0)
window.set_default_size(120, 120)
label = Gtk.EventBox()
label.add(Gtk.Label(label="link"))
window.add(label)
label.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY | Gdk.DragAction.LINK)
label.drag_source_add_uri_targets()
label.drag_source_add_text_targets()


def data_get(widget, context, data, info, time):
    data.set_uris([link])
    data.set_text(link, -1)


def ended(widget, context):
    print("ended", flush=True)


def shown(widget, event):
    x, y = widget.get_window().get_origin()[1:]
    print(f"{x + 60} {y + 60}", flush=True)
    widget.disconnect(shown_id)


label.connect("drag-data-get", data_get)
label.connect("drag-end", ended)
shown_id = window.connect("map-event", shown)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
