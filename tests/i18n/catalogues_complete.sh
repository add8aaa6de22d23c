#!/bin/sh
# Fails when the catalogues are out of date with the scenes and the code
# (scripts/update-translations --check), or when an entry of a shipped language's catalogue
# is untranslated or fuzzy (as msgattrib finds them); names the first few of each.
# Usage: catalogues_complete.sh SOURCE_DIR
set -eu
root=$1
status=0
python3 "$root/scripts/update-translations" --check || status=1
for catalogue in "$root"/assets/locale/*/bimbop.po; do
    language=$(basename "$(dirname "$catalogue")")
    for kind in untranslated fuzzy; do
        flag=--untranslated
        [ "$kind" = fuzzy ] && flag=--only-fuzzy
        # One line per entry, "<context> | <English>", leaving out the header (empty msgid).
        entries=$(msgattrib $flag --no-obsolete --no-wrap "$catalogue" | awk '
            BEGIN { RS = ""; FS = "\n" }
            {
                context = ""; english = ""
                for (i = 1; i <= NF; i++) {
                    if ($i ~ /^msgctxt /) context = substr($i, 9)
                    if ($i ~ /^msgid /) {
                        english = substr($i, 7)
                        # A text of several lines starts on the next line.
                        if (english == "\"\"" && $(i + 1) ~ /^"/) english = $(i + 1)
                    }
                }
                if (english != "\"\"") print context " | " english
            }')
        if [ -n "$entries" ]; then
            count=$(printf '%s\n' "$entries" | wc -l)
            echo "$language: $count $kind entries, the first:" >&2
            printf '%s\n' "$entries" | head -n 3 | sed 's/^/  /' >&2
            status=1
        fi
    done
done
exit $status
