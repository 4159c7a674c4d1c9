#!/usr/bin/env bash
# Runs one end-to-end case of tests/stories (see README.md there):
#   run_story_test.sh PROGRAM CASE_FOLDER
# Exit 0 when the program's exit code, trace and standard error match the case.
set -u

program=$(realpath "$1")
case_dir=$(cd "$2" && pwd)
name=$(basename "$case_dir")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL $name: $*" >&2
    echo "---- stdout" >&2
    head -n 200 "$work/out" >&2
    echo "---- stderr" >&2
    head -n 50 "$work/err" >&2
    exit 1
}

# The program runs in the case folder, so paths (and the messages naming them) are relative
# to it. The story: a folder `story` in the case, or a file `story` naming one.
if [ -d "$case_dir/story" ]; then
    story=story
elif [ -f "$case_dir/story" ]; then
    story=$(head -n 1 "$case_dir/story")
else
    echo "FAIL $name: no story" >&2
    exit 1
fi

command=run
[ -f "$case_dir/command" ] && command=$(head -n 1 "$case_dir/command")
cmd=("$program" "$command" "$story")
if [ "$command" = run ] && [ -f "$case_dir/input.txt" ]; then
    cmd+=(--input input.txt)
fi
if [ -f "$case_dir/args" ]; then
    read -r -a extra < <(sed "s|@CASE@|$case_dir|g; s|@WORK@|$work|g" "$case_dir/args" | head -n 1)
    cmd+=("${extra[@]}")
fi

(cd "$case_dir" && "${cmd[@]}" >"$work/out" 2>"$work/err")
code=$?
want_code=0
[ -f "$case_dir/exit-code" ] && want_code=$(head -n 1 "$case_dir/exit-code")
[ "$code" = "$want_code" ] || fail "exit code $code, expected $want_code (${cmd[*]})"

# Every line of the expectation, blank lines and '#' lines aside, must be a whole line of
# the output, in the same order; other lines may come between them.
match_in_order() {
    local expected=$1 actual=$2 what=$3
    [ -f "$expected" ] || return 0
    local line n=0
    exec 3<"$actual"
    while IFS= read -r line || [ -n "$line" ]; do
        [ -z "$line" ] && continue
        [ "${line:0:1}" = "#" ] && continue
        local found=0 got
        while IFS= read -r got <&3; do
            n=$((n + 1))
            if [ "$got" = "$line" ]; then
                found=1
                break
            fi
        done
        [ $found = 1 ] || { exec 3<&-; fail "$what: missing (in this order): $line"; }
    done <"$expected"
    exec 3<&-
}
# The trace is standard output, or the file named in `trace-from` (written by --trace @WORK@/...).
trace="$work/out"
[ -f "$case_dir/trace-from" ] && trace="$work/$(head -n 1 "$case_dir/trace-from")"
[ -f "$trace" ] || fail "no trace file $trace"
match_in_order "$case_dir/expected.txt" "$trace" "trace"
match_in_order "$case_dir/expected-stderr.txt" "$work/err" "stderr"

# Lines that must not appear anywhere in the output.
if [ -f "$case_dir/unexpected.txt" ]; then
    while IFS= read -r line || [ -n "$line" ]; do
        [ -z "$line" ] && continue
        [ "${line:0:1}" = "#" ] && continue
        if grep -Fxq -- "$line" "$trace"; then fail "trace: must not appear: $line"; fi
        if grep -Fxq -- "$line" "$work/err"; then fail "stderr: must not appear: $line"; fi
    done <"$case_dir/unexpected.txt"
fi

# Same inputs, same trace, byte for byte.
if [ -f "$case_dir/twice" ]; then
    (cd "$case_dir" && "${cmd[@]}" >"$work/out2" 2>/dev/null)
    cmp -s "$work/out" "$work/out2" || fail "a second run printed another trace"
fi
exit 0
