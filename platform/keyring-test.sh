#!/bin/sh
# Runs a test program against a real Secret Service: a private session bus, a fresh home folder
# and a gnome-keyring daemon unlocked with a throw-away password. The daemon is ended by its id.
set -u
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
NIMBRA_SECRET_SERVICE_TEST=1 env -u DISPLAY HOME="$tmp" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp" \
  dbus-run-session -- sh -c '
    echo -n pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
          org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null |
          awk "/uint32/ {print \$2}")
    "$@"
    rc=$?
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; fi
    exit $rc' sh "$@"
