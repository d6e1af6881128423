#!/usr/bin/env bash
# The data-file tool: builds a file from a description, lists it, and refuses broken input.
set -euo pipefail
tool="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

printf '\x89PNG' > "$dir/page.png"
cat > "$dir/game.json" <<'JSON'
{
  "header": {"version": 15, "gameName": "Demo", "roomOrder": [0, 1], "gameSpeed": 30},
  "options": {"constants": [["@@SleepMargin", "4"]]},
  "scripts": [{"name": "zvs_Script_Start", "codeIndex": 0}],
  "globalInit": [0], "gameEnd": [1], "features": ["left-handed"],
  "variables": {"globals": 1, "entries": [{"name": "score"}]},
  "functions": [], "code": [{"name": "main", "words": [1, 2]}],
  "pages": [{"page": 0}], "textures": [{"width": 1, "height": 1, "file": "page.png"}],
  "chunks": [{"tag": "ROOM", "hex": "01 02 03"}, {"tag": "OBJT", "file": "page.png"}]
}
JSON
"$tool" build "$dir/game.json" "$dir/game.win"
"$tool" list "$dir/game.win" > "$dir/list.txt"
expected="FORM GEN8 OPTN CODE VARI FUNC SCPT GLOB ZVEN FEAT TPAG TXTR ROOM OBJT STRG"
[ "$(grep -v '^ ' "$dir/list.txt" | cut -d' ' -f1 | tr '\n' ' ' | sed 's/ $//')" = "$expected" ] || fail "chunk order: $(cat "$dir/list.txt")"
grep -qx '  0 zvs_Script_Start' "$dir/list.txt" || fail "the script entry is not listed under SCPT"
grep -qx 'ROOM [0-9]* 3' "$dir/list.txt" || fail "raw chunk length"
grep -qx 'GEN8 8 [0-9]*' "$dir/list.txt" || fail "header offset"

# Broken input: exit code 1 and a message, never a crash.
echo '{"header": {"version": "x"}}' > "$dir/bad.json"
if "$tool" build "$dir/bad.json" "$dir/bad.win" 2> "$dir/err.txt"; then fail "bad number accepted"; fi
grep -q '^datafile: ' "$dir/err.txt" || fail "no message for a bad number"
echo '{"chunks": [{"tag": "TOOLONG"}]}' > "$dir/bad.json"
if "$tool" build "$dir/bad.json" "$dir/bad.win" 2>/dev/null; then fail "bad tag accepted"; fi
echo '{' > "$dir/bad.json"
if "$tool" build "$dir/bad.json" "$dir/bad.win" 2>/dev/null; then fail "bad JSON accepted"; fi
head -c 30 "$dir/game.win" > "$dir/cut.win"
if "$tool" list "$dir/cut.win" > /dev/null 2>&1; then fail "truncated file listed"; fi
if "$tool" 2>/dev/null; then fail "no arguments accepted"; fi
echo ok
