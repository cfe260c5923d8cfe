#!/usr/bin/env python3
"""Draws two 80x25 ANSI screens with many distinct characters, the kind real art holds and
the planes layout cannot take: samples/bbs-menu.ans (a BBS main menu: a double frame, a
title, two columns of entries, the node's figures; about 60 distinct characters, 9
attributes) and samples/logo-art.ans (an art piece: shaded bands in iCE colours behind a
block-letter logo with its shadow, and the credits; over 40 distinct characters and over
12 attributes). Every cell but the last is written by cursor position, so that nothing
scrolls."""
import os

ESC = "\x1b["
W, H = 80, 25


class Screen:
    def __init__(self, char=" ", attr=0x07):
        self.cells = [[(char, attr) for _ in range(W)] for _ in range(H)]

    def put(self, row, col, text, attr):
        for i, ch in enumerate(text):
            if 0 <= col + i < W and 0 <= row < H:
                self.cells[row][col + i] = (ch, attr)

    def ansi(self):
        out = [ESC + "0m" + ESC + "2J"]
        for row in range(H):
            out.append(f"{ESC}{row + 1};1H")
            last = None
            for col in range(W if row < H - 1 else W - 1):
                ch, attr = self.cells[row][col]
                if attr != last:
                    out.append(sgr(attr))
                    last = attr
                out.append(ch)
        out.append(ESC + "0m")
        return "".join(out).encode("cp437")


def sgr(attr):
    fg, bg = attr & 7, (attr >> 4) & 7
    ansi_colour = [0, 4, 2, 6, 1, 5, 3, 7]  # PC colour order to ANSI's
    parts = ["0"]
    if attr & 0x08:
        parts.append("1")
    if attr & 0x80:
        parts.append("5")
    parts += [str(30 + ansi_colour[fg]), str(40 + ansi_colour[bg])]
    return ESC + ";".join(parts) + "m"


def bbs_menu():
    s = Screen(" ", 0x17)
    frame, title, key, bracket, text, info = 0x1B, 0x1E, 0x1F, 0x13, 0x17, 0x1A
    s.put(0, 0, "\u2554" + "\u2550" * 78 + "\u2557", frame)
    for row in range(1, 22):
        s.put(row, 0, "\u2551", frame)
        s.put(row, 79, "\u2551", frame)
    s.put(22, 0, "\u255a" + "\u2550" * 78 + "\u255d", frame)
    for row in (4, 17):
        s.put(row, 0, "\u2560" + "\u2550" * 78 + "\u2563", frame)
    s.put(1, 2, "\u2591\u2592\u2593\u2588" * 19, 0x19)
    s.put(2, 2, " " * 76, 0x17)
    name = "T H E   D A R K   C E L L A R   -   B B S"
    s.put(2, (W - len(name)) // 2, name, title)
    s.put(3, 2, "\u2588\u2593\u2592\u2591" * 19, 0x19)
    left = ["Message Areas", "File Areas", "Bulletins", "Who Is Online", "User Settings",
            "Door Games", "Yesterday's Callers", "Quick Scan (new)", "Chat with Sysop",
            "Logoff / Goodbye", "Time Bank"]
    right = ["New Files Scan", "Upload a File", "Download Queue", "Oneliners", "Voting Booth",
             "Top 10 Uploaders", "System Info & Stats", "Read E-Mail", "Write E-Mail",
             "Help (?)", "Join a Conference"]
    lkeys, rkeys = "MFBWUDYQCGT", "NLXOVKIREHJ"
    for i in range(11):
        for col, keys, items in ((6, lkeys, left), (44, rkeys, right)):
            s.put(5 + i, col, "[", bracket)
            s.put(5 + i, col + 1, keys[i], key)
            s.put(5 + i, col + 2, "]", bracket)
            s.put(5 + i, col + 4, items[i].ljust(28, "."), text)
    s.put(18, 3, "Node 1 of 4  \u2502  14400 baud  \u2502  Last caller: mirage #72  \u2502  23:41", info)
    s.put(19, 3, "Sysop: zarn  \u2502  Co-sysop: vex  \u2502  open 22:00-07:00 CET, 7 days", info)
    s.put(20, 3, "Calls today: 137  \u2502  Files: 4,096  \u2502  Messages: 12,288  \u2502  Ratio 1:5", info)
    s.put(23, 1, "Your choice, zarn (time left: 58 min)? ", 0x0A)
    s.put(23, 41, "_", 0x8F)
    s.put(24, 0, "\u2584" * 79, 0x08)
    return s


LOGO = [
    "\u2588\u2588\u2588\u2588\u2588\u2588\u2588  \u2584\u2588\u2588\u2588\u2588\u2584  \u2588\u2588\u2588\u2588\u2588\u2588\u2584  \u2588\u2588\u2584   \u2588\u2588",
    "     \u2584\u2588\u2580 \u2588\u2588    \u2588\u2588 \u2588\u2588   \u2588\u2588  \u2588\u2588\u2588\u2588\u2584 \u2588\u2588",
    "   \u2584\u2588\u2580   \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588 \u2588\u2588\u2588\u2588\u2588\u2588\u2580  \u2588\u2588 \u2580\u2588\u2588\u2588\u2588",
    " \u2584\u2588\u2580     \u2588\u2588    \u2588\u2588 \u2588\u2588  \u2580\u2588\u2584  \u2588\u2588   \u2580\u2588\u2588",
    "\u2588\u2588\u2588\u2588\u2588\u2588\u2588 \u2588\u2588    \u2588\u2588 \u2588\u2588    \u2588\u2588 \u2588\u2588    \u2588\u2588",
]


def logo_art():
    s = Screen(" ", 0x00)
    shades = [" ", "\u2591", "\u2592", "\u2593", "\u2588"]
    bands = [0x01, 0x19, 0x91, 0x13, 0x3B, 0xB3, 0x3F, 0xBF, 0x7F, 0xF7, 0x75, 0xD5, 0x5D, 0x54, 0xC4,
             0x4C, 0x46, 0xE6, 0x6E]
    for row in range(H):
        for col in range(W):
            t = (col + 2 * row) % 95
            band = min(len(bands) - 1, t * len(bands) // 95)
            s.put(row, col, shades[(col * 3 + row * 5) % len(shades)], bands[band])
    for r, line in enumerate(LOGO):
        s.put(4 + r + 1, 17 + 2, line.replace("\u2588", "\u2592").replace("\u2584", " ").replace("\u2580", " "), 0x08)
        s.put(4 + r, 17, line, 0x0C if r < 2 else 0x0E if r < 4 else 0x06)
    credits = [
        "\u00ab an ANSI piece for the zarn-tools samples \u00bb",
        "drawn by make_crowded_ansi.py, 80x25, iCE colours",
        "greets to every scener who still packs a screen by hand!",
        "[ 1996-2026 ]  {ctrl+alt+del}  <no scroll>  ~zarn~",
    ]
    for r, line in enumerate(credits):
        s.put(13 + 2 * r, (W - len(line)) // 2, line, [0x0F, 0x0B, 0x0A, 0x0D][r])
    return s


here = os.path.dirname(os.path.abspath(__file__))
for name, screen in (("bbs-menu.ans", bbs_menu()), ("logo-art.ans", logo_art())):
    with open(os.path.join(here, name), "wb") as f:
        f.write(screen.ansi())
