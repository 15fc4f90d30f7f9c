#!/usr/bin/env bash
# The desktop entry and the AppStream metadata carry each language the window is translated
# into. Usage: check-languages.sh SOURCE_DIR LANGUAGE...
set -uo pipefail
source_dir=$1
shift
desktop=$source_dir/res/zorvak.desktop
metainfo=$source_dir/packaging/io.github.zorvak.Zorvak.metainfo.xml
failed=0
for language in "$@"; do
    for key in GenericName Comment Keywords; do
        grep -q "^$key\[$language\]=." "$desktop" ||
            { echo "FAILED: $key[$language] missing from the desktop entry"; failed=$((failed + 1)); }
    done
    grep -q "<summary xml:lang=\"$language\">" "$metainfo" ||
        { echo "FAILED: no $language summary in the metadata"; failed=$((failed + 1)); }
    grep -q "<lang percentage=\"100\">$language</lang>" "$metainfo" ||
        { echo "FAILED: $language not among the metadata's languages"; failed=$((failed + 1)); }
    [ -f "$source_dir/app/translations/zorvak_$language.ts" ] ||
        { echo "FAILED: no translation file for $language"; failed=$((failed + 1)); }
done
echo "$(($# * 6 - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
