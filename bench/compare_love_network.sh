#!/usr/bin/env bash
# Round trips of 64-byte messages over loopback: ours through the socket table and the network
# pass (TCP with engine framing, reliable UDP) beside LÖVE's bundled socket library on the same
# exchange (TCP, and UDP with sequence ids, kept copies and batched acknowledgements as ours has
# them: the library has no reliable UDP; its plain UDP is shown beside for the floor). Needs
# Debian's love and Google Benchmark. Both sides run pinned to the same CPUs (BENCH_CPUS, default
# 2,3), in three interleaved rounds; prints each round's microseconds per round trip and the
# ratios (LÖVE / ours: 1 or more is level or better).
# Usage: bench/compare_love_network.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}  # a folder of its own: configured for Release here
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BENCH=ON >/dev/null
cmake --build "$build" --target bench_network_loopback >/dev/null
pin=(taskset -c "${BENCH_CPUS:-2,3}")
for round in 1 2 3; do
    csv=$("${pin[@]}" "$build/bench/bench_network_loopback" --benchmark_min_time=2 --benchmark_format=csv 2>/dev/null)
    ours_tcp=$(echo "$csv" | awk -F, '/BM_TcpRoundTrip/ {print $3 / 1000}')
    ours_udp=$(echo "$csv" | awk -F, '/BM_ReliableUdpRoundTrip/ {print $3 / 1000}')
    love_out=$("${pin[@]}" love bench/love/network 2>/dev/null)
    love_tcp=$(echo "$love_out" | awk '/love tcp:/ {print $6}')
    love_udp=$(echo "$love_out" | awk '/love udp:/ {print $6}')
    love_acked=$(echo "$love_out" | awk '/love udp acknowledged:/ {print $7}')
    echo "round $round"
    printf "  ours TCP %.2f us, LOVE TCP %.2f us: LOVE / ours %.2f\n" "$ours_tcp" "$love_tcp" \
        "$(awk -v a="$ours_tcp" -v b="$love_tcp" 'BEGIN { print b / a }')"
    printf "  ours reliable UDP %.2f us, LOVE acknowledged UDP %.2f us: LOVE / ours %.2f (plain UDP %.2f us)\n" \
        "$ours_udp" "$love_acked" "$(awk -v a="$ours_udp" -v b="$love_acked" 'BEGIN { print b / a }')" "$love_udp"
done
