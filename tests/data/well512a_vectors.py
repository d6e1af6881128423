#!/usr/bin/env python3
"""Independent WELL512a reference used to derive the expected values in
tests/platform/random_test.cpp and tests/builtin/random_builtins_test.cpp. Run it to print, per
seed, the first draws of the generator and the results of a few derived draws."""

M32 = 0xFFFFFFFF


class Well512a:
    def __init__(self, seed):
        self.seed = seed & M32
        x = self.seed
        self.state = []
        for _ in range(16):
            x = ((x * 214013 + 2531011) & M32) >> 16
            self.state.append(x)
        self.index = 0

    def next(self):
        s, i = self.state, self.index
        a = s[i]
        c = s[(i + 13) % 16]
        b = (a ^ (a << 16) ^ c ^ (c << 15)) & M32
        c = s[(i + 9) % 16]
        c = c ^ (c >> 11)
        a = (b ^ c) & M32
        s[i] = a
        d = (a ^ ((a << 5) & 0xDA442D24)) & M32
        i = (i + 15) % 16
        a = s[i]
        s[i] = (a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28)) & M32
        self.index = i
        return s[i]

    def real(self):
        return self.next() / 2.0**32

    def int64(self, n):
        lo = self.next()
        hi = self.next() & 0x7FFFFFFF
        v = (hi << 32) | lo
        r = v % abs(n)
        return r if n > 0 else -r


def main():
    for seed in (0, 1, 12345, 0xFFFFFFFF):
        g = Well512a(seed)
        print(f"seed {seed:#x}:", ", ".join(f"0x{g.next():08X}u" for _ in range(20)))
    # seed 42: random(100), irandom(10), irandom_range(-5, 5), random_range(2, 4), choose of 3
    g = Well512a(42)
    print("seed 42 random(100) =", repr(100 * g.real()))
    print("seed 42 irandom(10) =", g.int64(11))
    print("seed 42 irandom_range(-5, 5) =", -5 + g.int64(11))
    print("seed 42 random_range(2, 4) =", repr(2 + g.real() * 2))
    print("seed 42 choose(3 values) index =", g.next() % 3)
    print("seed 42 irandom(-1000000007) =", g.int64(-1000000008))


if __name__ == "__main__":
    main()
