#!/usr/bin/python3
"""Checks that a shipped program holds none of the test hooks' names (environment variables,
request files, source files and functions), which its test build does hold: the hooks belong to
the test build only, and a name the test build lacks is a stale entry of the list.

usage: no_hooks_test.py SHIPPED_PROGRAM TEST_BUILD NAME...
"""
import sys


def contents(path):
    with open(path, "rb") as f:
        return f.read()


def main(shipped, test_build, names):
    shipped_data, test_data = contents(shipped), contents(test_build)
    stale = [n for n in names if n.encode() not in test_data]
    found = [n for n in names if n.encode() in shipped_data]
    if stale:
        print("%s lacks these names, so they say nothing about hooks: %s" % (test_build, ", ".join(stale)))
    if found:
        print("%s holds test hook names: %s" % (shipped, ", ".join(found)))
    if stale or found:
        return 1
    print("ok: none of %d hook names in %s" % (len(names), shipped))
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
