#!/bin/sh
# The test code's ThreadSanitizer guard (platform/testing/ThreadSanitizer.h) holds for both
# compilers the tree is built with: clang in the test builds, gcc in the package build. Under
# -fsanitize=thread each compiler defines NIMBRA_THREAD_SANITIZER and refuses the call watch;
# without it, neither does. No other file tests for ThreadSanitizer by itself.
# usage: thread_sanitizer_guard_test.sh SOURCE_DIR COMPILER...
set -u
root=$1
shift
status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
cat >"$probe/probe.cpp" <<'PROBE'
#include "platform/testing/ThreadSanitizer.h"
#if defined(NIMBRA_THREAD_SANITIZER) != WANT
#error "NIMBRA_THREAD_SANITIZER is not as expected"
#endif
PROBE
for cxx in "$@"; do
  if ! command -v "$cxx" >/dev/null 2>&1; then
    fail "$cxx: no such compiler"
    continue
  fi
  "$cxx" -std=c++17 -fsyntax-only -I"$root" -DWANT=0 "$probe/probe.cpp" || fail "$cxx: the guard is taken without ThreadSanitizer"
  "$cxx" -std=c++17 -fsyntax-only -I"$root" -DWANT=1 -fsanitize=thread "$probe/probe.cpp" ||
    fail "$cxx: the guard is not taken under -fsanitize=thread"
  "$cxx" -std=c++17 -fsyntax-only -I"$root" "$root/platform/testing/CallWatch.cpp" ||
    fail "$cxx: the call watch does not compile without ThreadSanitizer"
  if out=$("$cxx" -std=c++17 -fsyntax-only -I"$root" -fsanitize=thread "$root/platform/testing/CallWatch.cpp" 2>&1); then
    fail "$cxx: the call watch compiles under -fsanitize=thread"
  elif ! printf '%s\n' "$out" | grep -q "leave it out of this build"; then
    printf '%s\n' "$out" >&2
    fail "$cxx: the call watch fails under -fsanitize=thread, but not on its guard"
  fi
done
# A guard written again on __has_feature alone would be skipped by gcc.
others=$(cd "$root" && grep -rlE "__has_feature *\( *thread_sanitizer|__SANITIZE_THREAD__" \
  --include='*.cpp' --include='*.h' --exclude-dir='build*' . | grep -v '^\./platform/testing/ThreadSanitizer\.h$')
[ -z "$others" ] || fail "tested for ThreadSanitizer without platform/testing/ThreadSanitizer.h: $others"
[ $status -eq 0 ] && echo "ThreadSanitizer guard: $* agree"
exit $status
