#!/usr/bin/env python3
"""The start's peak memory and time with the save area's text sheets and fonts at their costliest
shapes: each shape is written into a save area of its own, the game (the menu fixture's data file)
is started on it without a window (frame hashes) and in a real X window, and the peak resident
memory (/usr/bin/time -v) is printed with the seconds to its first frame and to the main menu.

  bench/text_sheets_start.py [--build build] [--display :N] [--runner path] [shape ...]

--display names an X server to draw in (an Xvfb of your own: Xvfb :N -screen 0 1280x720x24 -noreset);
without one the windowed rows are left out. Shapes: none, cell, cell-spaces, cell-lines, commas,
columns, keys, english-10k, font-127m, font-tall.
"""
import argparse
import csv
import io
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEXTS = os.path.join(ROOT, "content", "Texts")
MOST = 4 << 20
SHEETS = sorted(os.listdir(TEXTS))
GAME = "game_text - SheetMaster.csv"
FONT = "Fonts/Cang_Er_Yu_Yang_Ti-W05china_common.ttf"  # the font the Chinese texts load
SYSTEM_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def play_cell(piece, quoted=False):
    """The game's sheet with its "Play" text filling the 4 MiB a sheet may hold."""
    data = open(os.path.join(TEXTS, GAME), "rb").read()
    lines = data.split(b"\n")
    room = MOST - len(data) - 16
    cell = piece * (room // len(piece))
    lines[1] = b"Play," + (b'"' + cell + b'"' if quoted else cell) + b",x"
    return {GAME: b"\n".join(lines)}


def rows_to_bound(head, row):
    """The head, then row(0), row(1) ... while the sheet stays within 4 MiB."""
    rows, size = [head], len(head)
    for r in range(1 << 30):
        line = row(r)
        if size + len(line) > MOST:
            return b"".join(rows)
        rows.append(line)
        size += len(line)


def columns():
    """1,024 language codes, then rows of a key each and empty cells, in every sheet."""
    return {name: rows_to_bound(b"S%d," % index + b",".join(b"%d" % i for i in range(1023)) + b"\n",
                                lambda r: b"%d" % r + b"," * 1023 + b"\n")
            for index, name in enumerate(SHEETS)}


def keys():
    """The shortest rows of a key and an English text, in every sheet."""
    return {name: rows_to_bound(b"S%d,EN\n" % index, lambda r: b"%x,a\n" % r) for index, name in enumerate(SHEETS)}


def english_10k():
    """The game's own sheets with every English cell 10 KB long (one past 4 MiB is left out)."""
    out = {}
    for name in SHEETS:
        rows = list(csv.reader(open(os.path.join(TEXTS, name), encoding="utf-8", newline="")))
        for row in rows[1:]:
            if len(row) > 1:
                row[1] = "x" * 10239 + " "
        text = io.StringIO()
        csv.writer(text, lineterminator="\n").writerows(rows)
        data = text.getvalue().encode()
        if len(data) <= MOST:
            out[name] = data
    return out


def font_padded():
    """A real font padded to 127 MiB, the game's language set to the one that loads it."""
    data = open(SYSTEM_FONT, "rb").read()
    return {FONT: data + bytes((127 << 20) - len(data))}


def font_tall():
    """A real font whose em is 16 units and whose line claims 98,302."""
    data = bytearray(open(SYSTEM_FONT, "rb").read())
    tables = {}
    for i in range(struct.unpack(">H", data[4:6])[0]):
        entry = 12 + 16 * i
        tables[bytes(data[entry:entry + 4])] = struct.unpack(">I", data[entry + 8:entry + 12])[0]
    struct.pack_into(">H", data, tables[b"head"] + 18, 16)
    struct.pack_into(">hhhH", data, tables[b"hhea"] + 4, 32767, -32768, 32767, 65535)
    return {FONT: bytes(data)}


SHAPES = {
    "none": lambda: {},
    "cell": lambda: play_cell(b"P"),
    "cell-spaces": lambda: play_cell(b"P "),
    "cell-lines": lambda: play_cell(b"\n", quoted=True),
    "commas": lambda: {name: b"," * MOST for name in SHEETS},
    "columns": columns,
    "keys": keys,
    "english-10k": english_10k,
    "font-127m": font_padded,
    "font-tall": font_tall,
}


def run(runner, game, area, display, first, last, timeout=300):
    """Peak MiB, seconds to the first line holding `first`, seconds to `last` (None: not seen)."""
    env = dict(os.environ, XDG_DATA_HOME=area, SDL_AUDIODRIVER="dummy")
    arguments = [runner, "-game", game, "-steppedclock"]
    if display:
        env.update(SDL_VIDEODRIVER="x11", DISPLAY=display)
    else:
        env["SDL_VIDEODRIVER"] = "dummy"
        arguments.append("-framehashes")
    start = time.time()
    process = subprocess.Popen(["/usr/bin/time", "-v"] + arguments, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=env)
    seen = {}
    errors = []

    def read(stream, keep):
        for line in stream:
            if keep is not None:
                keep.append(line)
            for part in (first, last):
                if part not in seen and part.encode() in line:
                    seen[part] = time.time() - start

    readers = [threading.Thread(target=read, args=(process.stdout, None)),
               threading.Thread(target=read, args=(process.stderr, errors))]
    for reader in readers:
        reader.start()
    while time.time() - start < timeout and last not in seen and process.poll() is None:
        time.sleep(0.05)
    for child in subprocess.run(["pgrep", "-P", str(process.pid)], capture_output=True, text=True).stdout.split():
        os.kill(int(child), signal.SIGTERM)
    process.wait()
    for reader in readers:
        reader.join()
    peak = re.search(rb"Maximum resident set size \(kbytes\): (\d+)", b"".join(errors))
    return (int(peak.group(1)) / 1024 if peak else -1), seen.get(first), seen.get(last)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runner")
    parser.add_argument("--display")
    parser.add_argument("shapes", nargs="*", default=list(SHAPES))
    options = parser.parse_args()
    runner = options.runner or os.path.join(options.build, "runner", "runner")
    game = os.path.join(options.build, "runner", "menu.win")
    seconds = lambda s: "-" if s is None else "%.2f s" % s
    print("shape | where | peak | first frame | menu")
    for shape in options.shapes:
        area = tempfile.mkdtemp(prefix="text_sheets_start_")
        try:
            for name, data in SHAPES[shape]().items():
                path = os.path.join(area, "qazo", name if name.startswith("Fonts/") else "Texts/" + name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                open(path, "wb").write(data)
            if shape.startswith("font"):
                open(os.path.join(area, "qazo", "save_settings.ini"), "w").write('[settings]\nlanguage="ZH"\n')
            rows = [("no window", None, "frame 0 hash")]
            if options.display:
                rows.append(("a real window", options.display, "frame 1: room 1,"))
            for where, display, first in rows:
                peak, to_first, to_menu = run(runner, game, area, display, first, ": room 1 menu 1 game 0")
                print("%s | %s | %.1f MiB | %s | %s" % (shape, where, peak, seconds(to_first), seconds(to_menu)))
                sys.stdout.flush()
        finally:
            shutil.rmtree(area, ignore_errors=True)


if __name__ == "__main__":
    main()
