#!/bin/sh
# The exit codes of the bimbop program: 0 when a command did its work, 1 when it ran and
# failed, 2 on bad usage. Usage: exit_codes.sh BIMBOP
bimbop=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/checks.sh"

printf 'frames 2\ndump\n' >"$work/good.script"
printf 'frames 2\nclick Nowhere\n' >"$work/bad.script"

expect 0 --version
expect 0 --help
expect 0 script --help
expect 0 script "$work/good.script" --now 2024-10-27T09:30:00Z --fps 30 --idfa manual
expect 0 script "$work/good.script" --data-dir "$work/data" --out "$work/transcript.jsonl"
expect 0 prefs list --data-dir "$work/data"
expect 1 script "$work/bad.script"
expect 1 prefs get missing --data-dir "$work/data"
expect 2 nonsense
expect 2 script
expect 2 script "$work/missing.script"
expect 2 script "$work/good.script" --now yesterday
expect 2 script "$work/good.script" --fps 0
expect 2 script "$work/good.script" --idfa sometimes
expect 2 script "$work/good.script" --scene "$work/missing.json"
expect 2 script "$work/good.script" --out "$work/no/such/dir/t.jsonl"
expect 2 levels
expect 2 levels check --scene "$work/missing.json"
expect 2 levels check --level 0
expect 2 levels check --level two
expect 1 levels check --level 999
expect 0 levels check --level 1

# A file that cannot be written whole fails the command, naming it, and leaves no partial
# file: a device in place, a regular file on a full disk (a file-size limit, its signal
# ignored) through a temporary file.
printf 'frames 2\nscreenshot %s\n' "$work/in-script.png" >"$work/shot.script"
expect 1 shot --level 1 /dev/full
grep -q '/dev/full' "$work/out" || fail "shot /dev/full: no line naming it: $(cat "$work/out")"
expect 1 script "$work/good.script" --out /dev/full
grep -q '/dev/full' "$work/out" || fail "script --out /dev/full: no line naming it"
mkdir "$work/full"
for command in "shot --level 1 $work/full/level.png" \
    "script $work/good.script --out $work/full/transcript.jsonl" \
    "script $work/shot.script --out $work/full/shot.jsonl"; do
    # shellcheck disable=SC2086
    (trap '' XFSZ && ulimit -f 4 && "$bimbop" $command >"$work/out" 2>&1)
    [ $? -eq 1 ] || fail "bimbop $command on a full disk: not exit 1"
    grep -q 'cannot write' "$work/out" || fail "bimbop $command: no line: $(cat "$work/out")"
done
[ -z "$(ls -A "$work/full")" ] || fail "partial files left on a full disk: $(ls -A "$work/full")"
[ -e "$work/in-script.png" ] && fail "a partial screenshot of a script was left"

# The transcript went to the file, one JSON object a line, and the store kept the data.
grep -q '"kind":"state"' "$work/transcript.jsonl" ||
    fail "--out: no state line in $work/transcript.jsonl"
[ -f "$work/data/settings.sqlite" ] || fail "--data-dir: no store in $work/data"
exit $failures
