#!/usr/bin/env python3
"""Independent MurmurHash3 (x86, 32-bit) used to derive the expected values in
tests/script/registry_test.cpp. Run it to print the vectors and a pair of names whose
31-bit hashes collide."""

import itertools
import sys


def rotl32(x, r):
    return ((x << r) | (x >> (32 - r))) & 0xFFFFFFFF


def fmix32(h):
    h ^= h >> 16
    h = (h * 0x85EBCA6B) & 0xFFFFFFFF
    h ^= h >> 13
    h = (h * 0xC2B2AE35) & 0xFFFFFFFF
    h ^= h >> 16
    return h


def murmur3_32(data: bytes, seed: int = 0) -> int:
    c1, c2 = 0xCC9E2D51, 0x1B873593
    h = seed & 0xFFFFFFFF
    n = len(data)
    blocks = n // 4
    for i in range(blocks):
        k = int.from_bytes(data[4 * i:4 * i + 4], "little")
        k = (k * c1) & 0xFFFFFFFF
        k = rotl32(k, 15)
        k = (k * c2) & 0xFFFFFFFF
        h ^= k
        h = rotl32(h, 13)
        h = (h * 5 + 0xE6546B64) & 0xFFFFFFFF
    tail = data[4 * blocks:]
    k = 0
    if len(tail) >= 3:
        k ^= tail[2] << 16
    if len(tail) >= 2:
        k ^= tail[1] << 8
    if len(tail) >= 1:
        k ^= tail[0]
        k = (k * c1) & 0xFFFFFFFF
        k = rotl32(k, 15)
        k = (k * c2) & 0xFFFFFFFF
        h ^= k
    h ^= n
    return fmix32(h)


VECTORS = [
    (b"", 0),
    (b"", 1),
    (b"", 0xFFFFFFFF),
    (b"a", 0),
    (b"ab", 0),
    (b"abc", 0),
    (b"abcd", 0),
    (b"Hello, world!", 0),
    (b"Hello, world!", 1234),
    (b"\xff\xfe\x80", 0),  # tail bytes above 0x7f must be taken unsigned
    (b"The quick brown fox jumps over the lazy dog", 0),
    (b"Fighter", 0),
]


def collision():
    """Two short names whose hashes agree in the low 31 bits (the stored hash)."""
    seen = {}
    alphabet = "abcdefghijklmnopqrstuvwxyz"
    for length in range(1, 6):
        for letters in itertools.product(alphabet, repeat=length):
            name = "v_" + "".join(letters)
            h = murmur3_32(name.encode()) & 0x7FFFFFFF
            if h in seen:
                return seen[h], name, h
            seen[h] = name
    return None


def main():
    for data, seed in VECTORS:
        print(f"{data!r} seed {seed:#x}: {murmur3_32(data, seed):#010x}")
    if "--collision" in sys.argv:
        print("collision:", collision())


if __name__ == "__main__":
    main()
