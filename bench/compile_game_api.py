#!/usr/bin/env python3
"""Writes a synthetic game of 1,000 functions in the game-code layer's usual style and reports
what it costs to compile: CPU seconds and machine code (.text bytes), with and without the
precompiled game-code header. A script for a person to run; no test calls it.

  bench/compile_game_api.py [--functions N] [--files F] [--keep DIR]

Each card of the game is four functions: a constructor over a shared base (its parent run,
fields set; its two methods bound after it), two method bodies and one script; the files are compiled one
by one as the game's own build compiles them (same compiler, flags and include paths).
Goal: 1,000 functions under 60 CPU-seconds and 1.5 MB of text.
"""
import argparse
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
HEADER = "runner/script/game_api/game_api.h"
FLAGS = ["-std=c++20", "-O2", "-g1", "-DNDEBUG", "-Wall", "-Wextra", "-I" + ROOT, "-isystem", "/usr/include/json-c"]

BASE = '''// The base every synthetic card stands on, and the script a card calls when it kills.
#include "runner/script/game_api/game_api.h"

namespace synthetic {
using namespace zvs;

ZVS_CONSTRUCTOR(CardBase) {
    self[v<"name">] = Arg(0);
    self[v<"cost">] = Arg(1);
    self[v<"plays">] = 0;
}

ZVS_SCRIPT(OnKill) {
    Value target = Arg(0);
    target[v<"dead">] = true;
    Global()[v<"kills">] += Arg(1);
    return Global()[v<"kills">];
}
}  // namespace synthetic
'''

CARD = '''
ZVS_CONSTRUCTOR(Card{k}) {{
    Inherit(script<"CardBase">, "card{k}", {cost});
    self[v<"damage">] = {damage};
}}

ZVS_METHOD(Card{k}, Play) {{
    Value target = Arg(0);
    target[v<"hp">] -= self[v<"damage">];
    if (target[v<"hp">] <= 0) Call(script<"OnKill">, target, self[v<"cost">]);
    self[v<"plays">] += 1;
    return target[v<"hp">];
}}

ZVS_METHOD(Card{k}, Text) {{
    return self[v<"name">] + Value(" deals ") + self[v<"damage">].AsInt32() * {mult};
}}

ZVS_SCRIPT(card{k}_bonus) {{
    Value total = 0;
    for (int32_t i = 0, n = Arg(0).AsInt32(); i < n; ++i) total = total + Value(Arg(1));
    return Compare(total, {cap}) > 0 ? total : Value({cap});
}}
'''


def write_game(folder, functions, files):
    cards = max(1, (functions - 2) // 4)
    per_file = (cards + files - 1) // files
    sources = []
    with open(os.path.join(folder, "card_base.cpp"), "w") as f:
        f.write(BASE)
    sources.append("card_base.cpp")
    for n in range(files):
        first, last = n * per_file, min(cards, (n + 1) * per_file)
        if first >= last:
            break
        name = f"cards_{n:02d}.cpp"
        with open(os.path.join(folder, name), "w") as f:
            f.write('#include "runner/script/game_api/game_api.h"\n\nnamespace synthetic {\nusing namespace zvs;\n')
            for k in range(first, last):
                f.write(CARD.format(k=k, mult=k % 3 + 1, cost=k % 5, damage=k % 7 + 1, cap=k % 11 + 5))
            f.write("}  // namespace synthetic\n")
        sources.append(name)
    return sources, cards * 4 + 2


def cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def text_bytes(objects):
    total = 0
    for obj in objects:
        out = subprocess.run(["size", "-A", obj], capture_output=True, text=True, check=True).stdout
        for line in out.splitlines():
            parts = line.split()
            if len(parts) >= 2 and parts[0].startswith(".text"):
                total += int(parts[1])
    return total


def compile_all(compiler, folder, sources, extra):
    start = cpu_seconds()
    objects = []
    for source in sources:
        obj = os.path.join(folder, source + ".o")
        subprocess.run([compiler, *FLAGS, *extra, "-c", os.path.join(folder, source), "-o", obj], check=True)
        objects.append(obj)
    return cpu_seconds() - start, text_bytes(objects)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--functions", type=int, default=1000)
    parser.add_argument("--files", type=int, default=25)
    parser.add_argument("--keep", help="write the game here and keep it")
    args = parser.parse_args()
    compiler = os.environ.get("CXX", "c++")
    folder = args.keep or tempfile.mkdtemp(prefix="synthetic_game_")
    os.makedirs(folder, exist_ok=True)
    try:
        sources, count = write_game(folder, args.functions, args.files)
        plain_cpu, plain_text = compile_all(compiler, folder, sources, [])
        # The precompiled header: built once (its cost counted), then taken by every file.
        pch_header = os.path.join(folder, "game_pch.h")
        with open(pch_header, "w") as f:
            f.write(f'#include "{HEADER}"\n')
        start = cpu_seconds()
        subprocess.run([compiler, *FLAGS, "-x", "c++-header", pch_header, "-o", pch_header + ".gch"], check=True)
        pch_build = cpu_seconds() - start
        pch_cpu, pch_text = compile_all(compiler, folder, sources, ["-include", pch_header, "-Winvalid-pch"])
        print(f"synthetic game: {count} functions in {len(sources)} files ({compiler})")
        print(f"  plain:               {plain_cpu:6.1f} CPU-s  {plain_text / 1e6:5.2f} MB text")
        print(f"  precompiled header:  {pch_cpu + pch_build:6.1f} CPU-s  {pch_text / 1e6:5.2f} MB text"
              f"  (header {pch_build:.1f} s)")
        print("  goal:                  60.0 CPU-s   1.50 MB text")
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
