#!/usr/bin/env bash
# What a save costs the game's start: the peak memory and the time of one start of the real
# runner on data.win over each of the save's costliest shapes, beside the game's own save. The
# shapes are made from the game's own save (written by a first start): half a million maps for
# card ids (within the read's bound on containers; refused for what their read would cost), a 16 MiB text before twelve values the restore
# refuses (each line shows its value from the file's bytes), 16 MiB of small keys with escapes,
# and the same keys without them. What the read makes beyond what the game uses shows as the
# difference between a shape under a key the game reads and the same under one it does not.
#   bench/save_start_cost.sh [runner] [data file]
# Headless (-headless: the game and its first room start, then end). With DISPLAY set (an X
# server such as Xvfb), each start runs in a real window instead, ended once the window shows.
# Beside each: what stays resident once the game runs (a second start, read at its tenth frame
# headless, at its window's showing in a window), and its peak then.
set -euo pipefail
runner=$(realpath "${1:-build/runner/runner}")
data=$(realpath "${2:-$(dirname "$runner")/data.win}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One start on a save (none: a first start); prints "<seconds> s <peak KB> KB", leaves the area.
start() {
  local area=$1 save=$2
  mkdir -p "$area/qazo"
  [ -n "$save" ] && cp "$save" "$area/qazo/save_data_release.sav"
  if [ -n "${DISPLAY:-}" ]; then
    printf '[settings]\r\nfull_screen="0.000000"\r\n' > "$area/qazo/save_settings.ini"
    /usr/bin/time -f "%e s %M KB" -o "$area/time" env XDG_DATA_HOME="$area" "$runner" -game "$data" > "$area/out" 2>&1 &
    local timer=$!
    # The window of this start (the runner is the time's child).
    local pid
    pid=$(pgrep -P "$timer" | head -1)
    xdotool search --sync --onlyvisible --pid "$pid" > /dev/null
    kill -INT "$pid"
    wait "$timer" || true
  else
    /usr/bin/time -f "%e s %M KB" -o "$area/time" env XDG_DATA_HOME="$area" "$runner" -game "$data" -headless > "$area/out" 2>&1
  fi
  tail -1 "$area/time"
}

# One more start on the area as it is; prints "<resident KB> KB kept, <peak KB> KB peak" once it runs.
kept() {
  local area=$1 pid
  if [ -n "${DISPLAY:-}" ]; then
    env XDG_DATA_HOME="$area" "$runner" -game "$data" > "$area/kept" 2>&1 &
    pid=$!
    xdotool search --sync --onlyvisible --pid "$pid" > /dev/null
  else
    env XDG_DATA_HOME="$area" "$runner" -game "$data" -steppedclock -framehashes > "$area/kept" 2>&1 &
    pid=$!
    until grep -q '^frame 10 hash' "$area/kept" || ! kill -0 "$pid" 2> /dev/null; do sleep 0.1; done
  fi
  awk '/^VmRSS:/ {rss = $2} /^VmHWM:/ {hwm = $2} END {printf "%d KB kept, %d KB peak", rss, hwm}' "/proc/$pid/status"
  kill -INT "$pid"
  wait "$pid" || true
}

start "$work/first" "" > /dev/null
start "$work/first" "" > /dev/null  # the game's own save as a load writes it back
python3 - "$work/first/qazo/save_data_release.sav" "$work" <<'EOF'
import sys
own = open(sys.argv[1], 'rb').read().rstrip(b'\0').decode()
body = own[len('{"ROOT":[{'):-len('}]}')]
def save(name, members):
    open(sys.argv[2] + '/' + name, 'wb').write(('{"ROOT":[{' + members + '}]}').encode() + b'\0')
def listed(key, values):
    at = body.index('"' + key + '":[')
    return body[:at] + '"' + key + '":[' + values + ']' + body[body.index(']', at) + 1:]
maps = ','.join(['{}'] * 524000)
save('own', body)
save('maps-as-card-ids', listed('BarelyCards', maps))
save('maps-under-an-unread-key', listed('BarelyCards', '') + ',"Pad":[' + maps + ']')
pad = '"Pad":"' + 'x' * (16 * 1024 * 1024 - 30000) + '"'
refused = ','.join('"%s":-1.5' % k for k in ['HeroChosen', 'LevelChosen', 'CardsPickStage'] + [h + 'Available' for h in
           ['HungryGuy', 'BowGuy', 'VidezariViv', 'GunGuy', 'ExhaustGuy', 'PetGuy', 'MageGuy', 'SummonerGuy', 'EngineerGuy']])
save('16-MiB-text-then-refused-values', pad + ',' + body + ',' + refused)
save('16-MiB-text', pad + ',' + body)
n = (16 * 1024 * 1024 - 30000) // 27
save('16-MiB-of-escaped-keys', ','.join('"Save\\u0056ersio%d":1' % i for i in range(n)) + ',' + body)
save('16-MiB-of-plain-keys', ','.join('"SaveVersio%d":1' % i for i in range(n)) + ',' + body)
EOF
echo "save start cost: $([ -n "${DISPLAY:-}" ] && echo "a real window on $DISPLAY" || echo headless), $(basename "$data")"
for shape in own maps-as-card-ids maps-under-an-unread-key 16-MiB-text-then-refused-values 16-MiB-text 16-MiB-of-escaped-keys \
             16-MiB-of-plain-keys; do
  area="$work/$shape.area"
  figures=$(start "$area" "$work/$shape")
  lines=$(grep -c '^save_data_release.sav: ' "$area/out" || true)
  next=$(stat -c %s "$area/qazo/save_data_release.sav")
  # The kept figure from the same save again (the first start may have set it aside).
  rm -f "$area/qazo/"save_data_*
  cp "$work/$shape" "$area/qazo/save_data_release.sav"
  printf '%-34s %9d bytes  %s  %s  %2d lines  next save %d bytes\n' "$shape" "$(stat -c %s "$work/$shape")" "$figures" \
    "$(kept "$area")" "$lines" "$next"
done
