#!/usr/bin/env python3
"""Draws samples/picture.bin: a 320x200 picture, one byte per pixel, of 12 colour values
(a sky in bands, a sun, hills and a few stars), the kind of screen an intro packs."""
import math
import os

W, H = 320, 200
SKY = [0x20, 0x21, 0x22, 0x23, 0x24]           # bands from dark to light
SUN, SUN_RIM, STAR = 0x2C, 0x2B, 0x0F
HILL_FAR, HILL_NEAR, GRASS, ROCK = 0x30, 0x31, 0x32, 0x33

def pixel(x, y):
    if (x * 7 + y * 13) % 97 == 0 and y < 70:
        return STAR
    d = math.hypot(x - 230, y - 60)
    if d < 22:
        return SUN
    if d < 25:
        return SUN_RIM
    far = 120 + 18 * math.sin(x / 23.0)
    near = 150 + 12 * math.sin(x / 11.0 + 1.0)
    if y > near:
        return ROCK if (x // 9 + y // 5) % 11 == 0 else GRASS if y > near + 20 else HILL_NEAR
    if y > far:
        return HILL_FAR
    return SKY[min(len(SKY) - 1, y * len(SKY) // 120)]

data = bytes(pixel(x, y) for y in range(H) for x in range(W))
assert len(set(data)) <= 12
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "picture.bin"), "wb") as f:
    f.write(data)
