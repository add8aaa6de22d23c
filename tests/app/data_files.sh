#!/bin/sh
# What the program leaves in a data directory: owner-only files in an owner-only directory,
# nothing written through a symbolic link, and a game that starts whatever state the
# directory is in. Usage: data_files.sh BIMBOP
bimbop=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/checks.sh"
umask 000

mode() {
    stat -c %a "$1"
}

printf 'frames 30\nprefs\n' >"$work/play.script"

# prefs makes the directory 0700 and its files 0600, even under umask 000.
expect 0 prefs set-int levelNo 3 --data-dir "$work/prefs"
[ "$(mode "$work/prefs")" = 700 ] || fail "prefs: data directory is $(mode "$work/prefs")"
for file in "$work/prefs"/*; do
    [ "$(mode "$file")" = 600 ] || fail "prefs: $file is $(mode "$file")"
done

# A link at the store's name is moved aside; what it points at stays as it was.
mkdir "$work/linked"
echo precious >"$work/victim"
chmod 644 "$work/victim"
ln -s "$work/victim" "$work/linked/settings.sqlite"
expect 0 prefs set-int levelNo 4 --data-dir "$work/linked"
[ "$(cat "$work/victim")" = precious ] || fail "prefs wrote through a symbolic link"
[ "$(mode "$work/victim")" = 644 ] || fail "prefs changed the mode of a link's target"
[ -L "$work/linked/settings.sqlite" ] && fail "prefs left the link in place"
expect 0 prefs get levelNo --data-dir "$work/linked"
grep -qx 4 "$work/out" || fail "prefs get after the link: $(cat "$work/out")"

# A data directory that is itself a link works.
mkdir "$work/disk"
ln -s "$work/disk" "$work/via-link"
expect 0 prefs set-int levelNo 5 --data-dir "$work/via-link"
[ -f "$work/disk/settings.sqlite" ] || fail "a linked data directory: no store in its target"

# A directory that cannot be made: prefs refuses, the game plays with everything in memory.
touch "$work/plain-file"
expect 1 prefs list --data-dir "$work/plain-file/data"
expect 0 script "$work/play.script" --services real --data-dir "$work/plain-file/data"
grep -q 'keeping them in memory for this run' "$work/out" ||
    fail "unwritable data directory: no warning about memory"

# An outbox that is a directory is moved aside, and the game plays.
mkdir -p "$work/odd/outbox.sqlite"
expect 0 script "$work/play.script" --services real --data-dir "$work/odd"
[ -f "$work/odd/outbox.sqlite" ] || fail "no fresh outbox after moving a directory aside"
# A data directory that can no longer be written (root writes anyway): the game plays with its
# outbox in memory, and the analytics command refuses rather than report an empty outbox.
if [ "$(id -u)" -ne 0 ]; then
    expect 0 script "$work/play.script" --services real --data-dir "$work/frozen"
    rm -f "$work/frozen/outbox.sqlite-wal" "$work/frozen/outbox.sqlite-shm"
    chmod 500 "$work/frozen"
    expect 0 script "$work/play.script" --services real --data-dir "$work/frozen"
    expect 1 analytics --data-dir "$work/frozen"
    chmod 700 "$work/frozen"
fi
exit $failures
