#!/usr/bin/env bash
# Round trips of 64-byte messages over loopback: ours through the socket table and the network
# pass (TCP with engine framing, reliable UDP) beside LÖVE's bundled socket library on the same
# exchange (TCP, and plain UDP: it has no reliable UDP). Needs Debian's love and Google
# Benchmark. Prints both sides' microseconds per round trip and the ratios.
# Usage: bench/compare_love_network.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}  # a folder of its own: configured for Release here
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BENCH=ON >/dev/null
cmake --build "$build" --target bench_network_loopback >/dev/null
csv=$("$build/bench/bench_network_loopback" --benchmark_min_time=2 --benchmark_format=csv 2>/dev/null)
ours_tcp=$(echo "$csv" | awk -F, '/BM_TcpRoundTrip/ {print $3 / 1000}')
ours_udp=$(echo "$csv" | awk -F, '/BM_ReliableUdpRoundTrip/ {print $3 / 1000}')
love_out=$(love bench/love/network 2>/dev/null)
love_tcp=$(echo "$love_out" | awk '/love tcp/ {print $6}')
love_udp=$(echo "$love_out" | awk '/love udp/ {print $6}')
printf "ours TCP: %.2f us per round trip (%.0f messages/s)\n" "$ours_tcp" "$(awk -v t="$ours_tcp" 'BEGIN { print 2e6 / t }')"
printf "ours reliable UDP: %.2f us per round trip (%.0f messages/s)\n" "$ours_udp" "$(awk -v t="$ours_udp" 'BEGIN { print 2e6 / t }')"
echo "$love_out"
awk -v a="$ours_tcp" -v b="$love_tcp" 'BEGIN { printf "TCP ours / LOVE: %.2f\n", a / b }'
awk -v a="$ours_udp" -v b="$love_udp" 'BEGIN { printf "UDP ours / LOVE: %.2f\n", a / b }'
