#!/usr/bin/env python3
"""Writes mesh.txt and block.txt, the small mesh and the saved Kova block that
the mini host (mini_host.c) runs on Linux and, cross-built, under Wine.

The mesh is a 7 x 7 grid with the maps of examples/make_example.py; the block
is that example's block with its envelopes and texture left out (the mini
host serves no envelopes), keeping the TCB sequence delayed by a weight map,
the effector, constant slots and a group.

Floats are written as the hex of their 32 bits, so that both builds read
exactly the same values. Run it again after changing it:
python3 tests/windows/make_data.py
"""
import math
import os
import struct

N = 7
EFFECTOR = 0x10000002


def bits(value):
    return "%08x" % struct.unpack("<I", struct.pack("<f", value))[0]


def grid():
    return [(-1 + 2 * col / (N - 1), -1 + 2 * row / (N - 1), 0.0)
            for row in range(N) for col in range(N)]


def vmaps(points):
    bulge, wave, lift, twist, delay = [], [], [], [], []
    angle = math.radians(30)
    for i, (x, y, _) in enumerate(points):
        height = 0.5 * math.exp(-(x * x + y * y) / 0.15)
        if height > 1e-3:
            bulge.append((i, 0.0, 0.0, height))
        wave.append((i, 0.0, 0.0, 0.2 * math.sin(3 * x)))
        if y > 0:
            lift.append((i, 0.0, 0.4 * y, 0.0))
        twist.append((i, x * math.cos(angle) - y * math.sin(angle),
                      x * math.sin(angle) + y * math.cos(angle), 0.0))
        delay.append((i, (x + 1) / 2))
    return [("MORF", "bulge", 3, bulge), ("MORF", "wave", 3, wave), ("MORF", "lift", 3, lift),
            ("SPOT", "twist", 3, twist), ("WGHT", "delay", 1, delay)]


def i(*v):
    return ("i", v)


def f(*v):
    return ("f", v)


def s(v):
    return ("s", v)


def slot(value, name, mode=0, group="", channel="", blend=-1.0):
    # No keyframed curve, no driven curve, no texture, no driver item.
    return [i(10), f(value), s(name), i(mode), s(group), s(channel), f(blend), i(0), i(0), i(0),
            i(0)]


def key(frame, name, value=1.0, interpolation=5, tcb=(0.0, 0.0, 0.0)):
    return [i(5), f(frame), i(interpolation), s(name), f(value), f(*tcb)]


def block():
    items = [s("2257"), i(9), s("1.1"), s("wine check"), s(""), s("demo"),
             i(0), i(60), i(-100), i(100), i(0), i(4)]
    keys = [key(0, "<base>"), key(20, "bulge"), key(40, "wave", tcb=(0.3, 0.0, 0.0)),
            key(60, "<base>")]
    items += [i(5), i(5), i(0), s("delay"), i(10), i(0), i(len(keys))]
    for k in keys:
        items += k
    items += [i(3), f(2.0), i(1), i(1), i(1), i(5), i(EFFECTOR), f(0.0), f(0.5), f(0.4), f(1.0)]
    slots = [slot(0.75, "lift"), slot(0.3, "twist"), slot(0.5, "wave"), slot(0.6, "G:combo")]
    items += [i(0), i(len(slots))]
    for sl in slots:
        items += sl
    members = [slot(0.5, "bulge"), slot(0.5, "lift")]
    items += [i(0), i(1), i(1), s("G:combo"), i(0), i(len(members))]
    for m in members:
        items += m
    return items


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    points = grid()
    with open(os.path.join(here, "mesh.txt"), "w") as out:
        out.write("# points: p x y z; maps: m TYPE name dim, then v index values...\n")
        for p in points:
            out.write("p %s\n" % " ".join(bits(c) for c in p))
        for kind, name, dim, values in vmaps(points):
            out.write("m %s %s %d\n" % (kind, name, dim))
            for entry in values:
                out.write("v %d %s\n" % (entry[0], " ".join(bits(c) for c in entry[1:])))
    with open(os.path.join(here, "block.txt"), "w") as out:
        out.write("# one item per line: i ints..., f float bits..., s text\n")
        for kind, value in block():
            if kind == "s":
                out.write("s %s\n" % value)
            elif kind == "i":
                out.write("i %s\n" % " ".join(str(v) for v in value))
            else:
                out.write("f %s\n" % " ".join(bits(v) for v in value))


if __name__ == "__main__":
    main()
