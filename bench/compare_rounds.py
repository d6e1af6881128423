#!/usr/bin/env python3
"""Every row of the speed table in interleaved rounds: each round runs, row by row, our side and
then its peers on the same work, all pinned to the same CPUs, so that each side of a row meets the
same load. Prints, per row, ours, each peer's and the ratio (peer / ours for times, ours / peer
for rates: 1 or more means ours is level or better) as the range over the rounds.

  bench/compare_rounds.py [--build build] [--cpus 2,3] [--rounds 3] [--only regex]

Ours: the Google Benchmark programs of the build folder (bench/<program>, built with
-DRUNNER_BENCH=ON). Peers: Lua 5.4 and LuaJIT with its compiler off on bench/lua/*.lua (the same
loops; the harness's best of five), Lua 5.4's C API for the table built-ins (bench_lua_tables), LÖVE on bench/love/physics and bench/love/network, and real
time (60 frames a second) for the fight frames. `scripts/setup bench` installs the peers.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(cmd, env=None):
    full = dict(os.environ, **(env or {}))
    return subprocess.run(cmd, capture_output=True, text=True, env=full, cwd=ROOT).stdout


class Bench:
    def __init__(self, build, pin):
        self.build, self.pin = build, pin

    def google(self, program, name, value="ns_per_item", min_time=None):
        """One benchmark of a program: ns per item, or a counter's value."""
        # The report goes to a file of its own: some programs print to standard output as they run.
        with tempfile.NamedTemporaryFile(suffix=".json") as report:
            cmd = self.pin + [os.path.join(self.build, "bench", program), f"--benchmark_filter=^{re.escape(name)}(/.*)?$",
                              f"--benchmark_out={report.name}", "--benchmark_out_format=json"]
            if min_time:
                cmd.append(f"--benchmark_min_time={min_time}")
            run(cmd)
            try:
                data = json.load(open(report.name))
            except ValueError:
                return None
        for b in data.get("benchmarks", []):
            if b.get("run_type", "iteration") != "iteration":
                continue
            if value == "ns_per_item":
                return 1e9 / b["items_per_second"] if b.get("items_per_second") else None
            return b.get(value)
        return None

    def lua(self, interpreter, file, name):
        out = run(self.pin + interpreter + [os.path.join(ROOT, "bench", "lua", file), name])
        for line in out.splitlines():
            parts = line.split()
            if len(parts) == 2 and parts[0] == name:
                return float(parts[1])
        return None

    def love(self, folder, pattern, env=None):
        out = run(self.pin + ["love", os.path.join(ROOT, "bench", "love", folder)],
                  dict({"SDL_VIDEODRIVER": "offscreen"}, **(env or {})))
        m = re.search(pattern, out)
        return float(m.group(1)) if m else None


LUA = ["lua5.4"]
JOFF = ["luajit", "-joff"]


def rows(b):
    """(row, unit, ours, [(peer name, peer)], kind): kind "time" (lower is better) or "rate"."""
    out = []
    for name in ["bytecode_loop", "bytecode_arith", "bytecode_call", "bytecode_call_locals", "bytecode_member"]:
        out.append((name, "ns", lambda n=name: b.google("bench_bytecode", n),
                    [("Lua 5.4", lambda n=name: b.lua(LUA, "bytecode.lua", n)),
                     ("LuaJIT -joff", lambda n=name: b.lua(JOFF, "bytecode.lua", n))], "time"))
    for name in ["BM_FightFrame", "BM_FightFrameWithSpells", "BM_FightFrameWithHand"]:
        out.append((name, "frames/s", lambda n=name: b.google("bench_fight_loop", n, "frames_per_second", "1"),
                    [("real time", lambda: 60.0)], "rate"))
    for counter in ["worst_us", "p99_us"]:
        out.append((f"gc_worst_step {counter}", "us",
                    lambda c=counter: b.google("bench_script", "gc_worst_step", c), [], "time"))
    # Built-ins called from C++ as compiled code calls them, beside the same table work through
    # Lua's C API called from C++ (the peer of the row); Lua running the loop itself beside it.
    for program, lua_file, names in [("bench_builtin", "builtin_types.lua", ["var_struct_get", "var_struct_set"]),
                                     ("bench_ds", "ds_tables.lua", ["ds_map_set", "ds_map_get", "ds_list_read"])]:
        for name in names:
            out.append((name, "ns", lambda p=program, n=name: b.google(p, n),
                        [("Lua 5.4 C API", lambda n=name: b.google("bench_lua_tables", n)),
                         ("Lua 5.4 in Lua", lambda f=lua_file, n=name: b.lua(LUA, f, n))], "time"))
    for name in ["instance_frame_10k", "instance_frame_100k"]:
        out.append((name, "ns", lambda n=name: b.google("bench_instance_frame", n),
                    [("Lua 5.4", lambda n=name: b.lua(LUA, "instance_frame.lua", n))], "time"))
    for name in ["alloc_array4", "alloc_struct3"]:
        out.append((name, "ns", lambda n=name: b.google("bench_script", n),
                    [("Lua 5.4", lambda n=name: b.lua(LUA, "gc_alloc.lua", n))], "time"))
    out.append(("physics step, 2,000 bodies", "ms",
                lambda: (lambda t: 1000 / t if t else None)(
                    b.google("bench_physics", "BM_PhysicsFrames/particles:0", "items_per_second", "1")),
                [("LÖVE", lambda: (lambda r: 1000 / r if r else None)(
                    b.love("physics", r"love physics steps per second\D*([\d.]+)", {"PHYSICS_PARTICLES": "0"})))],
                "time"))
    out.append(("TCP round trip", "us", lambda: (lambda ns: ns / 1000 if ns else None)(
                    b.google("bench_network_loopback", "BM_TcpRoundTrip", "real_time", "1")),
                [("LÖVE", lambda: b.love("network", r"love tcp: \d+ round trips, ([\d.]+) us"))], "time"))
    out.append(("reliable UDP round trip", "us", lambda: (lambda ns: ns / 1000 if ns else None)(
                    b.google("bench_network_loopback", "BM_ReliableUdpRoundTrip", "real_time", "1")),
                [("LÖVE acknowledged", lambda: b.love("network", r"love udp acknowledged: \d+ round trips, ([\d.]+) us"))],
                "time"))
    return out


def span(values):
    values = [v for v in values if v is not None]
    if not values:
        return "-"
    lo, hi = min(values), max(values)
    fmt = (lambda v: f"{v:.3g}") if hi < 100 else (lambda v: f"{v:.0f}")
    return fmt(lo) if fmt(lo) == fmt(hi) else f"{fmt(lo)}–{fmt(hi)}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--cpus", default="2,3")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--only", default=".")
    args = ap.parse_args()
    b = Bench(os.path.abspath(args.build), ["taskset", "-c", args.cpus])
    table = [r for r in rows(b) if re.search(args.only, r[0])]
    results = {r[0]: {"ours": [], "peers": {p[0]: [] for p in r[3]}} for r in table}
    for round_ in range(args.rounds):
        for name, _, ours, peers, _ in table:
            print(f"round {round_ + 1}: {name}", file=sys.stderr)
            results[name]["ours"].append(ours())
            for peer, measure in peers:
                results[name]["peers"][peer].append(measure())
        with open(os.path.join("/proc", "loadavg")) as f:
            print(f"  load after round {round_ + 1}: {f.read().split()[0]}", file=sys.stderr)
    print(f"{'row':34} {'unit':8} {'ours':>14}  peers (value, ratio peer/ours for times, ours/peer for rates)")
    for name, unit, _, peers, kind in table:
        r = results[name]
        cells = []
        for peer, _ in peers:
            ratios = []
            for o, p in zip(r["ours"], r["peers"][peer]):
                if o and p:
                    ratios.append(p / o if kind == "time" else o / p)
            cells.append(f"{peer} {span(r['peers'][peer])} ({span(ratios)}x)")
        print(f"{name:34} {unit:8} {span(r['ours']):>14}  " + "; ".join(cells))


if __name__ == "__main__":
    main()
