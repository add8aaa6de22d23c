#!/bin/sh
# What the bimbop program says at the terminal: each command line below exits with the code
# given and writes the text given on stderr (or, with -, nothing on stderr), and creates
# nothing it should not. Usage: command_lines.sh BIMBOP
bimbop=$1
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
failures=0
unset BIMBOP_AMPLITUDE_URL BIMBOP_AMPLITUDE_API_KEY BIMBOP_APPSFLYER_URL \
    BIMBOP_APPSFLYER_DEV_KEY BIMBOP_APPSFLYER_APP_ID BIMBOP_ATTRIBUTION SDL_VIDEODRIVER
cd "$work" || exit 1

fail() {
    echo "$*"
    failures=$((failures + 1))
}

# Usage: expect CODE TEXT COMMAND...: runs the command line (its first word may be an
# environment assignment for env), expecting the exit code and TEXT on stderr.
expect() {
    code=$1
    text=$2
    shift 2
    env "$@" >"$work/out" 2>"$work/err"
    got=$?
    if [ "$got" -ne "$code" ]; then
        fail "$*: exit $got, expected $code"
        cat "$work/out" "$work/err"
    elif [ "$text" = "-" ]; then
        if [ -s "$work/err" ]; then
            fail "$*: expected nothing on stderr"
            cat "$work/err"
        fi
    elif ! grep -qF -- "$text" "$work/err"; then
        fail "$*: expected '$text' on stderr"
        cat "$work/out" "$work/err"
    fi
}

printf 'frames 2\nclick Nowhere\n' >bad.script
printf 'frames 2\nclick Start\nwait 5\nquit\n' >play.script
: >a-file

# Script errors reach stderr even when the transcript goes to a file; bounds are refused.
expect 1 "bimbop script: bad.script:2: click: no object 'Nowhere'" \
    "$bimbop" script bad.script --out t.jsonl
grep -q '"kind":"error"' t.jsonl || fail "--out: the transcript lost its error line"
for line in 'wait 1e300' 'wait 86401' 'hold Start 1e15' 'frames 10000001' 'frames 1e9'; do
    printf '%s\n' "$line" >bound.script
    expect 1 "bound.script:1:" "$bimbop" script bound.script --out bound.jsonl
done

# The terminal is quiet by default; --verbose shows the game's log.
expect 0 - "$bimbop" script play.script --out quiet.jsonl
expect 0 "[Analytics Module] Initializing Trackers" "$bimbop" --verbose shot --level 1 v.png
grep -qF '<color=' "$work/err" && fail "--verbose: colour tags reached a file"

# --lang takes a shipped language's code; a wrong one is a usage error listing them all.
for command in "script play.script" "shot --level 1 l.png" "levels check --level 1" ""; do
    # shellcheck disable=SC2086
    expect 2 "--lang: de_DE not in {en,de,fr,es,pt_BR,it,ru" -u DISPLAY "$bimbop" $command \
        --lang de_DE
done
expect 2 "--lang: all not in {en,de,fr,es,pt_BR,it,ru}" "$bimbop" shot --level 1 --lang all x.png
expect 0 - "$bimbop" shot --title --lang ru title.png
[ -s title.png ] || fail "shot --title --lang ru: no picture"
expect 2 "--level excludes --title" "$bimbop" shot --title --level 2 t.png

# Play: no display, a data directory that is a file.
expect 1 "no display: neither DISPLAY nor WAYLAND_DISPLAY is set" \
    -u DISPLAY -u WAYLAND_DISPLAY "$bimbop" --fresh
expect 1 "the data directory a-file is not a directory" DISPLAY=:0 "$bimbop" --data-dir a-file

# Trying a level: checked against the scene's list before a window opens, never on a data
# directory of the player's, and the watch only with a level.
expect 2 "--level: 1 to " -u DISPLAY "$bimbop" --level 0
expect 2 "--level: 1 to " -u DISPLAY "$bimbop" --level 999 --watch
expect 2 "--data-dir excludes --level" DISPLAY=:0 "$bimbop" --level 2 --data-dir mine
[ -e mine ] && fail "--level with --data-dir: the data directory was made"
expect 2 "--watch requires --level" DISPLAY=:0 "$bimbop" --watch
expect 1 "no display: neither DISPLAY nor WAYLAND_DISPLAY is set" \
    -u DISPLAY -u WAYLAND_DISPLAY "$bimbop" --level 3 --fresh

# A path the system refuses is named with the reason and what to check, not a library text.
long=$(printf 'd%.0s' $(seq 300))
expect 1 "bimbop analytics: cannot read the data directory $long: File name too long; check" \
    "$bimbop" analytics --data-dir "$long"
expect 1 ": File name too long; check the path" "$bimbop" prefs list --data-dir "$long"
expect 1 "bimbop: cannot create the data directory $long" DISPLAY=:0 "$bimbop" --data-dir "$long"

# Shot: readable ranges, checked before anything runs.
expect 2 "--level: 1 to " "$bimbop" shot --level 0 s.png
expect 2 "--level: 1 to " "$bimbop" shot --level 999 s.png
grep -q GameManager "$work/err" && fail "shot --level 999: the game ran before the check"
expect 2 "--frames: Value 10000001 not in range 0 to 10000000" \
    "$bimbop" shot --frames 10000001 s.png

# Prefs: reads create nothing, writes make the directory owner-only.
expect 1 "bimbop prefs: no data directory none" "$bimbop" prefs list --data-dir none
expect 1 "bimbop prefs: no data directory none" "$bimbop" prefs get levelNo --data-dir none
expect 1 "bimbop prefs: no data directory none" "$bimbop" prefs delete levelNo --data-dir none
[ -e none ] && fail "prefs: a read made the data directory"
expect 1 "is not a directory" "$bimbop" prefs list --data-dir a-file
expect 0 "use \`bimbop prefs set-int levelNo N\`" "$bimbop" prefs set levelNo 3 --data-dir p/d
[ "$(stat -c %a p/d)" = 700 ] || fail "prefs set: p/d is not owner-only"
expect 0 - "$bimbop" prefs set-int levelNo 3 --data-dir p/d
expect 0 "use \`bimbop prefs set-int" "$bimbop" prefs set levelNo 3 --data-dir p/d
expect 0 - "$bimbop" prefs set name ann --data-dir p/d
expect 1 "bimbop prefs delete: no key 'missing'" "$bimbop" prefs delete missing --data-dir p/d
expect 0 - "$bimbop" prefs delete name --data-dir p/d
mkdir empty
expect 0 - "$bimbop" prefs list --data-dir empty
[ -z "$(ls -A empty)" ] || fail "prefs list: wrote into an empty data directory"

# Flush: events that stay for want of an upload are a failure.
expect 0 - "$bimbop" script play.script --services real --data-dir a --out a.jsonl
expect 1 - "$bimbop" analytics flush --data-dir a
grep -q "^amplitude: not uploaded: .*events\? wait" "$work/out" ||
    fail "flush: $(cat "$work/out")"
expect 1 - BIMBOP_AMPLITUDE_URL=ftp://example.com/upload BIMBOP_AMPLITUDE_API_KEY=k \
    "$bimbop" analytics flush --data-dir a
grep -q "^amplitude: not uploaded: the upload URL" "$work/out" || fail "flush: $(cat "$work/out")"
expect 1 - BIMBOP_AMPLITUDE_URL=http://example.com/upload BIMBOP_AMPLITUDE_API_KEY=k \
    "$bimbop" analytics flush --data-dir a
exit $failures
