#!/usr/bin/python3
"""A TCP feeder for the navigation tests: listens on 127.0.0.1 at a free port, writes the port
number to PORTFILE, and sends the bytes of DATAFILE to every client, then closes that connection.
With SENTFILE, creates it once the bytes of a client are sent and the client's side has taken
them all in (nothing left unacknowledged), so that they wait there to be read.

    /usr/bin/python3 tcp_feeder.py PORTFILE DATAFILE [SENTFILE]
"""
import fcntl
import os
import socket
import struct
import sys
import termios
import time

portfile, datafile = sys.argv[1], sys.argv[2]
sentfile = sys.argv[3] if len(sys.argv) > 3 else None
with open(datafile, "rb") as f:
    data = f.read()
server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", 0))
server.listen(4)
tmp = portfile + ".tmp"
with open(tmp, "w") as f:
    f.write(str(server.getsockname()[1]))
os.rename(tmp, portfile)
while True:
    client, _ = server.accept()
    try:
        client.sendall(data)
        # Bytes not yet acknowledged by the client's side (SIOCOUTQ), waited for up to 10 s.
        end = time.time() + 10
        while time.time() < end:
            queued = struct.unpack("i", fcntl.ioctl(client.fileno(), termios.TIOCOUTQ, b"\0\0\0\0"))[0]
            if queued == 0:
                break
            time.sleep(0.01)
    except OSError:
        pass
    if sentfile:
        open(sentfile, "w").close()
    client.close()
