#!/usr/bin/python3
"""SMTP server for the mail client's tests: aiosmtpd on 127.0.0.1 at a free port.

Prints "PORT <n>" once it listens, then one JSON line per event on standard output:
  {"event": "auth", "mechanism": ..., "login": ..., "password": ..., "tls": bool, "ok": bool}
  {"event": "mail", "mail_from": ..., "rcpt_tos": [...], "content": <latin-1 text of the bytes>,
   "tls": bool, "subject": ..., "from": ..., "to": ..., "bcc": ..., "charset": ...,
   "body": <the body read in its declared charset>}
Arguments: --user U --password P   the one login accepted
           --cert FILE --key FILE   offer STARTTLS with this certificate
           --require-tls            require STARTTLS before mail and AUTH
"""
import argparse
import asyncio
import email
import email.policy
import json
import socket
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def emit(record):
    sys.stdout.write(json.dumps(record) + "\n")
    sys.stdout.flush()


class Handler:
    async def handle_DATA(self, server, session, envelope):
        msg = email.message_from_bytes(envelope.content, policy=email.policy.compat32)
        body = msg.get_payload(decode=True) or b""
        emit({
            "event": "mail",
            "mail_from": envelope.mail_from,
            "rcpt_tos": list(envelope.rcpt_tos),
            "content": envelope.content.decode("latin-1"),
            "tls": session.ssl is not None,
            "subject": msg.get("Subject"),
            "from": msg.get("From"),
            "to": msg.get("To"),
            "bcc": msg.get("Bcc"),
            "reply_to": msg.get("Reply-To"),
            # Read as a mail reader does: in the character set the message declares.
            "charset": msg.get_content_charset(),
            "body": body.decode(msg.get_content_charset() or "us-ascii", "replace"),
        })
        return "250 Message accepted for delivery"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--user", default="")
    ap.add_argument("--password", default="")
    ap.add_argument("--cert")
    ap.add_argument("--key")
    ap.add_argument("--require-tls", action="store_true")
    args = ap.parse_args()

    def authenticator(server, session, envelope, mechanism, data):
        ok = (isinstance(data, LoginPassword) and data.login.decode("utf-8") == args.user
              and data.password.decode("utf-8") == args.password)
        emit({"event": "auth", "mechanism": mechanism,
              "login": data.login.decode("utf-8", "replace") if isinstance(data, LoginPassword) else None,
              "password": data.password.decode("utf-8", "replace") if isinstance(data, LoginPassword) else None,
              "tls": session.ssl is not None, "ok": ok})
        return AuthResult(success=ok)

    tls_context = None
    if args.cert:
        import ssl
        tls_context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        tls_context.load_cert_chain(args.cert, args.key)

    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.bind(("127.0.0.1", 0))
    sock.listen(8)
    port = sock.getsockname()[1]

    def factory():
        return SMTP(Handler(), hostname="test.smtp", authenticator=authenticator,
                    tls_context=tls_context, require_starttls=args.require_tls,
                    auth_require_tls=args.require_tls, decode_data=False)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(factory, sock=sock))
    emit_port = "PORT %d\n" % port
    sys.stdout.write(emit_port)
    sys.stdout.flush()
    try:
        loop.run_forever()
    finally:
        server.close()


if __name__ == "__main__":
    main()
