#!/usr/bin/env python3
"""Writes example.json: a small scene the project made itself for kova-host.

A 21 x 21 grid with morph maps (MORF "bulge", "wave", "lift"; SPOT "twist"),
a weight map "delay", a moving null that drives a slot, an effector null, and
the saved state of a Kova instance that uses keyframed, driven and blended
slots, a group, a TCB sequence delayed by the weight map, and the effector.
Run it again after changing it: python3 examples/make_example.py
"""
import json
import math
import os

N = 21


def grid():
    points, polygons = [], []
    for row in range(N):
        for col in range(N):
            points.append([round(-1 + 2 * col / (N - 1), 4), round(-1 + 2 * row / (N - 1), 4), 0.0])
    for row in range(N - 1):
        for col in range(N - 1):
            a = row * N + col
            polygons.append([a, a + 1, a + N + 1, a + N])
    return points, polygons


def vmaps(points):
    bulge, wave, lift, twist, delay = [], [], [], [], []
    angle = math.radians(30)
    for i, (x, y, _) in enumerate(points):
        r2 = x * x + y * y
        height = 0.5 * math.exp(-r2 / 0.15)
        if height > 1e-3:
            bulge.append([i, 0.0, 0.0, round(height, 5)])
        wave.append([i, 0.0, 0.0, round(0.2 * math.sin(3 * x), 5)])
        if y > 0:
            lift.append([i, 0.0, round(0.4 * y, 5), 0.0])
        twist.append([i, round(x * math.cos(angle) - y * math.sin(angle), 5),
                      round(x * math.sin(angle) + y * math.cos(angle), 5), 0.0])
        delay.append([i, round((x + 1) / 2, 4)])
    return [
        {"type": "MORF", "name": "bulge", "dim": 3, "values": bulge},
        {"type": "MORF", "name": "wave", "dim": 3, "values": wave},
        {"type": "MORF", "name": "lift", "dim": 3, "values": lift},
        {"type": "SPOT", "name": "twist", "dim": 3, "values": twist},
        {"type": "WGHT", "name": "delay", "dim": 1, "values": delay},
    ]


def envelope(keys, shape="tcb"):
    return {"keys": [{"time": t, "value": v, "shape": shape} for t, v in keys],
            "pre": "constant", "post": "constant"}


def i(v):
    return {"i": v}


def f(v):
    return {"f": v}


def s(v):
    return {"s": v}


DRIVER = 0x10000001
EFFECTOR = 0x10000002


def slot(value, name, mode=0, group="", channel="", blend=-1.0, key=None, driven=None,
         texture=None, driver=0):
    items = [i(10), f(value), s(name), i(mode), s(group), s(channel), f(blend)]
    for data, kind in ((key, "envelope"), (driven, "envelope"), (texture, "texture")):
        items.append(i(1 if data else 0))
        if data:
            items.append({kind: data})
    items.append(i(driver))
    return items


def key(frame, name, value=1.0, interpolation=5, tcb=(0.0, 0.0, 0.0)):
    return [i(5), f(frame), i(interpolation), s(name), f(value), f(list(tcb))]


def state():
    items = [s("2257"), i(9), s("1.1"), s("kova-host example"), s(""), s("demo"),
             i(0), i(60), i(-100), i(100), i(0), i(4)]
    # Sequence: TCB keys, delayed up to 10 frames by the "delay" weight map.
    keys = [key(0, "<base>"), key(20, "bulge"), key(40, "wave", tcb=(0.3, 0.0, 0.0)),
            key(60, "<base>")]
    items += [i(5), i(5), i(0), s("delay"), i(10), i(0), i(len(keys))]
    for k in keys:
        items += k
    # One effector: the null "Effector" (its X scale is the radius).
    items += [i(3), f(2.0), i(1), i(1), i(1), i(5), i(EFFECTOR), f(0.0), f(0.5), f(0.4), f(1.0)]
    mask = {"layers": [{"type": "gradient", "axis": "x", "start": -1, "end": 1,
                        "from": [0, 0, 0], "to": [1, 1, 1]}]}
    slots = [
        # Keyframed, masked by a left-to-right gradient.
        slot(0.0, "lift", key=envelope([(0.0, 0.0), (1.0, 1.0), (2.0, 0.0)]), texture=mask),
        # Driven by the null's Position.X through a driven-key curve.
        slot(0.0, "twist", mode=1, group="Driver", channel="Position.X",
             driven=envelope([(0.0, 0.0), (1.0, 0.6)], "linear"), driver=DRIVER),
        # Blended half and half between its keys and its driven curve.
        slot(0.0, "wave", group="Driver", channel="Position.X", blend=0.5,
             key=envelope([(0.0, 1.0), (2.0, -1.0)]),
             driven=envelope([(0.0, 0.0), (1.0, 1.0)], "linear"), driver=DRIVER),
        # The group "combo", keyed in over the shot.
        slot(0.0, "G:combo", key=envelope([(0.0, 0.0), (2.0, 0.8)])),
    ]
    items += [i(0), i(len(slots))]
    for sl in slots:
        items += sl
    members = [slot(0.5, "bulge"), slot(0.5, "lift")]
    items += [i(0), i(1), i(1), s("G:combo"), i(0), i(len(members))]
    for m in members:
        items += m
    return items


def main():
    points, polygons = grid()
    scene = {
        "fps": 30,
        "frames": [0, 60],
        "items": [
            {"name": "Plane", "mesh": {"points": points, "polygons": polygons,
                                       "vmaps": vmaps(points)},
             "displacement": {"server": "Kova", "state": state()}},
            {"name": "Driver", "channels": {"Position.X": envelope([(0.0, 0.0), (2.0, 1.0)],
                                                                  "linear")}},
            {"name": "Effector", "position": [0, 0, 0], "scale": [1.6, 1.6, 1.6]},
        ],
    }
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "example.json"), "w") as out:
        json.dump(scene, out, separators=(",", ":"))
        out.write("\n")


if __name__ == "__main__":
    main()
