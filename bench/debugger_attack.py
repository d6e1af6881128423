#!/usr/bin/env python3
"""A debugger client with the login key that tries to hold the game's frame, for
bench/debugger_attacks.sh. Two ways:
  flood  a stream of small requests (the picked instance, 16 bytes each way) whose replies it
         never reads, until the link drops it or the time is up;
  watch  one watch that loops for ever, sent again as soon as its reply comes.
Usage: debugger_attack.py flood|watch <port> <key file> <seconds>
Prints "start <wall-clock s>", then "end <wall-clock s> requests <n> dropped <yes|no> after <s>".
"""
import errno
import select
import socket
import struct
import sys
import time

MAGIC = 0xBE11C0DE
REQUEST = 0x2C
HELLO = b"ZV:Vantor-Connect\0"


def packet(command, payload=b""):
    return struct.pack("<IIII", MAGIC, REQUEST, 16 + len(payload), command) + payload


def read_exactly(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    return data


def login(port, key):
    sock = socket.create_connection(("127.0.0.1", port))
    sock.settimeout(10)
    if read_exactly(sock, len(HELLO)) != HELLO:
        raise ConnectionError("no hello")
    sock.sendall(struct.pack("<IIII", 0xCAFEBABE, 0xDEAFBEAD, 16 + len(key), 0) + key)
    confirm = struct.unpack("<III", read_exactly(sock, 12))
    if confirm != (0xF00DBEEB, 0x0BADC0DE, 12):
        raise ConnectionError("login refused")
    return sock


def looping_watch():
    # One expression: its name, the code "loop: b loop", no variables, functions or strings.
    name = b"loop\0"
    code = struct.pack("<I", 0xB6000000)
    expression = struct.pack("<I", len(name)) + name + struct.pack("<I", len(code)) + code + struct.pack("<IIII", 0, 0, 0, 0)
    return packet(10, struct.pack("<iI", 1, 0) + expression)


def flood(sock, until):
    sock.setblocking(False)
    burst = packet(15) * 4096
    pending = b""
    sent = 0
    while time.time() < until:
        if not pending:
            pending = burst
        _, writable, _ = select.select([], [sock], [], 0.05)
        if not writable:
            continue
        try:
            n = sock.send(pending)
        except BlockingIOError:
            continue
        except OSError as e:
            # Dropped: the link closed the connection with requests still unread, which resets it.
            if e.errno in (errno.EPIPE, errno.ECONNRESET):
                return sent // 16, True
            raise
        sent += n
        pending = pending[n:]
    return sent // 16, False


def watch(sock, until):
    request = looping_watch()
    asked = 0
    while time.time() < until:
        sock.sendall(request)
        asked += 1
        head = read_exactly(sock, 12)
        _, length, _ = struct.unpack("<III", head)
        read_exactly(sock, length - 12)
    return asked, False


def main():
    mode, port, key_file, seconds = sys.argv[1], int(sys.argv[2]), sys.argv[3], float(sys.argv[4])
    with open(key_file, "rb") as f:
        key = f.read().strip()
    sock = login(port, key)
    start = time.time()
    print("start %.2f" % start, flush=True)
    requests, dropped = (flood if mode == "flood" else watch)(sock, start + seconds)
    end = time.time()
    print("end %.2f requests %d dropped %s after %.1f" % (end, requests, "yes" if dropped else "no", end - start), flush=True)
    sock.close()


if __name__ == "__main__":
    main()
