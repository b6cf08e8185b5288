#!/bin/sh
# Installs the Debian packages listed in tools/packages.txt, and with --tests those of
# tools/test-packages.txt too (root, or through sudo).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
lists="$here/packages.txt"
if [ "${1:-}" = "--tests" ]; then lists="$lists $here/test-packages.txt"; fi
# shellcheck disable=SC2086
pkgs=$(cat $lists | grep -v '^#' | tr '\n' ' ')
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# shellcheck disable=SC2086
$sudo apt-get install -y -qq --no-install-recommends $pkgs
