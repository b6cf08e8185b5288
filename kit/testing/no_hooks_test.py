#!/usr/bin/python3
"""Checks that a shipped program holds none of the test code: nothing that the test-only libraries
(those that no shipped program links: the test hooks, the message recorder, the test clock, the
test entries) add to a build.

- Symbols: no global symbol that a test-only library defines is defined in the program. A weak
  definition of the program that a test-only library replaces (the plain clock that the test clock
  stands in for) is the program's own and is only listed.
- Strings: the names that the test-only libraries hold and no other library of the build holds,
  in capitals or with "_" or "." in them (environment variables and their parts, request and reply
  files, source files, class names), are not among the program's read-only strings; one with "_"
  or "." (_TEST_DIR, HOLD_DIALOGS, controls.txt) not even inside a longer one.

usage: no_hooks_test.py PROGRAM --test-only LIBRARY... --release LIBRARY...
"""
import re
import struct
import subprocess
import sys

# A name as the hooks use one: an environment variable, a file, a source path, a mangled name. Not
# a folder outside the tree (/usr/include/...), which a toolkit header's assertion names as well.
NAME = re.compile(rb"^[A-Za-z0-9_.+-][A-Za-z0-9_./+-]{3,}$")
# A name in capitals (an environment variable's prefix or part): looked for as a whole string.
# Plain words (true, quit) are not names enough: a runtime linked into the program holds them too.
UPPER = re.compile(rb"^[A-Z0-9]+$")
# A name with "_" or "." in it is specific enough to be looked for inside longer strings too.
SPECIFIC = re.compile(rb"[_.]")
# What every program defines, test program or not.
ENTRY = {"main"}


def elf_strings(data):
    """The NUL-ended strings of an ELF object's read-only data sections."""
    if data[:4] != b"\x7fELF" or data[4] != 2:
        return set()
    shoff = struct.unpack_from("<Q", data, 0x28)[0]
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    sections = [struct.unpack_from("<IIQQQQ", data, shoff + i * shentsize) for i in range(shnum)]
    names_at = sections[shstrndx][4]
    found = set()
    for name, kind, _flags, _addr, offset, size in sections:
        section = data[names_at + name:data.index(b"\0", names_at + name)]
        if kind != 8 and section.startswith(b".rodata"):  # 8: no bits in the file
            found.update(s for s in data[offset:offset + size].split(b"\0") if s)
    return found


def file_strings(path):
    """The read-only strings of an ELF file, or of every object of a static library."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"!<arch>\n"):
        return elf_strings(data)
    found, pos = set(), 8
    while pos + 60 <= len(data):
        size = int(data[pos + 48:pos + 58])
        found |= elf_strings(data[pos + 60:pos + 60 + size])
        pos += 60 + size + (size & 1)
    return found


def defined_symbols(path):
    """Demangled name -> the nm types of its definitions in path."""
    out = subprocess.run(["nm", "-C", "--defined-only", path], check=True, capture_output=True, text=True).stdout
    symbols = {}
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and len(parts[1]) == 1:
            symbols.setdefault(parts[2], set()).add(parts[1])
    return symbols


def main(program, test_only, release):
    test_symbols = set()
    for library in test_only:
        test_symbols.update(name for name, kinds in defined_symbols(library).items() if kinds & set("TDBR"))
    release_strings = set()
    for library in release:
        release_strings |= file_strings(library)
    test_strings = set()
    for library in test_only:
        test_strings |= file_strings(library)
    names = sorted(s for s in test_strings - release_strings if NAME.match(s) and (UPPER.match(s) or SPECIFIC.search(s)))
    if not test_symbols or not names:
        print("the test-only libraries %s define no symbol or hold no name: nothing to compare" % " ".join(test_only))
        return 1

    program_symbols = defined_symbols(program)
    if not program_symbols:
        print("%s has no symbol table" % program)
        return 1
    test_symbols -= ENTRY
    found = sorted(s for s in test_symbols if program_symbols.get(s, set()) - set("WVw"))
    replaced = sorted(s for s in test_symbols if s in program_symbols and s not in found)

    program_strings = file_strings(program)
    joined = b"\0".join(sorted(program_strings))
    held = [n.decode() for n in names if n in program_strings or (SPECIFIC.search(n) and n in joined)]

    if found:
        print("%s defines symbols of the test-only libraries:\n  %s" % (program, "\n  ".join(found)))
    if held:
        print("%s holds names of the test-only libraries:\n  %s" % (program, "\n  ".join(held)))
    if found or held:
        return 1
    print("ok: %s defines none of the %d symbols and holds none of the %d names of %d test-only libraries"
          % (program, len(test_symbols), len(names), len(test_only)))
    if replaced:
        print("weak definitions of %s that the test builds replace: %s" % (program, ", ".join(replaced)))
    return 0


if __name__ == "__main__":
    args = sys.argv[1:]
    if len(args) < 5 or "--test-only" not in args or "--release" not in args:
        sys.exit(__doc__)
    t, r = args.index("--test-only"), args.index("--release")
    if not 0 < t < r:
        sys.exit(__doc__)
    sys.exit(main(args[0], args[t + 1:r], args[r + 1:]))
