#!/bin/sh
# The powers that the suite runs without are named in platform/testing/root-powers alone: the
# script that runs the suite and the scope of a case both read that list.
# usage: root-powers-once-test.sh SOURCE_DIR
set -u
top=$1
list="$top/platform/testing/root-powers"
status=0
for power in $(sed -n 's/^\([a-z_][a-z_]*\)$/\1/p' "$list"); do
    named=$(grep -rIil -e "$power" "$top/tools" "$top/platform" "$top/kit" "$top/cmake" "$top/.ci" \
                "$top/CMakeLists.txt" | grep -v -x -F "$list")
    if [ -n "$named" ]; then
        echo "$power is named outside $list:" $named
        status=1
    fi
done
exit $status
