#!/usr/bin/python3
"""A scripted HTTP(S) server on 127.0.0.1 for the HTTP client's tests. Writes its port to
PORTFILE once listening, then answers every request the way MODE says:

  ok         200 with the body file and its length
  nolength   200 with the body and no length; the connection end ends the body
  short      200 announcing 500 bytes more than it sends, then closes
  absurd     200 announcing 99999999999999 bytes
  huge       200 without a length, streaming 2 MB
  trickle    200 with the body's length, then the body one byte a second
  notfound   404
  silent     reads the request and never answers
  garbage    answers with text that is not HTTP
  redirectN  N redirects (302, relative) before the body; N is 1 to 9
  moved      301 to the absolute URL given with --target

  http_peer.py MODE PORTFILE BODYFILE [--tls CERT KEY] [--target URL]
"""
import socket
import select
import ssl
import sys
import threading


def pause(seconds):
    """Waits as time.sleep does. Under faketime (CI runs the tests once more under it) Python's
    sleep fails: it waits for an instant of the monotonic clock, which faketime converts wrongly."""
    select.select([], [], [], seconds)


def respond(conn, mode, body, target):
    request = b''
    conn.settimeout(5)
    while b'\r\n\r\n' not in request:
        chunk = conn.recv(4096)
        if not chunk:
            return
        request += chunk
    path = request.split(b' ')[1].decode('latin-1')
    if mode == 'silent':
        pause(30)
        return
    if mode == 'garbage':
        conn.sendall(b'SSH-2.0-OpenSSH\r\n\r\nnothing here\r\n')
        return
    if mode == 'notfound':
        conn.sendall(b'HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found')
        return
    if mode == 'moved':
        conn.sendall(('HTTP/1.0 301 Moved\r\nLocation: %s\r\nContent-Length: 0\r\n\r\n' % target).encode())
        return
    if mode.startswith('redirect'):
        count = int(mode[len('redirect'):])
        step = int(path[len('/hop'):]) if path.startswith('/hop') else 0
        if step < count:
            conn.sendall(('HTTP/1.1 302 Found\r\nLocation: /hop%d\r\nContent-Length: 0\r\n\r\n' % (step + 1)).encode())
            return
        mode = 'ok'
    if mode == 'ok':
        conn.sendall(b'HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n\r\n' % len(body) + body)
    elif mode == 'nolength':
        conn.sendall(b'HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n' + body)
    elif mode == 'short':
        conn.sendall(b'HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n' % (len(body) + 500) + body)
    elif mode == 'absurd':
        conn.sendall(b'HTTP/1.0 200 OK\r\nContent-Length: 99999999999999\r\n\r\n' + body)
    elif mode == 'trickle':
        conn.sendall(b'HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n' % len(body))
        # A server that sends a byte a second: the slowness is what the client is tested against,
        # so this peer waits on purpose; the test waits on the client's answer.
        for i in range(len(body)):
            conn.sendall(body[i:i + 1])
            pause(1)
    elif mode == 'huge':
        conn.sendall(b'HTTP/1.0 200 OK\r\n\r\n')
        for _ in range(2 * 1024):
            conn.sendall(b'x' * 1024)


def serve(conn, mode, body, target, context):
    try:
        if context:
            conn = context.wrap_socket(conn, server_side=True)
        respond(conn, mode, body, target)
    except (OSError, ssl.SSLError):
        pass
    finally:
        try:
            conn.close()
        except OSError:
            pass


def main():
    mode, port_file, body_file = sys.argv[1], sys.argv[2], sys.argv[3]
    args = sys.argv[4:]
    context = None
    target = ''
    if '--tls' in args:
        i = args.index('--tls')
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args[i + 1], args[i + 2])
    if '--target' in args:
        target = args[args.index('--target') + 1]
    body = open(body_file, 'rb').read()
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(('127.0.0.1', 0))
    server.listen(8)
    with open(port_file + '.tmp', 'w') as f:
        f.write(str(server.getsockname()[1]))
    import os
    os.rename(port_file + '.tmp', port_file)
    while True:
        conn, _ = server.accept()
        threading.Thread(target=serve, args=(conn, mode, body, target, context), daemon=True).start()


if __name__ == '__main__':
    main()
