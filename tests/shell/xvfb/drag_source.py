"""A small GTK 3 window that other tests use as a real X client.

Run with Debian's /usr/bin/python3 (it has the GTK bindings):

  drag_source.py cover
      A plain window titled "tidra-cover" that takes the focus: something
      for the app's window to be raised above.
  drag_source.py text TEXT | link URL | file PATH | uri URI
      A window titled "tidra-drag-source" filled by one button that is a drag
      source offering TEXT as text, URL as a link (text/uri-list and text),
      the file at PATH, or URI as it is (both text/uri-list only, as file
      managers offer files). xdotool presses on it and moves to the drop
      point: a drag the X server and the window manager see, the same as a
      user's.
Prints "ready" once the window is mapped, "drag-begin" when a drag starts,
"drag-status ACTION" when the action the target answers the drag with changes
(ACTION is "none" while it refuses a drop there), and "drag-end dropped" or
"drag-end not-dropped" when it ends (whether a target took the drop and
reported success).
"""

import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import GLib, Gdk, Gtk  # noqa: E402

TARGET_TEXT, TARGET_URIS = 1, 2


def announce(*_):
    print("ready", flush=True)
    return False


def cover_window() -> Gtk.Window:
    window = Gtk.Window(title="tidra-cover")
    window.set_default_size(900, 900)
    window.set_position(Gtk.WindowPosition.CENTER)
    return window


def drag_source_window(kind: str, value: str) -> Gtk.Window:
    window = Gtk.Window(title="tidra-drag-source")
    window.set_default_size(160, 120)
    window.move(0, 0)
    button = Gtk.Button(label="drag me")
    targets = Gtk.TargetList.new([])
    if kind in ("text", "link"):
        targets.add_text_targets(TARGET_TEXT)
    if kind in ("link", "file", "uri"):
        targets.add_uri_targets(TARGET_URIS)
    button.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, None, Gdk.DragAction.COPY)
    button.drag_source_set_target_list(targets)
    uri = GLib.filename_to_uri(value) if kind == "file" else value

    def on_drag_data_get(_widget, _context, data, info, _time):
        if info == TARGET_URIS:
            data.set_uris([uri])
        else:
            data.set_text(value, -1)

    button.connect("drag-data-get", on_drag_data_get)
    def on_drag_begin(_widget, context):
        print("drag-begin", flush=True)
        # GTK takes the target's answers (XdndStatus) into the context's
        # selected action without an event or signal of its own: it is read
        # every 20 ms and printed when it changes.
        last = []

        def report_status():
            action = context.get_selected_action()
            status = action.first_value_nick if action else "none"
            if last != [status]:
                last[:] = [status]
                print("drag-status " + status, flush=True)
            return GLib.SOURCE_CONTINUE

        GLib.timeout_add(20, report_status)

    button.connect("drag-begin", on_drag_begin)
    # A drag no target took ends in "drag-failed" first; GDK then still
    # counts the drop as succeeded.
    failed = []
    button.connect("drag-failed", lambda *_: failed.append(True) and False)
    button.connect("drag-end", lambda _widget, context: print(
        "drag-end " + ("dropped" if not failed and Gdk.drag_drop_succeeded(context) else "not-dropped"),
        flush=True))
    window.add(button)
    return window


def main() -> int:
    kind = sys.argv[1]
    window = cover_window() if kind == "cover" else drag_source_window(kind, sys.argv[2])
    window.connect("destroy", Gtk.main_quit)
    window.connect("map-event", lambda *_: GLib.idle_add(announce))
    window.show_all()
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
