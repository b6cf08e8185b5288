#!/usr/bin/python3
"""A device on a pseudo-terminal for the serial expect and scan tests. It makes a pty, links
LINK to its device name and watches the baud rate the other side sets (the master sees the
slave's settings):

    pty_responder.py LINK BAUD answer TEXT   answers every command line (ending in CR) with
                                             TEXT CR LF at BAUD, and with line noise at any
                                             other rate, as a device at a wrong rate seems to;
                                             TEXT "A|B|C" answers A, then B, then C from then on
    pty_responder.py LINK BAUD emit TEXT     sends TEXT CR LF every 100 ms while set to BAUD
"""
import os
import select
import sys
import termios
import tty

link, baud, mode, text = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
wanted = getattr(termios, "B%d" % baud)
master, slave = os.openpty()
tty.setraw(slave)
tmp = link + ".tmp"
os.symlink(os.ttyname(slave), tmp)
os.rename(tmp, link)
pending = b""
answers = text.split("|")
while True:
    ready, _, _ = select.select([master], [], [], 0.1)
    right_rate = termios.tcgetattr(master)[5] == wanted
    if mode == "emit":
        if right_rate:
            os.write(master, text.encode("latin-1") + b"\r\n")
        if ready:
            os.read(master, 1024)
        continue
    if not ready:
        continue
    pending += os.read(master, 1024)
    while b"\r" in pending:
        _, pending = pending.split(b"\r", 1)
        if termios.tcgetattr(master)[5] == wanted:
            answer = answers.pop(0) if len(answers) > 1 else answers[0]
            os.write(master, answer.encode("latin-1") + b"\r\n")
        else:
            os.write(master, b"\xf8\x80\x1e\xfe")
