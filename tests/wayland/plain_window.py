# A plain toolkit window, red, big enough to cover Kāvo's, that says on standard output when it
# gains and loses the keyboard focus ("focus-in", "focus-out").
import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

window = Gtk.Window(title="plain")
window.set_default_size(1200, 760)
style = Gtk.CssProvider()
style.load_from_data(b"window { background: #ff0000; }")
Gtk.StyleContext.add_provider_for_screen(
    Gdk.Screen.get_default(), style, Gtk.STYLE_PROVIDER_PRIORITY_APPLICATION
)
window.connect("destroy", Gtk.main_quit)
window.connect("focus-in-event", lambda *_: print("focus-in", flush=True))
window.connect("focus-out-event", lambda *_: print("focus-out", flush=True))
window.show_all()
Gtk.main()
