#!/usr/bin/python3
"""FTP server for the upload tests: pyftpdlib on 127.0.0.1 at a free port.

Usage: ftp_server.py PORTFILE HOME USER PASSWORD [--read-only] [--pasv-address A.B.C.D]
Writes the port it listens on into PORTFILE (renamed into place once listening), then serves
HOME to the one user until it is ended. The name of every file received whole is added as a line
to PORTFILE.received, so that a test waits on an upload's end rather than on a file's first bytes.
"""
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    portfile, home, user, password = sys.argv[1:5]
    options = sys.argv[5:]
    logging.basicConfig(level=logging.WARNING)
    authorizer = DummyAuthorizer()
    perm = "elr" if "--read-only" in options else "elradfmw"
    authorizer.add_user(user, password, home, perm=perm)
    received = portfile + ".received"

    class Handler(FTPHandler):
        def on_file_received(self, file):
            with open(received, "a") as f:
                f.write(os.path.basename(file) + "\n")

    handler = Handler
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0.1  # keeps the refused-login test quick
    if "--pasv-address" in options:
        # Names another machine in its PASV replies, as a hostile server could.
        handler.masquerade_address = options[options.index("--pasv-address") + 1]
    server = FTPServer(("127.0.0.1", 0), handler)
    port = server.socket.getsockname()[1]
    with open(portfile + ".tmp", "w") as f:
        f.write("%d\n" % port)
    os.rename(portfile + ".tmp", portfile)
    server.serve_forever()


if __name__ == "__main__":
    main()
