#!/usr/bin/env python3
# make_placeholder_sprites.py: paints the pixel-art placeholder of every sprite the game looks up, and each folder's index.
"""make_placeholder_sprites.py: paints the catalogue's placeholder sprites (small pixel-art PNGs) and each index.json.

Every sprite name the game looks up (pack and name parts joined by "_") gets a 16-pixel-per-tile drawing that shows
what the piece is: a hero figure, characters, enemies with their initial, a crown on the royals whose spawn frames
fill a bar, the sword's swing, bricks, railways drawn by their directions, signs with arrows, bubbles, buttons.
Pieces keyed by an item colour carry that colour's symbol as well (see COLOUR_SYMBOLS and docs/art.md), and the
other pieces told apart by colour carry a mark of their own (spikes on death tiles, arrows on jumpers, stripes on
hero walls, one to three chevrons on railways), so players who cannot tell the colours apart still can tell the
pieces apart; tools/check_colour_blind_sprites.py checks it. Each region's floor and wall are painted in its own
kind of ground and build.

Existing images are kept unless --force is given, so real art dropped into a folder is never overwritten; the
folder's index.json is then rewritten from what the folder holds, in natural name order (the order the catalogue
loads them in). The output is the same on every run: no clock, no randomness, fixed palette order.

    tools/make_placeholder_sprites.py                # placeholders for missing sprites, then every index
    tools/make_placeholder_sprites.py --index-only   # only rewrite the indexes (after adding real art)
    tools/make_placeholder_sprites.py --force        # repaint every placeholder too (replaces real art!)
    tools/make_placeholder_sprites.py --only 'forest_toggle_*'   # repaint just the names matching a pattern

Only the standard library is used (zlib and struct write the PNG files).
"""

import argparse
import fnmatch
import json
import math
import re
import struct
import sys
import zlib
from pathlib import Path

TILE = 16

# ---------------------------------------------------------------------------------------------------------------
# Palette. Every colour the painter uses is named here; an image's PNG palette holds the ones it uses.

CLEAR = (0, 0, 0, 0)
INK = (24, 20, 32, 255)
WHITE = (244, 244, 236, 255)
LIGHT = (196, 196, 204, 255)
STEEL = (150, 158, 172, 255)
DIM = (96, 96, 110, 255)
SHADOW = (56, 54, 68, 255)
SKIN = (236, 188, 148, 255)
WOOD = (170, 114, 60, 255)
DARK_WOOD = (104, 64, 36, 255)
GOLD = (236, 196, 52, 255)
LEAF = (64, 150, 64, 255)
DARK_LEAF = (36, 96, 44, 255)
RED = (206, 48, 48, 255)
BLUE_GLOW = (120, 200, 255, 255)


def rgba(r, g, b):
    return (r, g, b, 255)


def shade(colour, factor):
    """Darker (factor < 1) or lighter (factor > 1, towards white) version of a colour, alpha kept."""
    if factor <= 1.0:
        return tuple(int(c * factor) for c in colour[:3]) + (colour[3],)
    return tuple(int(c + (255 - c) * (factor - 1.0)) for c in colour[:3]) + (colour[3],)


def ghost(colour):
    """The faint, not yet materialised version of a colour (a royal's spawn frames)."""
    return colour[:3] + (72,) if colour[3] else colour


# ItemColor, by value: the value is the sprite index of the colour.
ITEM_COLOURS = [
    ("Gray", rgba(150, 150, 150)),
    ("Orange", rgba(240, 138, 28)),
    ("Blue", rgba(48, 96, 228)),
    ("Yellow", rgba(240, 218, 40)),
    ("Red", rgba(214, 36, 36)),
    ("Green", rgba(48, 176, 64)),
]
COLOURS = range(len(ITEM_COLOURS))

# One symbol per ItemColor (same order), in two sizes. Keep docs/art.md in step when changing these.
COLOUR_SYMBOLS = ["circle", "triangle", "square", "star", "cross", "diamond"]
SYMBOLS_7 = {
    "circle": ["..###..", ".#####.", "#######", "#######", "#######", ".#####.", "..###.."],
    "triangle": ["...#...", "...#...", "..###..", "..###..", ".#####.", ".#####.", "#######"],
    "square": ["#######", "#######", "##...##", "##...##", "##...##", "#######", "#######"],
    "star": ["...#...", "..###..", "#######", ".#####.", "..###..", ".##.##.", ".#...#."],
    "cross": ["##...##", "###.###", ".#####.", "..###..", ".#####.", "###.###", "##...##"],
    "diamond": ["...#...", "..###..", ".#####.", "#######", ".#####.", "..###..", "...#..."],
}
SYMBOLS_5 = {
    "circle": [".###.", "#####", "#####", "#####", ".###."],
    "triangle": ["..#..", ".###.", ".###.", "#####", "#####"],
    "square": ["#####", "#...#", "#...#", "#...#", "#####"],
    "star": ["..#..", "#####", ".###.", ".#.#.", "#...#"],
    "cross": ["#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
    "diamond": ["..#..", ".###.", "#####", ".###.", "..#.."],
}


def item_colour(index):
    return ITEM_COLOURS[index][1]


def symbol_ink(index):
    """The symbol's colour: dark on the light item colours, light on the dark ones."""
    return WHITE if ITEM_COLOURS[index][0] in ("Blue", "Red") else INK


# Region looks: main colour (buttons, moss, shine), the wall's stone and mortar and its build, the floor's colour and
# its kind of ground.
REGIONS = [("1 - forest", "forest"), ("2 - desert", "desert"), ("3 - tundra", "tundra"),
           ("4 - cave", "cave"), ("5 - swamp", "swamp"), ("6 - dungeon", "dungeon")]
LOOK_FIELDS = ("main", "stone", "mortar", "floor", "wall", "ground")
REGION_LOOKS = {region: dict(zip(LOOK_FIELDS, look)) for region, *look in (
    ("forest", rgba(60, 150, 70), rgba(120, 134, 104), rgba(44, 54, 40), rgba(96, 164, 80), "mossy", "grass"),
    ("desert", rgba(222, 170, 80), rgba(214, 168, 104), rgba(150, 104, 62), rgba(236, 210, 150), "blocks", "sand"),
    ("tundra", rgba(120, 190, 230), rgba(170, 210, 236), rgba(100, 140, 180), rgba(232, 240, 248), "ice", "snow"),
    ("cave", rgba(150, 110, 80), rgba(118, 102, 90), rgba(40, 34, 32), rgba(84, 72, 66), "rock", "stone"),
    ("swamp", rgba(120, 140, 60), rgba(112, 84, 52), rgba(52, 40, 28), rgba(78, 100, 62), "logs", "mud"),
    ("dungeon", rgba(140, 90, 170), rgba(96, 92, 110), rgba(36, 32, 44), rgba(74, 70, 84), "bricks", "flagstones"),
)}

DIRECTIONS = ["up", "down", "left", "right"]
DIRECTION_VECTORS = {"up": (0, -1), "down": (0, 1), "left": (-1, 0), "right": (1, 0)}  # image rows grow downwards
RAILWAY_SPEEDS = ["slow", "normal", "fast"]
RAILWAY_SPEED_COLOURS = {"slow": rgba(120, 220, 120), "normal": GOLD, "fast": rgba(255, 120, 120)}
RAILWAY_POSITIONS = ["Undefined", "start", "common", "end"]
BRIDGE_LENGTHS = {"little": 3, "big": 5, "enormous": 11}

# A 3x5 font for the letters and digits drawn on sprites.
FONT = {
    "B": ["##.", "#.#", "##.", "#.#", "##."], "C": [".##", "#..", "#..", "#..", ".##"],
    "D": ["##.", "#.#", "#.#", "#.#", "##."], "F": ["###", "#..", "##.", "#..", "#.."],
    "G": [".##", "#..", "#.#", "#.#", ".##"], "H": ["#.#", "#.#", "###", "#.#", "#.#"],
    "M": ["#.#", "###", "###", "#.#", "#.#"], "O": [".#.", "#.#", "#.#", "#.#", ".#."],
    "S": [".##", "#..", ".#.", "..#", "##."], "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "V": ["#.#", "#.#", "#.#", "#.#", ".#."], "W": ["#.#", "#.#", "###", "###", "#.#"],
    "?": ["##.", "..#", ".#.", "...", ".#."],
}


# ---------------------------------------------------------------------------------------------------------------
# Canvas and PNG writer.

class Canvas:
    def __init__(self, width=TILE, height=TILE):
        self.width = width
        self.height = height
        self.pixels = [[CLEAR] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the inclusive rectangle."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        for x in range(x0, x1 + 1):
            self.put(x, y0, colour)
            self.put(x, y1, colour)
        for y in range(y0, y1 + 1):
            self.put(x0, y, colour)
            self.put(x1, y, colour)

    def box(self, x0, y0, x1, y1, fill, outline=INK):
        self.rect(x0, y0, x1, y1, fill)
        self.frame(x0, y0, x1, y1, outline)

    def bitmap(self, x0, y0, rows, colour):
        for dy, row in enumerate(rows):
            for dx, cell in enumerate(row):
                if cell == "#":
                    self.put(x0 + dx, y0 + dy, colour)

    def text(self, x0, y0, letters, colour):
        for i, letter in enumerate(letters):
            self.bitmap(x0 + 4 * i, y0, FONT[letter], colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def disc(self, cx, cy, radius, colour):
        for y in range(self.height):
            for x in range(self.width):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                    self.put(x, y, colour)

    def outline(self, colour=INK):
        """Draws a one-pixel outline round every shape (on clear pixels next to painted ones)."""
        painted = [[p[3] > 0 for p in row] for row in self.pixels]
        for y in range(self.height):
            for x in range(self.width):
                if painted[y][x]:
                    continue
                near = any(0 <= x + dx < self.width and 0 <= y + dy < self.height and painted[y + dy][x + dx]
                           for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                if near:
                    self.pixels[y][x] = colour

    def mirrored(self):
        flipped = Canvas(self.width, self.height)
        flipped.pixels = [list(reversed(row)) for row in self.pixels]
        return flipped

    def transposed(self):
        turned = Canvas(self.height, self.width)
        turned.pixels = [[self.pixels[c][r] for c in range(self.height)] for r in range(self.width)]
        return turned

    def map(self, change):
        for row in self.pixels:
            for x, p in enumerate(row):
                row[x] = change(p)
        return self

    def shifted(self, dx, dy):
        moved = Canvas(self.width, self.height)
        for y in range(self.height):
            for x in range(self.width):
                moved.put(x + dx, y + dy, self.pixels[y][x])
        return moved


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def encode_png(canvas):
    """An 8-bit palette PNG holding the colours the canvas uses, in a fixed order (the output never varies)."""
    palette = sorted({p for row in canvas.pixels for p in row}, key=lambda p: (p[3] != 0, p))
    if len(palette) > 256:
        raise ValueError("a placeholder uses more than 256 colours")
    slot = {p: i for i, p in enumerate(palette)}
    raw = b"".join(b"\x00" + bytes(slot[p] for p in row) for row in canvas.pixels)  # filter type: none
    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 3, 0, 0, 0)
    plte = b"".join(bytes(p[:3]) for p in palette)
    alphas = bytes(p[3] for p in palette).rstrip(b"\xff")
    chunks = png_chunk(b"IHDR", header) + png_chunk(b"PLTE", plte)
    if alphas:
        chunks += png_chunk(b"tRNS", alphas)
    return (b"\x89PNG\r\n\x1a\n" + chunks + png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))


# ---------------------------------------------------------------------------------------------------------------
# People: the hero, the talking characters, the follower and the royals. Drawn facing right (a flip faces left).

class Look:
    def __init__(self, body, hat, style, skin=SKIN, legs=DARK_WOOD, short=False, big=False):
        self.body, self.hat, self.style, self.skin, self.legs = body, hat, style, skin, legs
        self.short, self.big = short, big


PEOPLE = {
    "robinHood": Look(rgba(52, 150, 60), rgba(36, 110, 44), "hood"),
    "friarTuck": Look(rgba(130, 90, 56), SKIN, "bald"),
    "maidMarian": Look(rgba(196, 52, 80), rgba(150, 90, 40), "hair"),
    "sheriff": Look(rgba(60, 56, 72), rgba(130, 30, 40), "hat"),
    "dwarf": Look(rgba(180, 80, 40), rgba(210, 140, 60), "beard", short=True),
    "troll": Look(rgba(110, 90, 60), rgba(90, 150, 90), "bald", skin=rgba(120, 170, 110), big=True),
    "merlin": Look(rgba(60, 80, 190), rgba(60, 80, 190), "wizard"),
    "richard": Look(rgba(200, 40, 40), GOLD, "crown"),
    "thief": Look(rgba(80, 80, 92), rgba(52, 52, 62), "hood"),
    "king": Look(rgba(130, 40, 150), GOLD, "crown", legs=rgba(80, 30, 90)),
    "queen": Look(rgba(220, 100, 170), GOLD, "tiara", legs=rgba(150, 60, 110)),
}


def paint_head(c, look, x, y, facing_front):
    """Head of 5x5 with its top-left at (x, y)."""
    c.rect(x, y, x + 4, y + 4, look.skin)
    if facing_front:
        c.put(x + 1, y + 2, INK)
        c.put(x + 3, y + 2, INK)
    else:
        c.put(x + 3, y + 2, INK)
    hat = look.hat
    if look.style == "hood":
        c.rect(x - 1, y - 1, x + 5, y, hat)
        c.rect(x - 1, y, x - 1, y + 4, hat)
        c.put(x + 5, y - 2, WHITE)  # the feather
    elif look.style == "hair":
        c.rect(x, y - 1, x + 4, y, hat)
        c.rect(x - 1, y, x - 1, y + 6, hat)
    elif look.style == "hat":
        c.rect(x - 2, y, x + 6, y, hat)
        c.rect(x, y - 2, x + 4, y - 1, hat)
    elif look.style == "beard":
        c.rect(x, y + 3, x + 4, y + 6, hat)
        c.rect(x, y - 1, x + 4, y, rgba(200, 40, 40))
    elif look.style == "wizard":
        c.rect(x - 1, y, x + 5, y, hat)
        c.rect(x, y - 1, x + 4, y - 1, hat)
        c.rect(x + 1, y - 2, x + 3, y - 2, hat)
        c.put(x + 2, y - 3, hat)
        c.put(x + 2, y - 1, GOLD)
        c.rect(x + 1, y + 4, x + 3, y + 6, WHITE)  # the beard
    elif look.style == "crown":
        c.rect(x, y - 1, x + 4, y, GOLD)
        for dx in (0, 2, 4):
            c.put(x + dx, y - 2, GOLD)
        c.put(x + 2, y - 1, RED)
    elif look.style == "tiara":
        c.rect(x + 1, y - 1, x + 3, y - 1, GOLD)
        c.put(x + 2, y - 2, GOLD)
        c.rect(x - 1, y, x - 1, y + 5, rgba(150, 90, 40))


def paint_person(look, pose="stand", frame=0, lift=0):
    """A figure on a 16x16 tile: head, body, arms and legs; `pose` chooses the limbs, `lift` raises the figure."""
    c = Canvas()
    top = 3 + (2 if look.short else 0) - lift
    width = 7 if look.big else 5
    x = 8 - width // 2
    front = pose in ("turn", "front")
    paint_head(c, look, 6, top, front)
    body_top, body_bottom = top + 5, 11 - lift
    c.rect(x, body_top, x + width - 1, body_bottom, look.body)
    c.rect(x, body_bottom - 1, x + width - 1, body_bottom - 1, shade(look.body, 0.7))  # the belt
    arm = look.skin
    if pose == "arms_up":
        c.rect(x - 1, body_top - 3, x - 1, body_top, arm)
        c.rect(x + width, body_top - 3, x + width, body_top, arm)
    elif pose == "magic":
        c.rect(x + width, body_top - 1, x + width, body_top + 1, arm)
        c.line(x + width + 1, body_top, x + width + 3, body_top - 4, DARK_WOOD)
        spark = GOLD if frame % 2 == 0 else BLUE_GLOW
        for dx, dy in ((0, -1), (-1, 0), (1, 0), (0, 1), (0, 0)):
            c.put(x + width + 3 + dx, body_top - 5 + dy, spark)
    elif pose == "run":
        swing = (-1, 0, 1, 0)[frame % 4]
        c.rect(x - 1, body_top + 1 + swing, x - 1, body_top + 3 + swing, arm)
        c.rect(x + width, body_top + 1 - swing, x + width, body_top + 3 - swing, arm)
    else:
        c.rect(x - 1, body_top + 1, x - 1, body_top + 3, arm)
        c.rect(x + width, body_top + 1, x + width, body_top + 3, arm)
    legs_top = body_bottom + 1
    if pose == "run":
        stride = (2, 1, -2, 1)[frame % 4]
        c.rect(6 + min(stride, 0), legs_top, 7 + min(stride, 0), 14 - lift, look.legs)
        c.rect(9 + max(stride, 0) - 1, legs_top, 10 + max(stride, 0) - 1, 14 - lift, look.legs)
    else:
        c.rect(6, legs_top, 7, 14 - lift, look.legs)
        c.rect(9, legs_top, 10, 14 - lift, look.legs)
    c.outline()
    return c


def paint_character_frame(pack, kind, frame):
    """The frames of the hero and the talking characters: idle (0 standing, 2 pressed), jump, turn, run, hit..."""
    look = PEOPLE[pack]
    if kind == "idle":
        if frame == 2:  # pressed: squashed a pixel, arms up
            return paint_person(look, "arms_up").shifted(0, 1)
        c = paint_person(look)
        if frame == 1:  # blink
            c.put(9, 5 + (2 if look.short else 0), look.skin)
        return c.shifted(0, 1 if frame == 3 else 0)
    if kind == "jump":
        return paint_person(look, "arms_up" if frame else "stand", lift=1 + frame)
    if kind == "turn":
        return paint_person(look, "front", lift=frame)
    if kind == "run":
        return paint_person(look, "run", frame)
    if kind == "hit":
        c = paint_person(look, "arms_up")
        tint = (WHITE, RED, WHITE)[frame % 3]
        c.map(lambda p: tint if p == look.body else p)
        return c.shifted((-1, 1, 0)[frame % 3], 0)
    if kind == "magic":
        return paint_person(look, "magic", frame)
    if kind == "car":
        c = paint_person(look).shifted(0, -2)
        c.rect(2, 9, 13, 13, STEEL)
        c.frame(2, 9, 13, 13, INK)
        c.rect(3, 10, 12, 10, LIGHT)
        for wx in (4, 10):
            c.rect(wx + frame % 2, 14, wx + 1 + frame % 2, 15, INK)
        return c
    if kind == "hurt":
        return paint_character_frame(pack, "hit", frame)
    if kind == "dead":  # lying down, sinking a pixel a frame
        return paint_person(look).transposed().mirrored().shifted(0, frame - 2)
    return paint_person(look)


def paint_royal_spawn(pack, frame):
    """A royal materialising: the figure shows from the feet up, and the bottom bar grows one step per frame."""
    c = paint_person(PEOPLE[pack]).shifted(0, -1)
    shown_rows = (frame + 1) * TILE // 32
    for y in range(TILE - shown_rows):
        c.pixels[y] = [ghost(p) for p in c.pixels[y]]
    c.rect(0, 15, 15, 15, CLEAR)
    length = frame // 2 + 1
    c.rect(0, 15, length - 1, 15, GOLD)
    if frame % 2:
        c.put(length - 1, 15, WHITE)  # odd frames end the bar in white, so every frame differs
    return c


# ---------------------------------------------------------------------------------------------------------------
# Enemies and the dog: a creature of the kind's colour with its initial on the belly.

class Creature:
    def __init__(self, colour, letter, size=1, horns=False, cap=None, bones=False):
        self.colour, self.letter, self.size, self.horns, self.cap, self.bones = colour, letter, size, horns, cap, bones


CREATURES = {
    "boar": Creature(rgba(130, 86, 52), "B"),
    "centaur": Creature(rgba(190, 120, 60), "C"),
    "skeleton": Creature(rgba(226, 222, 200), "S", bones=True),
    "demon": Creature(rgba(200, 40, 40), "D", horns=True),
    "devil": Creature(rgba(120, 30, 70), "V", horns=True),
    "warlock": Creature(rgba(120, 60, 170), "W"),
    "thief": Creature(rgba(80, 80, 92), "T"),
    "hobgoblin": Creature(rgba(120, 140, 50), "H"),
    "minigolem": Creature(rgba(140, 140, 150), "M", size=0),
    "golem": Creature(rgba(120, 120, 132), "G", size=2),
    "fungant": Creature(rgba(226, 140, 160), "F", cap=rgba(210, 50, 60)),
    "fungiant": Creature(rgba(200, 170, 220), "F", size=2, cap=rgba(130, 60, 170)),
    "fangunt": Creature(rgba(240, 180, 110), "F", size=0, cap=rgba(220, 110, 30)),
    "ogre": Creature(rgba(110, 150, 70), "O", size=2),
}


def paint_creature(kind, lift=0, stride=0, front=False, squash=0, eyes=None):
    half = (4, 5, 6)[kind.size]
    top = (5, 4, 2)[kind.size] + squash - lift
    bottom = 12 - lift
    c = Canvas()
    c.rect(8 - half, top, 7 + half, bottom, kind.colour)
    c.rect(8 - half + 1, top - 1, 6 + half, top - 1, kind.colour)  # rounded top
    if kind.cap:
        c.rect(8 - half - 1, top - 2, 8 + half, top, kind.cap)
        c.put(6, top - 1, WHITE)
        c.put(10, top - 2, WHITE)
    if kind.horns:
        c.put(8 - half + 1, top - 2, WHITE)
        c.put(6 + half, top - 2, WHITE)
    if kind.bones:
        for y in range(top + 1, bottom, 2):
            c.put(8 - half + 1, y, LIGHT)
            c.put(6 + half, y, LIGHT)
    eye_y = top + 1
    ink = WHITE if sum(kind.colour[:3]) < 300 else INK
    if eyes == "dead":
        for ex in ((6, 10) if front else (9, 12)):
            c.put(ex - 1, eye_y, ink)
            c.put(ex, eye_y + 1, ink)
    elif front:
        c.put(6, eye_y, ink)
        c.put(9, eye_y, ink)
    else:
        c.put(9, eye_y, ink)
        c.put(11, eye_y, ink)
    if bottom - top >= 7:
        c.text(6, bottom - 5, kind.letter, ink)
    c.rect(5 + stride, bottom + 1, 6 + stride, 14 - lift, shade(kind.colour, 0.55))
    c.rect(9 - stride, bottom + 1, 10 - stride, 14 - lift, shade(kind.colour, 0.55))
    c.outline()
    return c


def paint_creature_frame(kind, state, frame):
    if state == "idle":
        return paint_creature(kind, lift=frame % 2)
    if state == "run":
        return paint_creature(kind, stride=(1, 0, -1, 0)[frame % 4])
    if state == "jump":
        return paint_creature(kind, lift=2 + frame)
    if state == "turn":
        return paint_creature(kind, front=True, lift=frame)
    if state == "hurt":
        c = paint_creature(kind, front=True)
        return c.map(lambda p: WHITE if p == kind.colour and frame % 2 == 0 else (RED if p == kind.colour else p))
    if state == "dead":
        return paint_creature(kind, squash=2 + 2 * frame, front=True, eyes="dead")
    return paint_creature(kind)


def paint_dog(state, frame):
    coat, dark = rgba(200, 150, 90), rgba(120, 80, 44)
    c = Canvas()
    lift = 1 if state == "idle" and frame % 2 else 0
    c.rect(3, 7 - lift, 11, 11 - lift, coat)
    head_x = 8 if state == "turn" else 10
    c.rect(head_x, 4 - lift, head_x + 4, 8 - lift, coat)
    c.rect(head_x + 1, 3 - lift, head_x + 1, 4 - lift, dark)  # the ear
    c.put(head_x + 3, 5 - lift, INK)
    c.put(head_x + 4, 7 - lift, INK)  # the nose
    wag = 1 if state == "idle" and frame % 2 else 0
    c.rect(1, 6 - lift - wag, 2, 6 - lift - wag, dark)  # the tail
    stride = (1, 0, -1, 0)[frame % 4] if state == "run" else 0
    for leg in (4, 9):
        c.rect(leg + stride, 12 - lift, leg + 1 + stride, 14 - lift, dark)
        stride = -stride
    c.outline()
    return c


# ---------------------------------------------------------------------------------------------------------------
# Colour-keyed pieces: toggle and press buttons, crystals, blocks and bridges.

def paint_symbol(c, colour, cx, cy, size=7):
    """The colour's symbol centred on (cx, cy), in the ink that stands out on the colour."""
    table = SYMBOLS_7 if size == 7 else SYMBOLS_5
    c.bitmap(cx - size // 2, cy - size // 2, table[COLOUR_SYMBOLS[colour]], symbol_ink(colour))


def paint_toggle_button(colour, pressed, mini=False):
    c = Canvas()
    body = item_colour(colour)
    if mini:
        c.box(3, 12, 12, 15, SHADOW)
        if pressed:
            c.box(4, 7, 11, 13, shade(body, 0.75))
            paint_symbol(c, colour, 8, 10, 5)
        else:
            c.box(4, 4, 11, 12, body)
            paint_symbol(c, colour, 8, 8, 5)
        return c
    c.box(1, 11, 14, 15, SHADOW)
    if pressed:
        c.box(2, 7, 13, 13, shade(body, 0.75))
        paint_symbol(c, colour, 8, 10, 5)
    else:
        c.box(2, 2, 13, 13, body)
        c.rect(3, 3, 12, 3, shade(body, 1.4))  # the lit edge of a raised cap
        paint_symbol(c, colour, 8, 8)
    return c


def paint_crystal(colour):
    c = Canvas()
    body = item_colour(colour)
    for y in range(1, 15):
        half = min(y, 15 - y, 6)
        c.rect(8 - half, y, 7 + half, y, body)
    c.outline()
    c.line(5, 4, 7, 2, shade(body, 1.5))
    paint_symbol(c, colour, 8, 8)
    return c


def paint_block(colour, lit=None):
    """A block of its colour; with `lit` set, four slot lights in the corners, that many of them lit."""
    c = Canvas()
    body = item_colour(colour)
    c.box(0, 0, 15, 15, body)
    c.frame(1, 1, 14, 14, shade(body, 0.7))
    paint_symbol(c, colour, 8, 8)
    if lit is not None:
        for slot, (x, y) in enumerate(((2, 2), (12, 2), (2, 12), (12, 12))):
            c.rect(x, y, x + 1, y + 1, WHITE if slot < lit else SHADOW)
    return c


def paint_bridge(colour, tiles, vertical):
    body = item_colour(colour)
    c = Canvas(tiles * TILE, TILE)
    c.rect(0, 2, c.width - 1, 13, body)
    for x in range(0, c.width, 4):
        c.rect(x, 2, x, 13, shade(body, 0.7))  # gaps between planks
    c.rect(0, 1, c.width - 1, 2, DARK_WOOD)
    c.rect(0, 13, c.width - 1, 14, DARK_WOOD)
    c.frame(0, 1, c.width - 1, 14, INK)
    if vertical:
        c = c.transposed()  # the planks turn; the symbols below must not
    for tile in range(tiles):
        x, y = (8, tile * TILE + 8) if vertical else (tile * TILE + 8, 8)
        c.rect(x - 4, y - 4, x + 4, y + 4, body)
        paint_symbol(c, colour, x, y)
    return c


# ---------------------------------------------------------------------------------------------------------------
# Region tiles, level buttons and the remaining pieces.

def paint_wall(region):
    """A wall in its realm's build: mossy stones, sandstone blocks, ice blocks, rough rock, logs, dark bricks."""
    look = REGION_LOOKS[region]
    stone, mortar = look["stone"], look["mortar"]
    c = Canvas()
    c.rect(0, 0, 15, 15, mortar)
    build = look["wall"]
    if build in ("mossy", "bricks"):  # a running bond, four courses (forest) or five thin ones (dungeon)
        course = 4 if build == "mossy" else 3
        for row in range(TILE // course + 1):
            offset = 0 if row % 2 == 0 else 4
            for col in range(-1, 3):
                x0 = col * 8 + offset
                y0 = row * course
                c.rect(max(x0, 0), y0, min(x0 + 6, 15), min(y0 + course - 2, 15), stone)
                c.put(max(x0, 0), y0, shade(stone, 1.3))
                if build == "mossy" and (row + col) % 2 == 0:
                    c.rect(max(x0, 0), y0, min(x0 + 3, 15), y0, look["main"])  # moss on the stone's top
                if build == "bricks" and (row + col) % 3 == 0:
                    c.put(min(x0 + 3, 15), min(y0 + 1, 15), GOLD)  # an iron stud
    elif build in ("blocks", "ice"):  # four big blocks, lit top-left and shaded bottom-right
        for by in (0, 8):
            for bx in (0, 8):
                c.rect(bx, by, bx + 6, by + 6, stone)
                c.rect(bx, by, bx + 6, by, shade(stone, 1.35))
                c.rect(bx, by, bx, by + 6, shade(stone, 1.35))
                c.rect(bx + 1, by + 6, bx + 6, by + 6, shade(stone, 0.75))
                c.rect(bx + 6, by + 1, bx + 6, by + 6, shade(stone, 0.75))
                if build == "ice":  # the gleam across the ice
                    c.line(bx + 2, by + 4, bx + 4, by + 2, WHITE)
    elif build == "rock":  # rough boulders packed together
        for cx, cy, radius in ((4, 4, 4.2), (12, 3, 3.6), (9, 10, 4.4), (2, 13, 3.0), (15, 12, 2.6)):
            c.disc(cx, cy, radius, stone)
            c.disc(cx - 1, cy - 1, radius * 0.45, shade(stone, 1.3))
    elif build == "logs":  # three logs stacked, moss along their tops
        for top in (0, 5, 10):
            c.rect(0, top, 15, top + 4, stone)
            c.rect(0, top + 4, 15, top + 4, mortar)
            c.rect(0, top, 15, top, look["main"])
            for x in (3, 9, 14):
                c.put(x, top + 2, shade(stone, 0.7))  # the grain
    return c


def paint_floor(region):
    """Ground in its realm's kind: grass, rippled sand, snow, cave stone, mud, flagstones."""
    look = REGION_LOOKS[region]
    ground = look["floor"]
    dark, light = shade(ground, 0.8), shade(ground, 1.25)
    c = Canvas()
    c.rect(0, 0, 15, 15, ground)
    kind = look["ground"]
    if kind == "grass":  # tufts
        for x, y in ((3, 4), (11, 2), (7, 9), (13, 12), (2, 13)):
            c.put(x, y, dark)
            c.put(x - 1, y - 1, dark)
            c.put(x + 1, y - 1, dark)
        c.put(9, 5, light)
        c.put(5, 13, light)
    elif kind == "sand":  # wind ripples
        wave = (0, 0, 1, 1, 1, 0, 0, -1, -1, -1)
        for y in (3, 8, 13):
            for x in range(TILE):
                c.put(x, y + wave[(x + y) % len(wave)], dark)
    elif kind == "snow":  # sparkles
        for x, y in ((4, 4), (12, 9), (6, 12)):
            for dx, dy in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)):
                c.put(x + dx, y + dy, WHITE if (dx, dy) == (0, 0) else look["main"])
        c.put(11, 2, look["main"])
        c.put(1, 9, look["main"])
    elif kind == "stone":  # pebbles
        for x, y in ((2, 3), (10, 2), (6, 8), (12, 11), (3, 13)):
            c.rect(x, y, x + 1, y + 1, light)
            c.put(x + 1, y + 1, dark)
    elif kind == "mud":  # a puddle and a reed
        for y in range(8, 13):
            half = (2, 4, 5, 4, 2)[y - 8]
            c.rect(8 - half, y, 7 + half, y, dark)
        c.rect(5, 9, 7, 9, look["main"])  # the puddle's shine
        c.rect(12, 2, 12, 6, DARK_LEAF)
        c.put(13, 1, DARK_LEAF)
    elif kind == "flagstones":  # four slabs
        c.rect(0, 7, 15, 7, dark)
        c.rect(7, 0, 7, 7, dark)
        c.rect(11, 8, 11, 15, dark)
        c.put(2, 2, light)
        c.put(13, 12, light)
    return c


def paint_death_tile(region):
    """A death tile: steel spikes over a red pit, on clear ground so the realm's floor shows round it."""
    c = Canvas()
    c.rect(0, 9, 15, 14, RED)
    c.rect(0, 13, 15, 14, shade(RED, 0.6))
    for left in (1, 6, 11):
        for y in range(3, 14):
            half = 0 if y < 6 else (1 if y < 10 else 2)
            c.rect(left + 2 - half, y, left + 2, y, WHITE)
            c.rect(left + 2, y, left + 2 + half, y, STEEL)
    c.outline()
    return c


def paint_hole(region):
    """A hole a bridge spans: dark water with pale ripples, the realm's ground just showing at its top edge."""
    look = REGION_LOOKS[region]
    c = Canvas()
    c.rect(0, 0, 15, 15, rgba(20, 34, 60))
    c.rect(0, 0, 15, 1, shade(look["floor"], 0.55))  # the far bank, in shadow
    for x0, y in ((2, 5), (9, 8), (4, 12)):
        c.rect(x0, y, x0 + 3, y, rgba(90, 130, 180))
        c.put(x0 + 1, y - 1, rgba(90, 130, 180))
        c.put(x0 + 2, y - 1, rgba(90, 130, 180))
    return c


def paint_jumper(region):
    """A jumper: a blue spring pad with four arrows pointing out, for the tile further it throws the hero."""
    c = Canvas()
    c.disc(8, 8, 4.6, rgba(56, 120, 220))
    c.disc(8, 8, 2.8, BLUE_GLOW)
    c.disc(8, 8, 1.2, WHITE)
    for direction in DIRECTIONS:
        dx, dy = DIRECTION_VECTORS[direction]
        for back in range(3):
            along = 15 - back if dx + dy > 0 else back
            for across in range(7 - back, 9 + back):
                c.put(along if dx else across, across if dx else along, WHITE)
    c.outline()
    return c


def paint_hero_wall(region):
    """A hero wall: a striped barrier, which stops the hero and nobody else."""
    c = Canvas()
    c.rect(0, 0, 15, 15, GOLD)
    for y in range(TILE):
        for x in range(TILE):
            if (x + y) // 3 % 2 == 0:
                c.put(x, y, INK)
    c.frame(0, 0, 15, 15, DARK_WOOD)
    return c


def paint_enemy_wall(region):
    """An enemy wall: a fence of three pointed stakes tied by a crossbar, on clear ground; the hero walks through
    it, enemies do not."""
    c = Canvas()
    for left in (2, 7, 12):
        c.rect(left - 1, 4, left + 1, 14, WOOD)
        c.rect(left + 1, 4, left + 1, 14, DARK_WOOD)
        c.put(left, 2, WOOD)
        c.rect(left - 1, 3, left + 1, 3, WOOD)
    c.rect(0, 7, 15, 8, DARK_WOOD)
    c.rect(0, 11, 15, 11, DARK_WOOD)
    c.outline()
    return c


def paint_peak(frame):
    """A spike trap: a riveted steel plate with four holes; frame 1 shows the spikes halfway out, frame 2 all out."""
    c = Canvas()
    c.box(1, 1, 14, 14, shade(STEEL, 0.7))
    holes = ((4, 4), (11, 4), (4, 11), (11, 11))
    for hx, hy in holes:
        c.rect(hx - 1, hy, hx + 1, hy + 1, INK)
    height = (0, 3, 6)[frame]
    for hx, hy in holes:
        for rise in range(height):
            half = 0 if rise > height - 3 else 1
            c.rect(hx - half, hy - rise, hx, hy - rise, WHITE)
            c.rect(hx, hy - rise, hx + half, hy - rise, STEEL)
    return c


def paint_level_button(region, state):
    """0 locked, 1 frontier, 2 frontier pressed, 3 finished, 4 finished pressed."""
    main = REGION_LOOKS[region]["main"]
    pressed = state in (2, 4)
    c = Canvas()
    fill = DIM if state == 0 else (shade(main, 0.75) if pressed else main)
    top = 2 if pressed else 0
    c.rect(0, 14, 15, 15, SHADOW)
    c.box(0, top, 15, 13 + (top // 2), fill)
    cy = 7 + top // 2
    if state == 0:  # a padlock
        c.frame(6, cy - 4, 9, cy - 1, LIGHT)
        c.rect(5, cy - 1, 10, cy + 3, GOLD)
        c.put(7, cy + 1, INK)
        c.put(8, cy + 1, INK)
    elif state in (1, 2):  # a star: the level to play next
        c.bitmap(5, cy - 3, SYMBOLS_7["star"], WHITE)
    else:  # a check mark
        c.line(4, cy, 6, cy + 2, WHITE)
        c.line(6, cy + 2, 11, cy - 3, WHITE)
        c.line(4, cy + 1, 6, cy + 3, WHITE)
    return c


def paint_arrow(c, direction, cx, cy, colour, length=5):
    dx, dy = DIRECTION_VECTORS[direction]
    tip_x, tip_y = cx + dx * (length // 2), cy + dy * (length // 2)
    c.line(cx - dx * (length // 2), cy - dy * (length // 2), tip_x, tip_y, colour)
    for back in (1, 2):
        c.put(tip_x - dx * back - dy * back, tip_y - dy * back - dx * back, colour)
        c.put(tip_x - dx * back + dy * back, tip_y - dy * back + dx * back, colour)


def paint_direction_sign(direction):
    c = Canvas()
    c.rect(7, 9, 8, 15, DARK_WOOD)
    c.box(1, 1, 14, 10, WOOD, DARK_WOOD)
    paint_arrow(c, direction, 8, 5 if direction in ("left", "right") else 6, INK, 9 if direction in (
        "left", "right") else 7)
    return c


def paint_dog_tree(direction):
    """A dog tunnel: a hollow tree whose arrow shows the side the dogs leave by."""
    c = Canvas()
    c.disc(8, 5, 5.5, LEAF)
    c.disc(6, 4, 2, DARK_LEAF)
    c.rect(5, 8, 10, 15, WOOD)
    c.rect(6, 11, 9, 15, INK)  # the tunnel's mouth
    c.outline()
    paint_arrow(c, direction, 8, 4, GOLD, 7)
    return c


def paint_magic_stick(held):
    c = Canvas()
    c.disc(8, 8, 7.5, shade(BLUE_GLOW, 0.6) if held else SHADOW)
    c.line(4, 12, 10, 6, DARK_WOOD)
    c.line(5, 12, 11, 6, WOOD)
    tip = GOLD if held else LIGHT
    for dx, dy in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)):
        c.put(11 + dx, 4 + dy, tip)
    if held:
        for x, y in ((14, 2), (8, 2), (13, 8)):
            c.put(x, y, WHITE)
    c.outline()
    return c


def paint_speech_bubble(side):
    """The bubble shown on the right of a character points its tail left, towards the speaker, and the reverse.
    Its box is left blank: the character's line is written in it."""
    c = Canvas()
    c.box(0, 1, 15, 10, WHITE)
    c.rect(2, 10, 3, 11, WHITE)
    c.put(2, 12, WHITE)
    for x, y in ((1, 11), (4, 11), (1, 12), (3, 12), (1, 13), (2, 13)):
        c.put(x, y, INK)
    return c if side == "right" else c.mirrored()


def paint_ad_button(available):
    c = Canvas()
    fill = rgba(56, 168, 72) if available else DIM
    c.box(0, 2, 15, 13, fill)
    play = WHITE if available else LIGHT
    for i in range(4):
        c.rect(6, 4 + i, 6 + i, 4 + i, play)
        c.rect(6, 11 - i, 6 + i, 11 - i, play)
    if not available:
        c.line(2, 12, 13, 3, RED)
        c.line(3, 12, 14, 3, RED)
    return c


def paint_finger():
    """The finger hint: a hand pointing up, its fingertip at the top middle, as a finger about to swipe."""
    c = Canvas()
    c.box(6, 0, 9, 8, SKIN)
    c.box(4, 6, 13, 15, SKIN)
    c.box(1, 8, 5, 12, SKIN)
    c.rect(7, 6, 8, 7, SKIN)
    c.rect(5, 9, 5, 11, SKIN)
    for x in (8, 11):
        c.line(x, 7, x, 9, shade(SKIN, 0.7))
    return c


def paint_sword(frame):
    """0 at rest; 1-4 the swing of a carrier facing left, 5-8 of one facing right (blade angle, 90 = up)."""
    angles = [90.0, 112.5, 157.5, 202.5, 247.5, 67.5, 22.5, -22.5, -67.5]
    angle = math.radians(angles[frame])
    ux, uy = math.cos(angle), -math.sin(angle)
    px, py = 7.5, 9.5
    c = Canvas()
    c.line(round(px), round(py), round(px + ux * 7), round(py + uy * 7), LIGHT)
    c.line(round(px + ux), round(py + uy), round(px + ux * 6), round(py + uy * 6), WHITE)
    c.line(round(px - uy * 2), round(py + ux * 2), round(px + uy * 2), round(py - ux * 2), GOLD)  # the guard
    c.line(round(px), round(py), round(px - ux * 3), round(py - uy * 3), DARK_WOOD)  # the grip
    c.put(round(px - ux * 4), round(py - uy * 4), GOLD)
    c.outline()
    return c


def paint_breakable_block(stage):
    """A sword-breakable block: 0 whole (a stone slab crossed by an iron X), 1 cracking, 2 rubble on the floor."""
    c = Canvas()
    stone, iron = (128, 122, 134, 255), (70, 72, 84, 255)
    if stage < 2:
        c.box(1, 1, 14, 14, stone)
        c.line(2, 2, 13, 13, iron)
        c.line(13, 2, 2, 13, iron)
        if stage == 1:
            c.line(4, 1, 7, 6, SHADOW)
            c.line(11, 14, 9, 9, SHADOW)
            c.line(1, 10, 5, 8, SHADOW)
        return c
    for x0, y0, x1, y1 in ((1, 11, 5, 14), (6, 12, 9, 14), (10, 10, 14, 14), (3, 8, 5, 10)):
        c.box(x0, y0, x1, y1, stone)
    return c

def paint_royal_tile():
    """The mark of a royal's own tile, where he waits unseen: a gold crown outline inside a ring, over the floor."""
    c = Canvas()
    c.frame(1, 1, 14, 14, GOLD)
    for x, y in ((4, 5), (8, 4), (12, 5)):
        c.rect(x - 1, y, x, y + 1, GOLD)
    c.rect(3, 7, 12, 7, GOLD)
    c.rect(3, 7, 3, 11, GOLD)
    c.rect(12, 7, 12, 11, GOLD)
    c.rect(3, 11, 12, 11, GOLD)
    return c

# Railways: tracks from the tile's centre to the edges of the directions they serve.

def paint_track_arm(c, direction):
    dx, dy = DIRECTION_VECTORS[direction]
    horizontal = dx != 0
    for step in range(TILE // 2):
        along = 8 + step if dx + dy > 0 else 7 - step
        if step % 3 == 1:  # a sleeper
            for across in range(3, 13):
                c.put(along if horizontal else across, across if horizontal else along, DARK_WOOD)
        for rail in (4, 11):
            c.put(along if horizontal else rail, rail if horizontal else along, STEEL)


def paint_junction(directions):
    c = Canvas()
    for direction in directions:
        paint_track_arm(c, direction)
    c.rect(5, 5, 10, 10, WOOD)
    c.frame(5, 5, 10, 10, DARK_WOOD)
    for direction in directions:
        dx, dy = DIRECTION_VECTORS[direction]
        c.rect(7 + dx * 2, 7 + dy * 2, 8 + dx * 2, 8 + dy * 2, INK)  # which ways the junction serves
    return c


def paint_railway(speed, direction, position):
    """A straight track along the direction, speed chevrons pointing its way, buffers where the track stops."""
    c = Canvas()
    dx, dy = DIRECTION_VECTORS[direction]
    opposite = {"up": "down", "down": "up", "left": "right", "right": "left"}[direction]
    paint_track_arm(c, direction)
    paint_track_arm(c, opposite)
    colour = RAILWAY_SPEED_COLOURS[speed]
    count = RAILWAY_SPEEDS.index(speed) + 1
    for i in range(count):
        offset = (i - (count - 1) / 2) * 4
        cx, cy = round(7.5 + dx * offset), round(7.5 + dy * offset)
        for back in (0, 1, 2):
            c.put(cx - dx * back - dy * back, cy - dy * back - dx * back, colour)
            c.put(cx - dx * back + dy * back, cy - dy * back + dx * back, colour)
    buffers = {"start": [opposite], "end": [direction]}.get(position, [])
    for side in buffers:  # a buffer stop: a thick bar striped red and white across the track
        sx, sy = DIRECTION_VECTORS[side]
        edges = (15, 14) if sx + sy > 0 else (0, 1)
        for edge in edges:
            for across in range(2, 14):
                stripe = RED if across // 2 % 2 == 0 else WHITE
                c.put(edge if sx else across, across if sx else edge, stripe)
    if position == "Undefined":
        c.rect(0, 0, 4, 6, INK)
        c.text(1, 1, "?", WHITE)
    return c


# ---------------------------------------------------------------------------------------------------------------
# The catalogue: every folder the game loads, and the sprites (name and painter) each one holds.

def talking_character(pack):
    """Standing (0), pressed (2), the tap's jump and turn (1), and a few idle frames for its animation."""
    return [(f"{pack}_{kind}_{i}", lambda k=kind, i=i: paint_character_frame(pack, k, i))
            for kind, count in (("idle", 4), ("jump", 2), ("turn", 2)) for i in range(count)]


def hero(pack):
    """The hero's animation frames (animations/PlayerAnimator.json) on top of its standing sprites."""
    return talking_character(pack) + [
        (f"{pack}_{kind}_{i}", lambda k=kind, i=i: paint_character_frame(pack, k, i))
        for kind, count in (("run", 4), ("hit", 3), ("magic", 2), ("car", 2)) for i in range(count)]


ENEMY_CLIPS = (("idle", 4), ("run", 4), ("jump", 2), ("turn", 2), ("hurt", 2), ("dead", 3))


def enemy(pack):
    """One clip per enemy state name (idle, run, jump, turn, hurt, dead) for the enemy controllers."""
    return [(f"{pack}_{state}_{i}", lambda s=state, i=i: paint_creature_frame(CREATURES[pack], s, i))
            for state, count in ENEMY_CLIPS for i in range(count)]


def follower(pack):
    """The follower walks like a person; its touch shows the empty pack's "_jump_1" (a lookup with no pack)."""
    names = [(f"{pack}_{state}_{i}", lambda s=state, i=i: paint_character_frame(pack, s, i))
             for state, count in ENEMY_CLIPS for i in range(count)]
    return names + [("_jump_1", lambda: paint_character_frame(pack, "jump", 1))]


def dog(pack):
    return [(f"{pack}_{state}_{i}", lambda s=state, i=i: paint_dog(s, i))
            for state, count in (("idle", 4), ("run", 4), ("turn", 2)) for i in range(count)]


def royal(pack):
    return ([(f"{pack}_spawn_{i}", lambda i=i: paint_royal_spawn(pack, i)) for i in range(32)] +
            [(f"{pack}_idle_{i}", lambda i=i: paint_character_frame(pack, "idle", i)) for i in range(2)] +
            [(f"{pack}_run_{i}", lambda i=i: paint_character_frame(pack, "run", i)) for i in range(4)])


def sword(pack):
    return [(f"{pack}_{i}", lambda i=i: paint_sword(i)) for i in range(9)]


def region_button(pack, region):
    return [(f"{pack}_{i}", lambda i=i: paint_level_button(region, i)) for i in range(5)]


def region_platform(pack, region):
    names = [(f"{pack}_bridge_{size}{axis}_{colour}",
              lambda s=size, a=axis, c=colour: paint_bridge(c, BRIDGE_LENGTHS[s], a == "vertical"))
             for size in BRIDGE_LENGTHS for axis in ("horizontal", "vertical") for colour in COLOURS]
    return names + [(f"{pack}_wall", lambda: paint_wall(region)), (f"{pack}_floor", lambda: paint_floor(region)),
                    (f"{pack}_deathtile", lambda: paint_death_tile(region)),
                    (f"{pack}_jumper", lambda: paint_jumper(region)),
                    (f"{pack}_herowall", lambda: paint_hero_wall(region)),
                    (f"{pack}_enemywall", lambda: paint_enemy_wall(region)),
                    (f"{pack}_hole", lambda: paint_hole(region))]


def region_toggle(pack):
    names = []
    for colour in COLOURS:
        names += [(f"{pack}_button_up_{colour}", lambda c=colour: paint_toggle_button(c, False)),
                  (f"{pack}_button_down_{colour}", lambda c=colour: paint_toggle_button(c, True)),
                  (f"{pack}_crystal_{colour}", lambda c=colour: paint_crystal(c)),
                  (f"{pack}_block_{colour}", lambda c=colour: paint_block(c))]
        names += [(f"{pack}_block{count}_{colour}", lambda c=colour, n=count: paint_block(c, n)) for count in range(5)]
        names += [(f"{pack}_minibutton_up_{colour}", lambda c=colour: paint_toggle_button(c, False, mini=True)),
                  (f"{pack}_minibutton_down_{colour}", lambda c=colour: paint_toggle_button(c, True, mini=True))]
    return names


def direction_orders(count):
    """Every order of `count` different directions: a tile's list, concatenated, names its crossing."""
    if count == 0:
        return [[]]
    return [[first] + rest for first in DIRECTIONS for rest in direction_orders(count - 1) if first not in rest]


def railway():
    singles = [(f"railway_{speed}_{direction}_{position}", lambda s=speed, d=direction, p=position:
                paint_railway(s, d, p))
               for speed in RAILWAY_SPEEDS for direction in DIRECTIONS for position in RAILWAY_POSITIONS]
    crossings = [("railway_" + "".join(order), lambda o=tuple(order): paint_junction(o))
                 for count in (2, 3, 4) for order in direction_orders(count)]
    return singles + crossings


CHARACTER_PACKS = {
    "1 - forest": {"boar": enemy, "centaur": enemy, "robinHood": hero, "maidMarian": talking_character},
    "2 - desert": {"skeleton": enemy, "demon": enemy, "devil": enemy, "sheriff": talking_character},
    "3 - tundra": {"warlock": enemy, "dog": dog, "thief": follower},
    "4 - cave": {"hobgoblin": enemy, "minigolem": enemy, "golem": enemy, "dwarf": talking_character},
    "5 - swamp": {"fungant": enemy, "fungiant": enemy, "fangunt": enemy, "troll": talking_character,
                  "ogre": enemy, "merlin": talking_character},
    "6 - dungeon": {"richard": talking_character, "king": royal, "queen": royal, "excalibur": sword},
}


def catalogue():
    """Folder (under Resources/) -> [(sprite name, painter)] for the sprites placed in it."""
    folders = {
        "Sprites/Characters/interface/speak": [("speak_left", lambda: paint_speech_bubble("left")),
                                               ("speak_right", lambda: paint_speech_bubble("right"))],
        "Sprites/Tilemaps/interface/buttons": [("buttons_ad_unavailable", lambda: paint_ad_button(False)),
                                               ("buttons_ad_avaiable", lambda: paint_ad_button(True)),
                                               ("buttons_finger", paint_finger)],
        "Sprites/Characters/7 - Parameters/friarTuck": talking_character("friarTuck"),
    }
    for region_folder, region in REGIONS:
        tilemaps = f"Sprites/Tilemaps/{region_folder}"
        folders[f"{tilemaps}/{region}_button"] = region_button(f"{region}_button", region)
        folders[f"{tilemaps}/{region}_platform"] = region_platform(f"{region}_platform", region)
        folders[f"{tilemaps}/{region}_toggle"] = region_toggle(f"{region}_toggle")
        if region == "tundra":
            folders[f"{tilemaps}/tundra_directionsign"] = [
                (f"tundra_directionsign_{d}", lambda d=d: paint_direction_sign(d)) for d in ("right", "left", "up", "down")]
            folders[f"{tilemaps}/dog_tree"] = [(f"dog_tree_{d}", lambda d=d: paint_dog_tree(d)) for d in ("right", "left")]
        if region == "cave":
            folders[f"{tilemaps}/cave_railway"] = railway()
        if region == "desert":
            folders[f"{tilemaps}/desert_platform"] += [(f"peak_{i}", lambda i=i: paint_peak(i)) for i in range(3)]
        if region == "dungeon":
            folders[f"{tilemaps}/dungeon_platform"] += [(f"dungeon_platform_block_{i}", lambda i=i: paint_breakable_block(i))
                                                        for i in range(3)]
            folders[f"{tilemaps}/dungeon_platform"].append(("dungeon_platform_royaltile", paint_royal_tile))
        if region == "swamp":
            folders[f"{tilemaps}/magicstick"] = [(f"magicstick_{i}", lambda i=i: paint_magic_stick(i == 1))
                                                 for i in range(2)]
        for pack, sprites in CHARACTER_PACKS[region_folder].items():
            folders[f"Sprites/Characters/{region_folder}/{pack}"] = sprites(pack)
    return folders


def sprite_size(name):
    """Bridges span their length in tiles along their axis; everything else is one tile."""
    match = re.search(r"_bridge_(little|big|enormous)(horizontal|vertical)_", name)
    if not match:
        return TILE, TILE
    length = BRIDGE_LENGTHS[match.group(1)] * TILE
    return (length, TILE) if match.group(2) == "horizontal" else (TILE, length)


# ---------------------------------------------------------------------------------------------------------------
# Writing the folders.

def natural_key(path):
    return [int(part) if part.isdigit() else part for part in re.split(r"(\d+)", path)]


def write_index(folder):
    images = sorted((p.relative_to(folder).as_posix() for p in folder.rglob("*.png")), key=natural_key)
    text = json.dumps({"sprites": images}, indent=2) + "\n"
    index = folder / "index.json"
    if not index.exists() or index.read_text(encoding="utf-8") != text:
        index.write_text(text, encoding="utf-8")
    return len(images)


def paint(name, painter):
    canvas = painter()
    if (canvas.width, canvas.height) != sprite_size(name):
        raise ValueError(f"{name}: painted {canvas.width}x{canvas.height}, expected {sprite_size(name)}")
    return encode_png(canvas)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", type=Path, default=Path(__file__).resolve().parent.parent / "assets",
                        help="the assets folder (default: the repository's)")
    parser.add_argument("--index-only", action="store_true", help="only rewrite every folder's index.json")
    parser.add_argument("--force", action="store_true", help="overwrite images that exist already")
    parser.add_argument("--only", metavar="PATTERN", help="with --force: repaint only names matching this pattern")
    options = parser.parse_args(argv)

    resources = options.assets / "Resources"
    folders = catalogue()
    written = 0
    total = 0
    for folder_name, sprites in folders.items():
        folder = resources / folder_name
        folder.mkdir(parents=True, exist_ok=True)
        if not options.index_only:
            for name, painter in sprites:
                image = folder / f"{name}.png"
                chosen = options.only is None or fnmatch.fnmatchcase(name, options.only)
                if image.exists() and not (options.force and chosen):
                    continue
                image.write_bytes(paint(name, painter))
                written += 1
        total += write_index(folder)
    print(f"{written} placeholder sprites written; {total} sprites indexed in {len(folders)} folders")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
