#!/bin/sh
# Checks the desktop files of FOLDER with the tools the desktop itself uses: the entries and the
# AppStream descriptions pass their validators (any error fails), and the file types, compiled by
# update-mime-database beside the system's own, give each name its type: a *.dib picture is ours
# (a kind of image/bmp, so a *.bmp stays the system's), GRIB files plain and compressed and the
# map files have theirs, and every type an entry opens is one of them.
# usage: validate.sh FOLDER
set -eu
cd "$1"
desktop-file-validate ./*.desktop
# --nonet: the screenshots' addresses are not fetched.
appstream-util validate-relax --nonet ./*.metainfo.xml

mime=$(mktemp -d)
trap 'rm -rf "$mime"' EXIT
mkdir "$mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml nimbra-mime.xml "$mime/packages/"
update-mime-database "$mime" 2>/dev/null
status=0
expect() { # FILE-OF-THE-DATABASE LINE
  if ! grep -qxF "$2" "$mime/$1"; then
    echo "missing in $1: $2" >&2
    status=1
  fi
}
expect globs2 "60:image/x-nimbra-picture:*.dib"
expect globs2 "50:image/bmp:*.bmp"
expect globs2 "50:application/x-grib:*.grb"
expect globs2 "50:application/x-grib-bzip:*.grb.bz2"
expect globs2 "50:application/x-zephrin-map:*.zmp"
expect subclasses "image/x-nimbra-picture image/bmp"
expect subclasses "application/x-grib-bzip application/x-bzip"
for type in $(sed -n 's/^MimeType=//p' ./*.desktop | tr ';' ' '); do
  expect types "$type"
done

# The tracker's entry offers "Try without a receiver", an action its entry lists, whose command
# starts the tracker on the simulated receiver: run as the desktop runs it, it reaches a stand-in
# for the program (first on PATH) that notes the receiver it was given.
group=$(awk -F= '/^\[/ { g = $0 } $1 == "Name" && $2 == "Try without a receiver" { print g }' wxcorvane.desktop)
key=${group#"[Desktop Action "}
key=${key%"]"}
command=$(awk -v g="$group" 'index($0, "[") == 1 { in_group = ($0 == g) } in_group && /^Exec=/ { print substr($0, 6) }' \
  wxcorvane.desktop)
if [ -z "$group" ] || [ "$key" = "$group" ] || ! grep -qx "Actions=\(.*;\)\?$key;.*" wxcorvane.desktop; then
  echo "wxcorvane.desktop lists no action \"Try without a receiver\"" >&2
  status=1
elif [ -z "$command" ]; then
  echo "the action \"Try without a receiver\" runs nothing" >&2
  status=1
else
  mkdir "$mime/bin"
  printf '#!/bin/sh\necho "${NIMBRA_RECEIVER-unset} $*" >"%s/started"\n' "$mime" >"$mime/bin/wxcorvane"
  chmod +x "$mime/bin/wxcorvane"
  # shellcheck disable=SC2086 # the command's words, as the desktop splits them
  (cd "$mime" && env -u NIMBRA_RECEIVER PATH="$mime/bin:$PATH" $command) || true
  started=$(cat "$mime/started" 2>/dev/null || echo "not started")
  if [ "$started" != "simulator " ]; then
    echo "the action \"Try without a receiver\" ($command) started the tracker as: $started" >&2
    status=1
  fi
fi
exit $status
