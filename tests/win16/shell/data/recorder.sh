#!/bin/sh
# recorder.sh — a stand-in program for the start tests: writes its working
# directory, the show state it was given and then each argument on a line of
# its own to the file named in $QV_RECORD (written aside and renamed, so a
# reader never sees half of it).
out="$QV_RECORD"
[ -n "$out" ] || exit 2
{
    pwd
    printf 'show=%s\n' "$QV_SHOWCMD"
    for arg in "$@"; do
        printf '%s\n' "$arg"
    done
} > "$out.part" && mv "$out.part" "$out"
