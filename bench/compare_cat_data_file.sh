#!/usr/bin/env bash
# Times the loading of a 100 MB game data file beside `cat file > /dev/null` on the same file, in
# one run, and prints both times and the ratio (load / cat; target: at most 1.5). Loading is what
# start-up does: the runner's image of the file (mapped privately, read as it is touched; the chunks
# the walks patch are read up front), then the pre-pass and the second walk. That reads only a few
# of the file's megabytes, so the target is counted on the same load with every byte of the image
# read as well: the bytes cat reads. The plain read into a fresh buffer is shown too, for
# reference. For a person to run; no test calls it.
#
#   bench/compare_cat_data_file.sh        (BUILD_DIR=... another build directory)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
target=bench_data_file
goal=1.5

"$root/scripts/setup"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BENCH=ON >/dev/null
cmake --build "$build" --target "$target" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export DATA_FILE_BENCH_PATH="$work/data.win"
echo "writing $(basename "$DATA_FILE_BENCH_PATH") with the builder..." >&2
"$build/bench/$target" --benchmark_filter=NONE >/dev/null 2>&1 || true
[ -f "$DATA_FILE_BENCH_PATH" ] || "$build/bench/$target" --benchmark_filter=BM_DataFileImage --benchmark_min_time=0.01 >/dev/null

# Rounds alternate cat and the runner so that both meet the same load; each side keeps its best.
for round in 1 2 3; do
    echo "  round $round" >&2
    python3 - "$DATA_FILE_BENCH_PATH" >>"$work/cat.txt" <<'EOF2'
import subprocess, sys, time
best = None
for _ in range(5):
    t = time.perf_counter()
    subprocess.run(["cat", sys.argv[1]], stdout=subprocess.DEVNULL, check=True)
    ms = (time.perf_counter() - t) * 1000
    best = ms if best is None else min(best, ms)
print(best)
EOF2
    "$build/bench/$target" --benchmark_repetitions=5 --benchmark_out="$work/runner-$round.json" \
        --benchmark_out_format=json >/dev/null 2>"$work/stderr.txt" || { cat "$work/stderr.txt" >&2; exit 1; }
done

python3 - "$work" "$goal" "$(stat -c %s "$DATA_FILE_BENCH_PATH")" <<'EOF2'
import glob, json, os, sys
work, goal, size = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
cat = min(float(line) for line in open(os.path.join(work, "cat.txt")))
best = {}
for path in glob.glob(os.path.join(work, "runner-*.json")):
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = b["run_name"].split("/")[0]
        ms = b["real_time"] if b.get("time_unit") == "ms" else b["real_time"] / 1e6
        best[name] = min(ms, best.get(name, ms))
print(f"file: {size / 2**20:.1f} MB")
print(f"{'cat file > /dev/null':40} {cat:9.1f} ms")
rows = [("BM_DataFileRead", "read into a fresh buffer"), ("BM_DataFileImage", "runner image (mapped)"),
        ("BM_DataFileLoad", "runner image + both walks"),
        ("BM_DataFileLoadEveryByte", "the same, every byte read")]
for name, label in rows:
    if name in best:
        print(f"{label:40} {best[name]:9.1f} ms   {best[name] / cat:5.2f}x cat")
if "BM_DataFileLoadEveryByte" in best:
    ratio = best["BM_DataFileLoadEveryByte"] / cat
    print(f"\nloading with every byte read is {ratio:.2f}x cat (target: at most {goal:g}x): "
          f"{'met' if ratio <= goal else 'NOT met'}")
EOF2
