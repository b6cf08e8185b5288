"""The programs' command and window ids by name, read from their ids headers when a test starts,
with the toolkit's standard ids (wxID_OPEN, wxID_OK, ...) from its wx/defs.h, so that a window test
names an id as the code does and follows the header when a number changes.

    ID = command_ids.load("zephrin/ZephrinIds.h")
    z.command(ID.ID_OPENGRIB, ID.wxID_ABOUT)

A name the headers do not hold is an AttributeError, so a misspelt id fails the test at once.
"""
import glob
import os
import re
import subprocess

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../.."))


class Ids:
    def __init__(self, values):
        self._values = dict(values)

    def __getattr__(self, name):
        try:
            return self._values[name]
        except KeyError:
            raise AttributeError("no id named %s in the headers read" % name) from None


def enum_values(text):
    """name -> value of the enumerators in text. An enumerator without a value follows the one
    before; a value is a number or an enumerator named before. A name given two different values
    (two branches of a preprocessor test) is left out, as is anything that follows an
    expression this reader does not evaluate."""
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    text = re.sub(r"^\s*#[^\n]*", " ", text, flags=re.M)
    values, ambiguous = {}, set()
    for body in re.findall(r"\benum\b[^{;]*\{(.*?)\}", text, flags=re.S):
        last = None
        for entry in body.split(","):
            entry = entry.strip()
            if not entry:
                continue
            name, _, expr = (part.strip() for part in entry.partition("="))
            if not re.fullmatch(r"[A-Za-z_]\w*", name):
                last = None
                continue
            if expr:
                if re.fullmatch(r"-?\d+", expr):
                    value = int(expr)
                else:
                    value = values.get(expr)
            else:
                value = None if last is None else last + 1
            last = value
            if value is None:
                continue
            if name in values and values[name] != value:
                ambiguous.add(name)
            values[name] = value
    for name in ambiguous:
        del values[name]
    return values


def toolkit_defs():
    """The path of the toolkit's wx/defs.h, from wx-config's include folders."""
    try:
        flags = subprocess.run(["wx-config", "--cxxflags"], capture_output=True, text=True, check=True).stdout
        folders = [f[2:] for f in flags.split() if f.startswith("-I")]
    except (OSError, subprocess.CalledProcessError):
        folders = []
    for path in [os.path.join(f, "wx", "defs.h") for f in folders] + sorted(glob.glob("/usr/include/wx-3.*/wx/defs.h")):
        if os.path.exists(path):
            return path
    raise FileNotFoundError("the toolkit's wx/defs.h (wx-config --cxxflags)")


def load(*headers):
    """The ids of the headers (paths from the top of the source tree) and the toolkit's wxID_ ids."""
    with open(toolkit_defs()) as f:
        values = {k: v for k, v in enum_values(f.read()).items() if k.startswith("wxID_")}
    for header in headers:
        with open(os.path.join(TOP, header)) as f:
            for name, value in enum_values(f.read()).items():
                if values.get(name, value) != value:
                    raise ValueError("%s: %s is %d here, %d elsewhere" % (header, name, value, values[name]))
                values[name] = value
    return Ids(values)
