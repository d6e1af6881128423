#!/usr/bin/env bash
# The game's data file as the build writes it from content/: every object, room, curve and font of
# the sources is listed at its index, the named sprites are there, the watchers' fixtures keep the
# game's rooms, each fixture's file beside it holds its own rooms and objects with the game's
# content, and the runner starts it.
# Usage: game_data_file_test.sh <datafile tool> <runner> <data file> <content folder>
set -euo pipefail
tool="$1" runner="$2" game="$3" content="$4"
fail() { echo "FAIL: $*" >&2; exit 1; }
listing=$("$tool" list "$game")

# Each "index name" pair of objects.json and rooms.json, and each sprite name, under its chunk.
section() { awk -v tag="$1" '/^[A-Z0-9][A-Z0-9][A-Z0-9][A-Z0-9] /{on = ($1 == tag); next} on' <<<"$listing"; }
objects=$(section OBJT)
python3 - "$content" "$objects" "$(section ROOM)" "$(section SPRT)" "$(section ACRV)" "$(section FONT)" <<'PY' || fail "an entry of content/ is missing from the data file"
import json, sys
content, objects, rooms, sprites, curves, fonts = sys.argv[1:7]
def pairs(text): return {tuple(line.split(None, 1)) for line in text.splitlines() if line.strip()}
missing = []
for o in json.load(open(content + "/objects.json"))["objects"]:
    if (str(o["index"]), o["name"]) not in pairs(objects): missing.append(o["name"])
for r in json.load(open(content + "/rooms.json"))["rooms"]:
    if (str(r["index"]), r["name"]) not in pairs(rooms): missing.append(r["name"])
names = {name for _, name in pairs(sprites)}
import glob
for path in [content + "/sprites.json"] + sorted(glob.glob(content + "/sprites/*.json")):
    for s in json.load(open(path))["sprites"]:
        if s["name"] not in names: missing.append(s["name"])
for c in json.load(open(content + "/curves.json"))["curves"]:
    if (str(c["index"]), c["name"]) not in pairs(curves): missing.append(c["name"])
for f in json.load(open(content + "/fonts.json"))["fonts"]:
    if (str(f["index"]), f["name"]) not in pairs(fonts): missing.append(f["name"])
if missing: print("missing:", " ".join(missing)); sys.exit(1)
PY

# The watchers' fixtures play the game's own rooms: past the first room (which holds the watcher)
# each is the game's, in the game's order (a copy, or marked "game" for the builder to take the
# game's); creation order decides which create event sees which.
python3 - "$content" <<'PY' || fail "a fixture's rooms are not the game's"
import json, sys
content = sys.argv[1]
game = json.load(open(content + "/rooms.json"))["rooms"]
stale = []
for fixture in ("run", "tutorial", "autoplay", "sweep"):
    rooms = json.load(open(content + "/fixtures/" + fixture + "/rooms.json"))["rooms"]
    first = [i for i in rooms[0]["instances"] if i in game[0]["instances"]]
    if first != game[0]["instances"]: stale.append(fixture + " " + rooms[0]["name"])
    taken = lambda r, g: r.get("game") is True and (r["index"], r["name"]) == (g["index"], g["name"]) and len(r) == 3
    stale += [fixture + " " + r["name"] for r, g in zip(rooms[1:], game[1:]) if r != g and not taken(r, g)]
    if len(rooms) != len(game): stale.append(fixture + ": " + str(len(rooms)) + " rooms")
if stale: print("not the game's:", ", ".join(stale)); sys.exit(1)
PY

# Each fixture's file, written beside the game's in the same run: the game's objects and the
# fixture's own, the fixture's rooms, and the same sprites, fonts, sounds, curves and shaders as
# the game's; nothing of a fixture's is left in the game's file.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf '%s\n' "$listing" > "$dir/game.txt"
for folder in "$content"/fixtures/*/; do
    name=$(basename "$folder") file="$(dirname "$game")/$(basename "$folder").win"
    [[ -f "$file" ]] || fail "no $name.win beside the game's data file"
    "$tool" list "$file" > "$dir/fixture.txt"
    python3 - "$content" "$name" "$dir/game.txt" "$dir/fixture.txt" <<'PY' || fail "$name.win, or the game's file, does not hold its own objects and rooms"
import json, re, sys
content, name, game, fixture = sys.argv[1:5]
def sections(path):
    out, tag = {}, None
    for line in open(path).read().splitlines():
        if re.match(r"[A-Z0-9]{4} ", line): tag = line[:4]; out[tag] = []
        elif tag: out[tag].append(line)
    return out
def pairs(lines): return {tuple(line.split(None, 1)) for line in lines if line.strip()}
def listed(path, key, keep=lambda e: True):
    return {(str(e["index"]), e["name"]) for e in json.load(open(path))[key] if keep(e)}
game, fixture = sections(game), sections(fixture)
faults = []
if pairs(game["OBJT"]) != listed(content + "/objects.json", "objects"): faults.append("the game's file holds other objects than objects.json")
if pairs(game["ROOM"]) != listed(content + "/rooms.json", "rooms"): faults.append("the game's file holds other rooms than rooms.json")
own = listed(f"{content}/fixtures/{name}/objects.json", "objects", lambda o: not o.get("standIn"))
if pairs(fixture["OBJT"]) != pairs(game["OBJT"]) | own: faults.append(name + "'s objects are not the game's and its own")
if pairs(fixture["ROOM"]) != listed(f"{content}/fixtures/{name}/rooms.json", "rooms"): faults.append(name + "'s rooms are not its own")
faults += [f"{name}'s {tag} differs from the game's" for tag in ("SPRT", "FONT", "SOND", "ACRV", "SHDR") if fixture[tag] != game[tag]]
if faults: print("; ".join(faults)); sys.exit(1)
PY
done

# The particle chunks are there (empty: the game names no emitters or systems).
for tag in PSEM PSYS; do grep -q "^$tag " <<<"$listing" || fail "no $tag chunk"; done

# The runner loads it, starts the first room and ends (no frame runs headless). Sound goes to
# SDL's silent driver: with -noaudio no sound exists, and the music the first room starts would
# name one that does not.
XDG_DATA_HOME="$dir" SDL_AUDIODRIVER=dummy "$runner" -game "$game" -headless > "$dir/out.txt" 2>&1 || fail "the runner did not start the game: $(tail -5 "$dir/out.txt")"
echo ok
