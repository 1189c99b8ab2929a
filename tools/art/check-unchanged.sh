#!/bin/sh
# Runs the art generator into an empty folder and compares what it wrote with the checked-in
# content, so that the generator and content/ cannot drift apart unnoticed.
#
#     tools/art/check-unchanged.sh OVALUNE_ART CONTENT_DIR
#
# Exit status 0 when every file is the same, 1 when one differs or is missing on either side.
set -eu
if [ $# -ne 2 ]; then
    echo "usage: $0 OVALUNE_ART CONTENT_DIR" >&2
    exit 2
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$1" "$out" >/dev/null
status=0
diff -r "$out/art" "$2/art" || status=1
diff -r "$out/sound" "$2/sound" || status=1
diff "$out/assets/art.json" "$2/assets/art.json" >/dev/null || { echo "assets/art.json differs"; status=1; }
exit $status
