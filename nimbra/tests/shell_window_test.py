#!/usr/bin/python3
"""Runs the image viewer's test build xnimbraUnderTest in a private Xvfb display (through the test
hooks, kit/testing/TestHooks.h) and checks its shell: the picture window's toolbar (the picture
tools, the GRIB record box and the tool-box set), the Toolbar and Tool Box switches, a picture
dropped on a picture window, the recent files on the picture windows' File menus, the map
export, read back as the chart viewer reads map files, with its clean-out, and, under a window
manager, the tool box's place and the first print preview.

usage: shell_window_test.py PROGRAM OUTPUT_DIR CASE
"""
import contextlib
import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../kit/testing"))
import window_runner as runner  # noqa: E402  (reads PROGRAM, OUTPUT and CASE from the command line)
from window_runner import PROGRAM, check, wait_for, frames, tools  # noqa: E402
import command_ids  # noqa: E402

ID = command_ids.load("nimbra/NimbraIds.h")  # the image viewer's command ids by name

PICTURE_WRITER = os.path.join(os.path.dirname(os.path.abspath(PROGRAM)), "xnimbra_test_picture")

# The picture window's toolbar: the picture tools, the GRIB record box, then the tool-box set.
PICTURE_TOOLS = [ID.wxID_OPEN, ID.ID_FILE_ARCHIVE, None, ID.ID_FILE_EXPORT_MAP, ID.ID_FILE_LAUNCH_MAP_VIEWER,
                 ID.ID_FILE_CLEAN_MAP_FILES, None, ID.ID_EDIT_UNDO, ID.wxID_COPY, ID.wxID_PRINT, None,
                 ID.ID_VIEW_TOOLBOX, None, ID.ID_VIEW_GRID, ID.ID_VIEW_LAND_OUTLINE, ID.ID_VIEW_CONTOURS,
                 ID.ID_OUTLINE_LEFT, ID.ID_OUTLINE_ROLL_LEFT, ID.ID_OUTLINE_UP, ID.ID_OUTLINE_DOWN,
                 ID.ID_OUTLINE_ROLL_RIGHT, ID.ID_OUTLINE_RIGHT, None, ID.ID_CHANNEL_GRIB_OVERLAY, ID.ID_GRIB_PRIOR,
                 ID.ID_GRIB_COMBO, ID.ID_GRIB_NEXT, None, ID.wxID_ABOUT,
                 ID.ID_VIEW_PIXEL_ZOOM, ID.ID_CHANNEL_SWAP, ID.ID_CHANNEL_TEMPERATURE, ID.ID_CHANNEL_HISTEQ,
                 ID.ID_CHANNEL_BLEND, ID.ID_IMAGE_UNDO_ALL, ID.ID_IMAGE_3D, ID.ID_IMAGE_ZOOM_IN,
                 ID.ID_IMAGE_ZOOM_OUT, ID.ID_CHANNEL_SET_REFERENCE, ID.ID_CHANNEL_GRAPH, ID.ID_HAPPY_FACE]
RECORD_BYTES = 11


def write_picture(folder, name, rows):
    return subprocess.run([PICTURE_WRITER, folder, name, str(rows)], capture_output=True, text=True,
                          check=True).stdout.strip()


def tool_ids(lines):
    ids = []
    for line in tools(lines):
        ids.append(None if line.endswith("separator") else int(line.split("id=")[1].split()[0]))
    return ids


def frame_of(tree, cls):
    return [f for f in frames(tree) if "class=%s" % cls in f[0]]


def picture_drawn(x):
    wait_for(lambda: runner.colour_count(runner.grab_pixels(x.display), (0, 255, 0)) > 200, 30, "the picture drawn")


def close_preview(c):
    c.request("close", "Nimbra Print Preview", "closing the preview")
    wait_for(lambda: not frame_of(c.dump(), "wxPreviewFrame"), 20, "the preview to close")


class Nimbra(runner.Program):
    def __init__(self, display, folder, args, settings=None):
        runtime = tempfile.mkdtemp(prefix="xnimbra-runtime-")
        os.chmod(runtime, 0o700)
        runner.stand_in(folder)  # no tracker
        super().__init__(display, PROGRAM, "NIMBRA", "XNIMBRA", settings=dict({"WD": folder}, **(settings or {})),
                         env={"XDG_RUNTIME_DIR": runtime, "PATH": "/usr/bin:/bin"}, args=args)


@contextlib.contextmanager
def viewer_under_window_manager(x, rows):
    """The viewer started on a picture of that many rows, with a window manager on the display;
    yields it and its data folder, and cleans up after the block."""
    with runner.WindowManager(x.display):
        folder = tempfile.mkdtemp(prefix="xnimbra-data-") + "/"
        picture = write_picture(folder, "pass.dib", rows)
        c = Nimbra(x.display, folder, [picture])
        try:
            yield c, folder
        finally:
            c.cleanup()


def toolbar_shown(lines):
    """1 or 0 as the window's toolbar is shown, None without a toolbar."""
    bars = [l for l in lines if l.startswith("toolbar count=")]
    return int(bars[0].split("shown=")[1]) if bars else None


def recent_entries(lines):
    """The recent files at the end of a window's File menu, in order."""
    return [l.split("label=")[1].split(" help=")[0] for l in lines
            if l.startswith("  item id=") and ID.wxID_FILE1 <= int(l.split("id=")[1].split()[0]) <= ID.wxID_FILE9]


def case_toolbars(x):
    """The picture window carries the picture toolbar and the tool-box set; the Toolbar command
    hides and shows it (the hidden main frame gets none), the Tool Box command (the tool) shows and
    hides the tool box; a picture dropped on the picture window opens in a window of its own."""
    folder = tempfile.mkdtemp(prefix="xnimbra-data-") + "/"
    first = write_picture(folder, "first.dib", 601)
    second = write_picture(folder, "second.dib", 601)
    c = Nimbra(x.display, folder, [first])
    try:
        tree = c.windows()
        pictures = frame_of(tree, "MyChildFrame")
        check(len(pictures) == 1, "one picture window")
        if pictures:
            lines = pictures[0][1]
            check(tool_ids(lines) == PICTURE_TOOLS, "picture window tools: %s" % tool_ids(lines))
            check(any("id=%d control=wxComboBox" % ID.ID_GRIB_COMBO in l for l in lines), "the GRIB record box")
            check(any("id=%d kind=normal short=Move Land Right" % ID.ID_OUTLINE_RIGHT in l for l in lines),
                  "Move Land Right")
            check("statusbar fields=11" in lines, "eleven status fields")
            check(toolbar_shown(lines) == 1, "the picture toolbar shown")
        main = frame_of(tree, "xnimbraFrame")
        check(main and not tools(main[0][1]), "the main frame starts without a toolbar")

        for shown in (0, 1):
            c.request("menu", str(ID.ID_VIEW_TOOLBAR), "View > Toolbar")
            tree = c.dump()
            pictures = frame_of(tree, "MyChildFrame")
            check(pictures and toolbar_shown(pictures[0][1]) == shown,
                  "the picture window's toolbar shown=%d: %s" % (shown, pictures[0][1][:1] if pictures else None))
            main = frame_of(tree, "xnimbraFrame")
            check(main and not tools(main[0][1]), "the main frame gets no toolbar")

        boxes = [f for f in frames(tree) if "title=ToolBox " in f[0]]
        check(len(boxes) == 1 and "shown=0" in boxes[0][0], "the tool box hidden: %s" % [f[0] for f in boxes])
        for shown in (1, 0):
            c.request("tool", str(ID.ID_VIEW_TOOLBOX), "the Tool Box tool")
            boxes = [f for f in frames(c.dump()) if "title=ToolBox " in f[0]]
            check(len(boxes) == 1 and "shown=%d" % shown in boxes[0][0],
                  "the tool box shown=%d: %s" % (shown, [f[0] for f in boxes]))

        c.request("drop", second + "\n", "the drop")
        check(c.lines("drop.done") == ["dropped"], "the picture window takes dropped files: %s" % c.lines("drop.done"))
        wait_for(lambda: len(frame_of(c.dump(), "MyChildFrame")) == 2, 20, "the dropped picture's window")
        titles = [f[0] for f in frame_of(c.dump(), "MyChildFrame")]
        check(any("title=%s" % second in t for t in titles), "the dropped picture shown: %s" % titles)
        c.screenshot(x.display, "xnimbra_shell_toolbars.png")
        check(c.lines("messages.txt") == [], "no message: %s" % c.lines("messages.txt"))
        c.quit()
    finally:
        c.cleanup()


def case_recent(x):
    """The recent files of the last run and the picture opened are on the picture window's File
    menu, newest first; an entry chosen there opens its picture in a window of its own, and a
    picture opened later is listed at once in every picture window."""
    folder = tempfile.mkdtemp(prefix="xnimbra-data-") + "/"
    first = write_picture(folder, "first.dib", 601)
    older = write_picture(folder, "older.dib", 601)
    later = write_picture(folder, "later.dib", 601)
    c = Nimbra(x.display, folder, [first], settings={"mru1": older})
    try:
        pictures = frame_of(c.windows(), "MyChildFrame")
        entries = recent_entries(pictures[0][1]) if pictures else None
        # Files of one folder are listed by their names.
        check(entries == ["&1 first.dib", "&2 older.dib"], "the File menu's recent files: %s" % entries)
        c.request("menu", str(ID.wxID_FILE2), "File > older.dib")
        wait_for(lambda: len(frame_of(c.dump(), "MyChildFrame")) == 2, 20, "the recent picture's window")
        titles = [f[0] for f in frame_of(c.dump(), "MyChildFrame")]
        check(any("title=%s shown=1" % older in t for t in titles), "older.dib shown: %s" % titles)

        c.request("drop", later + "\n", "the drop")
        wait_for(lambda: len(frame_of(c.dump(), "MyChildFrame")) == 3, 20, "the dropped picture's window")
        for header, lines in frame_of(c.dump(), "MyChildFrame"):
            entries = recent_entries(lines)
            check(entries == ["&1 later.dib", "&2 older.dib", "&3 first.dib"],
                  "%s lists the recent files: %s" % (header, entries))
        check(c.lines("messages.txt") == [], "no message: %s" % c.lines("messages.txt"))
        c.quit()
        stored = c.settings()
        check([stored.get("mru%d" % i) for i in (1, 2, 3)] == [later, older, first],
              "the list kept for the next run: %s" % stored)
    finally:
        c.cleanup()


def case_export(x):
    """Export to Map File writes 100.ZMP and then 101.ZMP into the chart viewer's data folder (here
    the data folder): (rows - 20) x 780 records of 11 bytes, the test pass being turned; Clean Out
    removes them and says so, and says when there is nothing to remove."""
    folder = tempfile.mkdtemp(prefix="xnimbra-data-") + "/"
    rows = 601
    picture = write_picture(folder, "pass.dib", rows)
    c = Nimbra(x.display, folder, [picture])
    try:
        c.windows()
        c.command(ID.ID_FILE_EXPORT_MAP)
        c.command(ID.ID_FILE_EXPORT_MAP)
        names = sorted(n for n in os.listdir(folder) if n.endswith(".ZMP"))
        check(names == ["100.ZMP", "101.ZMP"], "two map files: %s" % names)
        path = os.path.join(folder, "100.ZMP")
        size = os.path.getsize(path) if os.path.exists(path) else 0
        # The test pass runs north, so the picture is turned: 780 points a row.
        check(size == (rows - 20) * 780 * RECORD_BYTES, "whole records of the left channel: %d bytes" % size)
        with open(path, "rb") as f:
            data = f.read()
        # The chart viewer's record: two little-endian floats and three colour bytes.
        lats = [struct.unpack_from("<f", data, i)[0] for i in range(0, len(data), RECORD_BYTES)]
        lons = [struct.unpack_from("<f", data, i + 4)[0] for i in range(0, len(data), RECORD_BYTES)]
        check(all(-90 <= v <= 90 for v in lats) and all(-180 <= v <= 180 for v in lons),
              "positions on the globe")
        check(max(lats) - min(lats) > 1 and max(lons) - min(lons) > 1, "the picture covers an area")
        saved = ["Message|Map file saved as " + os.path.join(folder, n) for n in ("100.ZMP", "101.ZMP")]
        check(c.lines("messages.txt") == saved, "each export says where its file went: %s" % c.lines("messages.txt"))
        c.command(ID.ID_FILE_CLEAN_MAP_FILES)
        check(not [n for n in os.listdir(folder) if n.endswith(".ZMP")], "the map files removed")
        c.command(ID.ID_FILE_CLEAN_MAP_FILES)
        check(c.lines("messages.txt") == saved + ["Message|All Old Files Removed", "Message|No Files to Delete"],
              "clean-out messages: %s" % c.lines("messages.txt"))
        c.quit()
    finally:
        c.cleanup()


def printed_page_complete(path):
    try:
        with open(path) as f:
            return f.read().rstrip().endswith("</svg>")
    except OSError:
        return False


def case_print(x):
    """Print from the File menu opens the toolkit's print dialog; cancelled, nothing is printed and
    the viewer says so. Print from the toolbar prints the picture through the dialog's "Print to
    File": the page holds the picture with its colours. Print Setup opens the dialog too, and Print
    Preview opens the preview window, which closes again."""
    folder = tempfile.mkdtemp(prefix="xnimbra-data-") + "/"
    picture = write_picture(folder, "pass.dib", 601)
    page = os.path.join(folder, "page.svg")
    c = Nimbra(x.display, folder, [picture])
    try:
        c.windows()
        c.request("print-dialog", "cancel", "the print dialog's answer")
        c.toolkit_window_opens(runner.PRINT_DIALOG_LINES)  # the toolkit's, not ours
        c.request("menu", str(ID.wxID_PRINT), "Print from the menu", seconds=60)
        check(c.lines("dialogs.txt") == ["print dialog|cancel"], "the print dialog: %s" % c.lines("dialogs.txt"))
        check(c.lines("messages.txt") == ["Printing|You canceled printing"],
              "a cancelled print: %s" % c.lines("messages.txt"))

        c.request("print-dialog", "file " + page, "the print dialog's answer")
        c.toolkit_window_opens(runner.PRINT_DIALOG_LINES)
        c.request("tool", str(ID.wxID_PRINT), "Print from the toolbar", seconds=60)
        wait_for(lambda: "print dialog|file=" + page in c.lines("dialogs.txt"), 30, "the dialog printing to a file")
        if wait_for(lambda: printed_page_complete(page), 60, "the printed page"):
            pictures = runner.printed_pictures(page)
            check(len(pictures) == 1, "one picture on the page: %d" % len(pictures))
            if pictures:
                width, height, rgb = pictures[0]
                colours = set(zip(rgb[0::3], rgb[1::3], rgb[2::3]))
                check(width >= 600 and height >= 300, "the picture at its size: %dx%d" % (width, height))
                check(len(colours) > 50, "the picture's shades: %d colours" % len(colours))
        check(c.lines("messages.txt") == ["Printing|You canceled printing"],
              "no message on a print: %s" % c.lines("messages.txt"))

        c.request("print-dialog", "cancel", "the print dialog's answer")
        c.toolkit_window_opens(runner.PRINT_DIALOG_LINES)
        c.request("menu", str(ID.wxID_PRINT_SETUP), "Print Setup from the menu", seconds=60)
        check(c.lines("dialogs.txt")[-1:] == ["print dialog|cancel"], "the print setup dialog")

        c.toolkit_window_opens(runner.PREVIEW_WINDOW_LINES)  # the toolkit's, not ours
        c.request("menu", str(ID.wxID_PREVIEW), "Print Preview from the menu")
        wait_for(lambda: frame_of(c.dump(), "wxPreviewFrame"), 20, "the print preview")
        preview = frame_of(c.dump(), "wxPreviewFrame")
        check(preview and "title=Nimbra Print Preview" in preview[0][0], "the preview's title")
        c.screenshot(x.display, "xnimbra_print_preview.png")
        close_preview(c)
        c.quit()
    finally:
        c.cleanup()


def screen_rect(lines, name):
    """(x, y, width, height) of the "name screen=X,Y size=W,H" line of a frame's dump, or None."""
    for line in lines:
        if line.startswith(name + " screen="):
            at, size = line.split("screen=")[1].split(" size=")
            return tuple(int(v) for v in at.split(",")) + tuple(int(v) for v in size.split()[0].split(","))
    return None


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def steady_outer_rect(display, window, ready, what):
    """A window's frame as the X server reports it, once ready(rect) holds for six readings in a
    row that agree (the window manager and the program's answers to it done)."""
    readings = []

    def steady():
        rect = runner.outer_rect(display, window)
        readings[:] = (readings + [rect])[-6:]
        return len(readings) == 6 and readings.count(rect) == 6 and rect is not None and ready(rect)
    wait_for(steady, 20, what)
    return readings[-1] if readings else None


def case_toolbox_placed(x):
    """Under a window manager, View > Tool Box on a picture opens the tool box, which stays on top,
    clear of the picture window's menu bar and toolbar (the manager put it in the screen's corner,
    over the menus), and its first showing writes no toolkit warning; shown again after a hide, it
    comes back clear of them."""
    with viewer_under_window_manager(x, 1201) as (c, _):
        c.windows()
        picture_drawn(x)
        pictures = frame_of(c.dump(), "MyChildFrame")
        window = screen_rect(pictures[0][1], "window") if pictures else None
        canvas = screen_rect(pictures[0][1], "canvas") if pictures else None
        # The menu bar and the toolbar: from the window's top down to its picture.
        bars = (window[0], window[1], window[2], canvas[1] - window[1]) if window and canvas else None
        check(bars is not None and bars[3] > 40, "the picture window's bars: %s" % (bars,))
        for showing in (1, 2):
            c.request("menu", str(ID.ID_VIEW_TOOLBOX), "View > Tool Box")
            wait_for(lambda: runner.top_windows(x.display, "^ToolBox$"), 20, "the tool box %d" % showing)
            shown = runner.top_windows(x.display, "^ToolBox$")
            if shown and bars:
                rect = steady_outer_rect(x.display, shown[0], lambda r: not overlap(r, bars),
                                         "the tool box clear of the bars, showing %d" % showing)
                check(rect is not None and not overlap(rect, bars),
                      "showing %d: the tool box at %s over the picture window's bars at %s" % (showing, rect, bars))
            if showing == 1:
                warnings = [l for l in c.errors().splitlines() if runner.TOOLKIT_WARNING.search(l)]
                check(warnings == [], "the tool box's first showing: %s" % warnings)
                c.screenshot(x.display, "xnimbra_toolbox_placed.png")
                c.request("menu", str(ID.ID_VIEW_TOOLBOX), "View > Tool Box, to hide it")
                wait_for(lambda: not runner.top_windows(x.display, "^ToolBox$"), 20, "the tool box hidden")
        c.quit()


def case_preview_first(x):
    """Under a window manager, the session's first print preview of a picture renders its page and
    names it in its status bar without a drawing error on standard error (the page number was
    written while the preview still waited, laid out a few pixels wide, for the manager to tell it
    its borders)."""
    with viewer_under_window_manager(x, 1201) as (c, _):
        c.windows()
        picture_drawn(x)
        c.toolkit_window_opens(runner.PREVIEW_WINDOW_LINES)  # the toolkit's, not ours
        c.request("menu", str(ID.wxID_PREVIEW), "Print Preview from the menu")
        wait_for(lambda: any("status 0 Page 1 of 1" in f[1] for f in frame_of(c.dump(), "wxPreviewFrame")), 30,
                 "the preview's page rendered")
        c.screenshot(x.display, "xnimbra_preview_first.png")
        close_preview(c)
        c.quit()


def case_help(x):
    """The help book is seeded into the data folder; every menu command has a page that names it;
    Help > Index opens the book in the help window, on a desktop with a window manager; the exit
    check lets no toolkit line of the help window pass."""
    with viewer_under_window_manager(x, 601) as (c, folder):
        tree = c.windows()
        book = os.path.join(folder, "xnimbra.htb")
        check(os.path.isfile(book), "the help book in the data folder")
        pictures = frame_of(tree, "MyChildFrame")
        if os.path.isfile(book) and pictures:
            missing = runner.commands_without_page(pictures[0][1], runner.help_pages(book))
            check(missing == [], "menu commands no help page names: %s" % missing)
        runner.open_help(c, ID.wxID_HELP_CONTENTS, "Nimbra Image Viewer")
        c.screenshot(x.display, "xnimbra_help.png")
        c.quit()


if __name__ == "__main__":
    runner.run({"toolbars": case_toolbars, "recent": case_recent, "export": case_export, "print": case_print,
                "help": case_help, "toolbox_placed": case_toolbox_placed, "preview_first": case_preview_first})
