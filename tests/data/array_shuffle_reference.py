#!/usr/bin/env python3
"""Expected results of the seeded shuffles in tests/builtin/array_ranges_test.cpp, from the
independent WELL512a reference beside this file: 8 x n swaps of positions i, j drawn as
next() % n, i first."""

from well512a_vectors import Well512a


def shuffle(block, g):
    n = len(block)
    for _ in range(8 * n):
        i = g.next() % n
        j = g.next() % n
        block[i], block[j] = block[j], block[i]
    return block


def main():
    g = Well512a(42)
    print("seed 42 array_shuffle([1..8]) =", shuffle(list(range(1, 9)), g))
    g = Well512a(7)
    whole = [10, 20, 30, 40, 50]
    whole[1:4] = shuffle(whole[1:4], g)
    print("seed 7 array_shuffle_ext([10, 20, 30, 40, 50], 1, 3) leaves", whole)
    g = Well512a(7)
    whole = [10, 20, 30, 40, 50]
    whole[2:4] = shuffle(whole[2:4], g)
    print("seed 7 array_shuffle_ext([10, 20, 30, 40, 50], 3, -2) leaves", whole)


if __name__ == "__main__":
    main()
