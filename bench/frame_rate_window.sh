# Sourced by the bench scripts that count a game's frames in a real X window: a work folder
# ($work, kept with BENCH_KEEP=1), the frame counter built into it ($work/frame_counter.so,
# bench/frame_counter.c), and the display: BENCH_DISPLAY, or a new Xvfb at 1280x720 with openbox.
# What the script starts goes in pids, ended on exit. SDL's sound is its silent driver.
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [[ -n "${BENCH_KEEP:-}" ]]; then echo "work folder: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
cc -shared -fPIC -O2 -o "$work/frame_counter.so" bench/frame_counter.c -ldl

if [[ -n "${BENCH_DISPLAY:-}" ]]; then
  export DISPLAY=$BENCH_DISPLAY
else
  number=90
  while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do number=$((number + 1)); done
  # Without -noreset the server resets as xdpyinfo leaves, and may refuse openbox meanwhile.
  Xvfb ":$number" -screen 0 1280x720x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=:$number
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
fi
export SDL_AUDIODRIVER=dummy
