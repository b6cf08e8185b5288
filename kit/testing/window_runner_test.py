#!/usr/bin/python3
"""Checks the window runner itself, on programs simple enough to need no display.

usage: window_runner_test.py PROGRAM OUTPUT_DIR CASE  (PROGRAM is not used: the cases run /bin/sh)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_runner as runner  # noqa: E402
from window_runner import check  # noqa: E402

LINES = 5000


def case_standard_error_read_while_written(x):
    """A program writing to its standard error while the test reads it keeps every line: reading
    takes nothing from, and writes over nothing of, what the program writes."""
    script = 'i=0; while [ $i -lt %d ]; do echo "line $i" >&2; i=$((i+1)); done' % LINES
    p = runner.Program(x.display, "/bin/sh", "RUNNERTEST", "RUNNERTEST", args=["-c", script])
    try:
        reads = 0
        while p.proc.poll() is None:
            p.errors()
            reads += 1
        lines = p.errors().splitlines()
        check(lines == ["line %d" % i for i in range(LINES)],
              "all %d lines in order after %d reads: %d lines, %d lost" %
              (LINES, reads, len(lines), LINES - len(set(lines) & {"line %d" % i for i in range(LINES)})))
    finally:
        p.cleanup()


if __name__ == "__main__":
    runner.run({"standard_error_read_while_written": case_standard_error_read_while_written})
