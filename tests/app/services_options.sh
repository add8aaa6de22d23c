#!/bin/sh
# The --services and --ads options of the bimbop program: bad values are usage errors (exit 2,
# naming the option), and a script with the working clients and no upload URL leaves its
# events in the data directory's outbox. Usage: services_options.sh BIMBOP
bimbop=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/checks.sh"
# No URL and no key: nothing may touch the network.
unset BIMBOP_AMPLITUDE_URL BIMBOP_AMPLITUDE_API_KEY BIMBOP_APPSFLYER_URL \
    BIMBOP_APPSFLYER_DEV_KEY BIMBOP_APPSFLYER_APP_ID BIMBOP_ATTRIBUTION

# Usage: usage_error MESSAGE ARGS...: exit 2 with MESSAGE on stderr.
usage_error() {
    message=$1
    shift
    "$bimbop" "$@" >"$work/out" 2>"$work/err"
    got=$?
    if [ "$got" -ne 2 ] || ! grep -qF -- "$message" "$work/err"; then
        fail "bimbop $*: exit $got, expected 2 with '$message'"
        cat "$work/out" "$work/err"
    fi
}

printf 'frames 10\nclick Start\nwait 3\nquit\n' >"$work/play.script"

usage_error "--services: sometimes not in {recording,real}" \
    script "$work/play.script" --services sometimes
usage_error "--ads: loud not in {on,off,fail}" script "$work/play.script" --services real --ads loud
usage_error "--ads: needs --services real" script "$work/play.script" --ads off
usage_error "--idfa: manual needs --services recording" \
    script "$work/play.script" --services real --idfa manual
usage_error "--ads: loud not in {on,off,fail}" --ads loud --fresh

"$bimbop" script "$work/play.script" --services real --ads off --data-dir "$work/data" \
    --now 2024-10-27T09:30:00Z --out "$work/transcript.jsonl" 2>"$work/err" ||
    fail "script --services real: exit $?: $(cat "$work/err")"
grep -q '"kind":"amplitude","call":"logEvent","args":{"event":"Game_Level_Started"' \
    "$work/transcript.jsonl" || fail "--services real: no Game_Level_Started call in the transcript"
grep -q '"call":"onConversionDataSuccess"' "$work/transcript.jsonl" ||
    fail "--services real: the attribution answer is not in the transcript"
grep -q '"text":"advertising SDK: initialised for game .*, adverts off"' "$work/transcript.jsonl" ||
    fail "--ads off: the in-game advert did not start with adverts off"

"$bimbop" analytics --json --data-dir "$work/data" >"$work/outbox.json" 2>"$work/err" ||
    fail "analytics --json: exit $?: $(cat "$work/err")"
for event in Game_Level_Started LAUNCH_SESSION_COMPLETED; do
    grep -q "\"event\": \"$event\"" "$work/outbox.json" ||
        fail "--services real: $event is not waiting in the outbox"
done
grep -q '"attempts": [1-9]' "$work/outbox.json" &&
    fail "--services real without a URL: an upload was attempted"
exit $failures
