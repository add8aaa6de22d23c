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

# The transcript went to the file, one JSON object a line, and the store kept the data.
grep -q '"kind":"state"' "$work/transcript.jsonl" ||
    fail "--out: no state line in $work/transcript.jsonl"
[ -f "$work/data/settings.sqlite" ] || fail "--data-dir: no store in $work/data"
exit $failures
