#!/usr/bin/env bash
# Peak resident memory and wall time of `bimbop analytics` (the table and --json) over an
# outbox of 100,000 events: a scripted playtest's events, copied with new insert ids and times.
#   bench/inspector_memory.sh [BIMBOP] [EVENTS]   (default: build/release/bimbop 100000)
set -euo pipefail

bimbop=$(realpath "${1:-build/release/bimbop}")
events=${2:-100000}
work=$(mktemp -d "${TMPDIR:-/tmp}/bimbop-inspector-XXXXXX")
trap 'rm -rf "$work"' EXIT

cat >"$work/playtest.script" <<'SCRIPT'
frames 10
click Start
solve
wait 2.5
click Next
wait 2
pause
wait 30
resume
frames 2
solve
wait 2.5
quit
SCRIPT
BIMBOP_ATTRIBUTION=organic:1 "$bimbop" script --services real --data-dir "$work/data" \
    --now 2024-10-27T09:30:00Z "$work/playtest.script" >/dev/null
played=$(sqlite3 "$work/data/outbox.sqlite" "SELECT count(*) FROM events")
copies=$(((events + played - 1) / played))
sqlite3 "$work/data/outbox.sqlite" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1
  FROM n WHERE i < $copies - 1) INSERT INTO events(service, insert_id, event_type, time_ms,
  session_id, body, attempts, last_result) SELECT e.service, e.insert_id || '-' || n.i,
  e.event_type, e.time_ms + n.i * 600000, e.session_id + n.i * 600000, e.body, e.attempts,
  e.last_result FROM events e, n"
total=$(sqlite3 "$work/data/outbox.sqlite" "SELECT count(*) FROM events")
echo "outbox: $total events ($played played, copied $copies times)"
for form in "" "--json"; do
    /usr/bin/time -f "analytics ${form:-(table)}: peak %M KiB, %e s" \
        "$bimbop" analytics --data-dir "$work/data" $form >"$work/out" 2>"$work/err" ||
        { cat "$work/err" >&2; exit 1; }
    tail -n 1 "$work/err"
    echo "  printed $(wc -c <"$work/out") bytes"
done
