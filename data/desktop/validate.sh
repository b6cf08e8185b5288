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
exit $status
