#!/usr/bin/env python3
# check_colour_blind_sprites.py: checks that pieces told apart by their colour still differ in shape to a player
# with red-green colour blindness.
"""check_colour_blind_sprites.py: pieces that differ by colour must also differ in shape under deuteranopia.

Every group below lists looks that the board shows side by side and that a player must tell apart: the toggle
pieces of the six item colours, the bridges, the railway speeds, the floor against the death tile and the jumper,
the wall against the hero wall, and so on. A look is a stack of sprites drawn as the game draws them: each
sprite multiplied by its renderer's colour and alpha, the upper over the lower (the board tiles are read from
their prefabs, so a prefab that only tints a sprite is caught).

Each look is seen through a simulation of deuteranopia (the full-severity matrix of Machado, Oliveira and
Fernandes, on linear RGB) and turned into CIE lightness. Two looks differ in shape when at least MIN_PIXELS of
their pixels differ in lightness by LIGHTNESS_STEP or more once each image's median lightness is taken away: a
recolouring alone (a red block against a green one with the same mark) moves every pixel alike and does not count;
a mark, a symbol, a changed outline or a different count of chevrons does.

    tools/check_colour_blind_sprites.py                    # check; prints the closest pair of each group
    tools/check_colour_blind_sprites.py --sheet out.png    # also paint every group, as seen and as simulated

Exit status 0 when every pair differs, 1 when some do not (each one named), 2 when a sprite cannot be read.
Only the standard library is used.
"""

import argparse
import itertools
import json
import struct
import sys
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_placeholder_sprites import (BRIDGE_LENGTHS, COLOURS, DIRECTIONS, RAILWAY_POSITIONS,  # noqa: E402
                                      RAILWAY_SPEEDS, REGIONS, png_chunk)

MIN_PIXELS = 4  # the smallest mark the art tells things apart by: a block's 2x2 slot light
LIGHTNESS_STEP = 20.0

# Deuteranopia at full severity, on linear RGB.
DEUTERANOPIA = ((0.367322, 0.860646, -0.227968),
                (0.280085, 0.672501, 0.047413),
                (-0.011820, 0.042940, 0.968881))

REGION_NAMES = [region for _, region in REGIONS]


class SpriteError(Exception):
    pass


# ---------------------------------------------------------------------------------------------------------------
# Reading PNG files (8-bit grey, RGB, palette, grey with alpha and RGBA; every filter; no interlacing).

def read_png(path):
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SpriteError(f"{path}: not a PNG file")
    pos, chunks = 8, []
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunks.append((kind, data[pos + 8:pos + 8 + length]))
        pos += 12 + length
    header = next((body for kind, body in chunks if kind == b"IHDR"), None)
    if header is None:
        raise SpriteError(f"{path}: no IHDR chunk")
    width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", header)
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour_type)
    if depth != 8 or channels is None or interlace:
        raise SpriteError(f"{path}: only 8-bit, non-interlaced images are read here")
    palette = [tuple(body[i:i + 3]) + (255,) for kind, body in chunks if kind == b"PLTE"
               for i in range(0, len(body), 3)]
    alphas = next((body for kind, body in chunks if kind == b"tRNS"), b"")
    palette = [p[:3] + (alphas[i] if i < len(alphas) else 255,) for i, p in enumerate(palette)]
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    pixels = []
    for line in rows:
        row = []
        for x in range(width):
            cell = line[x * channels:(x + 1) * channels]
            if colour_type == 3:
                row.append(palette[cell[0]])
            elif colour_type == 0:
                row.append((cell[0],) * 3 + (255,))
            elif colour_type == 4:
                row.append((cell[0],) * 3 + (cell[1],))
            elif colour_type == 2:
                row.append(tuple(cell) + (255,))
            else:
                row.append(tuple(cell))
        pixels.append(row)
    return pixels


def write_png(path, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p[:3]) for row in pixels)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(raw, 9)) +
                     png_chunk(b"IEND", b""))


# ---------------------------------------------------------------------------------------------------------------
# Colour: sRGB to linear and back, the simulation, CIE lightness.

def to_linear(c):
    c /= 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(c):
    c = min(max(c, 0.0), 1.0)
    return round(255 * (12.92 * c if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055))


def deuteranope(rgb):
    linear = [to_linear(c) for c in rgb]
    return tuple(sum(m * c for m, c in zip(row, linear)) for row in DEUTERANOPIA)  # linear RGB


def lightness(linear):
    y = 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    y = min(max(y, 0.0), 1.0)
    return 116 * y ** (1 / 3) - 16 if y > 216 / 24389 else y * 24389 / 27


# ---------------------------------------------------------------------------------------------------------------
# Looks: sprites stacked as the game draws them.

class Sprites:
    def __init__(self, assets):
        self.files = {}
        for index in sorted((assets / "Resources" / "Sprites").rglob("index.json")):
            for name in json.loads(index.read_text(encoding="utf-8"))["sprites"]:
                self.files.setdefault(Path(name).stem, index.parent / name)
        self.cache = {}
        self.prefabs = assets / "prefabs"

    def pixels(self, name):
        if name not in self.cache:
            if name not in self.files:
                raise SpriteError(f"no sprite \"{name}\" in the catalogue")
            self.cache[name] = read_png(self.files[name])
        return self.cache[name]

    def prefab_layer(self, prefab):
        """The sprite, colour and alpha a prefab's SpriteRenderer draws."""
        path = self.prefabs / prefab
        renderer = json.loads(path.read_text(encoding="utf-8"))["components"].get("SpriteRenderer")
        if not renderer:
            raise SpriteError(f"{path}: no SpriteRenderer")
        return renderer["sprite"], tuple(renderer.get("color", (1.0, 1.0, 1.0))), renderer.get("alpha", 1.0)


def compose(sprites, layers):
    """Layers, lowest first: a sprite name or (sprite, colour, alpha). Drawn over a neutral grey."""
    base = None
    for layer in layers:
        name, tint, alpha = (layer, (1.0, 1.0, 1.0), 1.0) if isinstance(layer, str) else layer
        image = sprites.pixels(name)
        if base is None:
            base = [[(128.0, 128.0, 128.0)] * len(image[0]) for _ in image]
        if len(image) != len(base) or len(image[0]) != len(base[0]):
            raise SpriteError(f"\"{name}\" is not the size of the sprites under it")
        for y, row in enumerate(image):
            for x, (r, g, b, a) in enumerate(row):
                cover = a / 255.0 * alpha
                under = base[y][x]
                base[y][x] = tuple(u * (1 - cover) + c * t * cover for u, c, t in zip(under, (r, g, b), tint))
    return [[tuple(round(c) for c in p) for p in row] for row in base]


SEEN = {}


def simulated_lightness(image):
    """Each pixel's lightness as a deuteranope sees it (remembered per colour: the sprites share few colours)."""
    rows = []
    for row in image:
        line = []
        for p in row:
            if p not in SEEN:
                SEEN[p] = lightness(deuteranope(p))
            line.append(SEEN[p])
        rows.append(line)
    return rows


def median(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 2]


def shape_difference(a, b):
    """Pixels whose lightness, each image taken from its own median, differs by LIGHTNESS_STEP or more."""
    flat_a = [v for row in a for v in row]
    flat_b = [v for row in b for v in row]
    if len(flat_a) != len(flat_b):
        return len(flat_a) + len(flat_b)
    ma, mb = median(flat_a), median(flat_b)
    return sum(1 for va, vb in zip(flat_a, flat_b) if abs((va - ma) - (vb - mb)) >= LIGHTNESS_STEP)


# ---------------------------------------------------------------------------------------------------------------
# The groups: looks a player must tell apart.

def groups(sprites):
    """(group name, [(look name, layers)])."""
    found = []
    floor, wall = sprites.prefab_layer("Floor.json"), sprites.prefab_layer("Wall.json")
    found.append(("board tiles", [("floor", [floor]),
                                  ("death tile", [floor, sprites.prefab_layer("DeathTile.json")]),
                                  ("jumper", [floor, sprites.prefab_layer("Jumper.json")])]))
    found.append(("walls", [("wall", [floor, wall]),
                            ("hero wall", [floor, sprites.prefab_layer("PlayerWall.json")]),
                            ("enemy wall", [floor, sprites.prefab_layer("EnemyWall.json")])]))
    for region in REGION_NAMES:
        ground = f"{region}_platform_floor"
        found.append((f"{region} board tiles", [
            ("floor", [ground]), ("death tile", [ground, f"{region}_platform_deathtile"]),
            ("jumper", [ground, f"{region}_platform_jumper"]), ("wall", [f"{region}_platform_wall"]),
            ("hero wall", [ground, f"{region}_platform_herowall"]),
            ("enemy wall", [ground, f"{region}_platform_enemywall"]), ("hole", [f"{region}_platform_hole"])]))
        kinds = ["button_up", "button_down", "minibutton_up", "minibutton_down", "crystal", "block"] + [
            f"block{n}" for n in range(5)]
        for kind in kinds:
            found.append((f"{region}_toggle_{kind}",
                          [(f"colour {c}", [ground, f"{region}_toggle_{kind}_{c}"]) for c in COLOURS]))
        found.append((f"{region}_toggle block lights", [
            (f"{n} lit", [ground, f"{region}_toggle_block{n}_4"]) for n in range(5)]))
        found.append((f"{region}_toggle buttons", [
            (f"{kind}", [ground, f"{region}_toggle_{kind}_0"])
            for kind in ("button_up", "button_down", "minibutton_up", "minibutton_down")]))
        for size in BRIDGE_LENGTHS:
            for axis in ("horizontal", "vertical"):
                name = f"{region}_platform_bridge_{size}{axis}"
                found.append((name, [(f"colour {c}", [f"{name}_{c}"]) for c in COLOURS]))
        found.append((f"{region}_button", [(f"state {s}", [f"{region}_button_{s}"]) for s in range(5)]))
    for direction in DIRECTIONS:
        for position in RAILWAY_POSITIONS:
            found.append((f"railway {direction} {position}", [
                (speed, ["cave_platform_floor", f"railway_{speed}_{direction}_{position}"])
                for speed in RAILWAY_SPEEDS]))
    for speed in RAILWAY_SPEEDS:
        for direction in DIRECTIONS:
            found.append((f"railway {speed} {direction} ends", [
                (position, ["cave_platform_floor", f"railway_{speed}_{direction}_{position}"])
                for position in RAILWAY_POSITIONS]))
    found.append(("advert button", [("unavailable", ["buttons_ad_unavailable"]),
                                    ("available", ["buttons_ad_avaiable"])]))
    found.append(("magic stick", [("released", ["magicstick_0"]), ("held", ["magicstick_1"])]))
    return found


def check(sprites, out):
    failures = 0
    pictures = []
    for group, looks in groups(sprites):
        seen = [(look, compose(sprites, layers)) for look, layers in looks]
        lights = [simulated_lightness(image) for _, image in seen]
        closest = None
        for (i, (a, _)), (j, (b, _)) in itertools.combinations(enumerate(seen), 2):
            differing = shape_difference(lights[i], lights[j])
            if closest is None or differing < closest[0]:
                closest = (differing, a, b)
            if differing < MIN_PIXELS:
                failures += 1
                out.write(f"FAIL {group}: \"{a}\" and \"{b}\" differ in {differing} pixels under deuteranopia "
                          f"(at least {MIN_PIXELS} wanted)\n")
        if closest[0] >= MIN_PIXELS:
            out.write(f"ok   {group}: closest pair \"{closest[1]}\" / \"{closest[2]}\", {closest[0]} pixels apart\n")
        pictures.append((group, [image for _, image in seen]))
    return failures, pictures


def sheet(pictures, scale=3, gap=4):
    """Each group on a row, as seen on the left and as a deuteranope sees it on the right."""
    rows = []
    for _, images in pictures:
        simulated = [[[tuple(to_srgb(c) for c in deuteranope(p)) for p in row] for row in image] for image in images]
        rows.append(images + [None] + simulated)
    width = max(sum((len(img[0]) if img else 16) * scale + gap for img in row) for row in rows) + gap
    height = sum(max(len(img) for img in row if img) * scale + gap for row in rows) + gap
    canvas = [[(40, 40, 48)] * width for _ in range(height)]
    top = gap
    for row in rows:
        left = gap
        for image in row:
            if image is None:
                left += 16 * scale + gap
                continue
            for y, line in enumerate(image):
                for x, p in enumerate(line):
                    for dy in range(scale):
                        canvas[top + y * scale + dy][left + x * scale:left + (x + 1) * scale] = [p] * scale
            left += len(image[0]) * scale + gap
        top += max(len(img) for img in row if img) * scale + gap
    return canvas


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", type=Path, default=Path(__file__).resolve().parent.parent / "assets",
                        help="the assets folder (default: the repository's)")
    parser.add_argument("--sheet", type=Path, help="also write every group, as seen and simulated, to this PNG")
    parser.add_argument("--only", help="with --sheet: only the groups whose name contains this text")
    parser.add_argument("--scale", type=int, default=3, help="with --sheet: pixels per sprite pixel (default 3)")
    options = parser.parse_args(argv)
    try:
        sprites = Sprites(options.assets)
        failures, pictures = check(sprites, sys.stdout)
    except (SpriteError, OSError, KeyError, ValueError, zlib.error) as error:
        print(f"check_colour_blind_sprites: {error}", file=sys.stderr)
        return 2
    if options.sheet:
        chosen = [p for p in pictures if options.only is None or options.only in p[0]]
        write_png(options.sheet, sheet(chosen, options.scale))
    print(f"{len(pictures)} groups checked; {failures} pairs too alike under deuteranopia")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
