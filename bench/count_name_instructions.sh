#!/usr/bin/env bash
# Instructions a name for each row of bench_names, counted by callgrind (exact on a busy machine,
# where times are not): each row run alone for one iteration of its 3,000 names, counting only
# inside the row's own function, over the names.
#   bench/count_name_instructions.sh [build dir, default build]
set -euo pipefail
build=${1:-build}
program="$build/bench/bench_names"
names=3000  # kNames in names_bench.cpp
[ -x "$program" ] || { echo "count_name_instructions: no $program (build the bench_names target)" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "count_name_instructions: valgrind is missing (scripts/setup bench)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows=(
  "Hash/murmur3|names_bench::HashMurmur3(char const*)"
  "Hash/siphash24|names_bench::HashSipHash24(char const*)"
  "Hash/keyed|names_bench::HashKeyed(char const*)"
  "TableFind/murmur3|names_bench::Table::Find(char const*) const"
  "TableFind/siphash24|names_bench::Table::Find(char const*) const"
  "TableFind/keyed|names_bench::Table::Find(char const*) const"
  "string_int_map_find|names_bench::FindInMap(StringIntMap const&, char const*)"
  "GetId/compiled|names_bench::IdOf(char const*)"
  "GetId/from_file|names_bench::IdOf(char const*)"
  "MapFind/8|names_bench::FindInDsMap(CDS_Map const&, RValue const&)"
  "MapFind/3000|names_bench::FindInDsMap(CDS_Map const&, RValue const&)"
)
printf '%-22s %14s\n' row "instr. a name"
for entry in "${rows[@]}"; do
  row=${entry%%|*}
  function=${entry#*|}
  out="$work/callgrind.out"
  # Bound at once: a first call's symbol lookup is no part of any row.
  LD_BIND_NOW=1 valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
    --toggle-collect="$function" "$program" --benchmark_filter="^$row\$" --benchmark_min_time=0 >/dev/null 2>&1
  total=$(sed -n 's/^totals: //p' "$out")
  awk -v row="$row" -v total="$total" -v names="$names" 'BEGIN { printf "%-22s %14.1f\n", row, total / names }'
done
