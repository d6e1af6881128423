#!/usr/bin/env python3
"""SipHash-c-d as its paper defines it, written for clarity rather than speed: the message padded
with zero bytes to one byte short of a multiple of eight and then its length modulo 256, read as
little-endian 64-bit words. Prints the SipHash-1-3 values under the key 00 .. 0f of the messages
00 .. (n - 1) for n = 0 to 64, as the keyed hash's test (keyed_hash_test.cpp) holds them."""

MASK = (1 << 64) - 1


def rotl(x, b):
    return ((x << b) | (x >> (64 - b))) & MASK


def sipround(v):
    v0, v1, v2, v3 = v
    v0 = (v0 + v1) & MASK; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32)
    v2 = (v2 + v3) & MASK; v3 = rotl(v3, 16); v3 ^= v2
    v0 = (v0 + v3) & MASK; v3 = rotl(v3, 21); v3 ^= v0
    v2 = (v2 + v1) & MASK; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32)
    return [v0, v1, v2, v3]


def siphash(c, d, key, message):
    k0 = int.from_bytes(key[:8], "little")
    k1 = int.from_bytes(key[8:], "little")
    v = [k0 ^ 0x736F6D6570736575, k1 ^ 0x646F72616E646F6D, k0 ^ 0x6C7967656E657261, k1 ^ 0x7465646279746573]
    padded = bytes(message) + bytes((7 - len(message)) % 8) + bytes([len(message) % 256])
    assert len(padded) % 8 == 0
    for i in range(0, len(padded), 8):
        m = int.from_bytes(padded[i:i + 8], "little")
        v[3] ^= m
        for _ in range(c):
            v = sipround(v)
        v[0] ^= m
    v[2] ^= 0xFF
    for _ in range(d):
        v = sipround(v)
    return v[0] ^ v[1] ^ v[2] ^ v[3]


key = bytes(range(16))
# The paper's own example and the reference code's first value, at its published round counts.
assert siphash(2, 4, key, bytes(range(15))) == 0xA129CA6149BE45E5
assert siphash(2, 4, key, b"") == 0x726FDB47DD0E0E31
for n in range(65):
    print("0x%016xull," % siphash(1, 3, key, bytes(range(n))))
