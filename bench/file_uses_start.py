#!/usr/bin/env python3
"""The game's start and first frames with a file from elsewhere at the costliest shape of its use:
each shape is written beside a copy of the game's data file (or into its save area, or named by an
option), the game is started on it without a window (frame hashes, to the tenth frame) and in a
real X window (to the sixtieth present, counted by bench/present_log.c), and the peak resident
memory is printed with the milliseconds to the tenth frame or the first present, and in the
window the median and longest time between presents.

  bench/file_uses_start.py [--build build] [--display :N] [--runner path] [shape ...]

--display names an X server to draw in (an Xvfb of your own: Xvfb :N -screen 0 1280x720x24 -noreset);
without one the windowed rows are left out. Shapes: none, pad-connects (a pad connected and lost
a million times in frame 0), pad-buttons, window-sizes (windowless only: the window script plays
on the in-memory window), splash-16k (a splash.png of 16384 x 16384 pixels in 261 KB), splash-8k
(7680 x 4320), libraries (options.ini naming a library in each of 40,329 sections), hiscore
(1 MiB of 0xFF).
"""
import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPT_MOST = 16 << 20


def png(width, height):
    """A PNG of one palette colour, its rows deflated as they come."""
    packer = zlib.compressobj(9)
    row = b"\0" + bytes(width)
    data = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)) +
            chunk(b"PLTE", b"\x28\x50\x78") + chunk(b"IDAT", data) + chunk(b"IEND", b""))


def repeat(line, most):
    return line * (most // len(line))


# Each shape: files beside the game, files in the save area, and files named by options.
SHAPES = {
    "none": ({}, {}, {}),
    "pad-connects": ({}, {}, {"-padplayback": repeat(b"0 connect 0\n0 disconnect 0\n", SCRIPT_MOST)}),
    "pad-buttons": ({}, {}, {"-padplayback": repeat(b"0 button 0 0 1\n", SCRIPT_MOST)}),
    "window-sizes": ({}, {}, {"-windowplayback": repeat(b"0 size 640 480\n0 size 800 600\n", SCRIPT_MOST)}),
    "splash-16k": ({"splash.png": lambda: png(16384, 16384)}, {}, {}),
    "splash-8k": ({"splash.png": lambda: png(7680, 4320)}, {}, {}),
    "libraries": ({"options.ini": lambda: repeat(b"[a]\nPreGraphicsInitFile=x\n", 1 << 20)}, {}, {}),
    "hiscore": ({}, {"hiscore.dat": lambda: b"\xff" * (1 << 20)}, {}),
}


def peak_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def prepare(work, data_file, shape):
    beside, area, options = SHAPES[shape]
    game = os.path.join(work, "game")
    os.makedirs(game)
    shutil.copy(data_file, game)
    texts = os.path.join(os.path.dirname(data_file), "Texts")
    if os.path.isdir(texts):
        shutil.copytree(texts, os.path.join(game, "Texts"))
    for name, make in beside.items():
        open(os.path.join(game, name), "wb").write(make() if callable(make) else make)
    save = os.path.join(work, "save", "qazo")
    os.makedirs(save)
    for name, make in area.items():
        open(os.path.join(save, name), "wb").write(make())
    arguments = []
    for option, text in options.items():
        path = os.path.join(work, option.strip("-") + ".txt")
        open(path, "wb").write(text)
        arguments += [option, path]
    return os.path.join(game, os.path.basename(data_file)), os.path.join(work, "save"), arguments


def windowless(runner, game, save, arguments):
    environment = dict(os.environ, XDG_DATA_HOME=save, SDL_AUDIODRIVER="dummy")
    started = time.monotonic()
    process = subprocess.Popen([runner, "-game", game, "-framehashes", "-steppedclock"] + arguments, env=environment,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    for line in process.stdout:
        if line.startswith(b"frame 10 hash"):
            break
    elapsed = (time.monotonic() - started) * 1000
    kib = peak_kib(process.pid)
    process.send_signal(signal.SIGTERM)
    process.communicate(timeout=60)
    return "peak %7.1f MB, tenth frame %6.0f ms" % (kib / 1024, elapsed)


def windowed(runner, game, save, arguments, display, logger, work):
    log = os.path.join(work, "presents.txt")
    environment = dict(os.environ, XDG_DATA_HOME=save, SDL_AUDIODRIVER="dummy", DISPLAY=display, PRESENT_LOG=log,
                       LD_PRELOAD=logger)
    process = subprocess.Popen([runner, "-game", game] + arguments, env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 120
    rows = []
    while time.monotonic() < deadline and process.poll() is None:
        rows = [line.split() for line in open(log)] if os.path.exists(log) else []
        if len(rows) >= 60:
            break
        time.sleep(0.2)
    kib = peak_kib(process.pid)
    process.send_signal(signal.SIGTERM)
    process.wait(timeout=60)
    if not rows:
        return "no present"
    times = [float(row[1]) for row in rows]
    gaps = sorted(b - a for a, b in zip(times, times[1:])) or [0]
    return "peak %7.1f MB, first present %6.0f ms, frames %5.1f ms (longest %6.1f)" % (
        max(kib, int(rows[-1][3])) / 1024, times[0], gaps[len(gaps) // 2], gaps[-1])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--display")
    parser.add_argument("--runner")
    parser.add_argument("shapes", nargs="*", default=list(SHAPES))
    options = parser.parse_args()
    runner = options.runner or os.path.join(options.build, "runner", "runner")
    data_file = os.path.join(options.build, "runner", "data.win")
    with tempfile.TemporaryDirectory() as scratch:
        logger = os.path.join(scratch, "present_log.so")
        subprocess.check_call(["cc", "-shared", "-fPIC", "-O2", "-o", logger, os.path.join(ROOT, "bench", "present_log.c"), "-ldl"])
        for shape in options.shapes:
            rows = [("windowless", None)] + ([("window", options.display)] if options.display else [])
            for kind, display in rows:
                if kind == "window" and shape == "window-sizes":
                    continue
                work = tempfile.mkdtemp(dir=scratch)
                game, save, arguments = prepare(work, data_file, shape)
                if kind == "window":
                    figure = windowed(runner, game, save, arguments, display, logger, work)
                else:
                    figure = windowless(runner, game, save, arguments)
                print("%-13s %-10s %s" % (shape, kind, figure), flush=True)
                shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
