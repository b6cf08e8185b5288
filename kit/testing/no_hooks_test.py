#!/usr/bin/python3
"""Checks that a shipped program holds none of the test hooks' names (environment variables,
request files, source files and functions): the hooks belong to the test builds only.

usage: no_hooks_test.py PROGRAM NAME...
"""
import sys


def main(program, names):
    with open(program, "rb") as f:
        data = f.read()
    found = [n for n in names if n.encode() in data]
    if found:
        print("%s holds test hook names: %s" % (program, ", ".join(found)))
        return 1
    print("ok: none of %d names in %s" % (len(names), program))
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2:]))
