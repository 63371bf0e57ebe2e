#!/usr/bin/env python3
# make_placeholder_sprites.py: placeholder sprites for the catalogue and the index of every sprite folder.
"""make_placeholder_sprites.py: writes the catalogue's placeholder sprites (tiny PNGs) and each folder's index.json.

Every sprite name the game looks up gets a small solid tile, coloured by its pack and marked by its frame, so a
scene drawn with placeholders still shows which piece is which. Existing images are kept unless --force is given,
so real art dropped into a folder is never overwritten; the folder's index.json is then rewritten from what the
folder holds, in natural name order (the order the catalogue loads them in).

    tools/make_placeholder_sprites.py                # placeholders for missing sprites, then every index
    tools/make_placeholder_sprites.py --index-only   # only rewrite the indexes (after adding real art)
    tools/make_placeholder_sprites.py --force        # rewrite every placeholder too

Only the standard library is used (zlib and struct write the PNG files).
"""

import argparse
import json
import re
import struct
import sys
import zlib
from pathlib import Path

TILE = 16
COLOURS = range(6)  # ItemColor: Gray, Orange, Blue, Yellow, Red, Green
REGIONS = [("1 - forest", "forest"), ("2 - desert", "desert"), ("3 - tundra", "tundra"),
           ("4 - cave", "cave"), ("5 - swamp", "swamp"), ("6 - dungeon", "dungeon")]
DIRECTIONS = ["up", "down", "left", "right"]
RAILWAY_SPEEDS = ["slow", "normal", "fast"]
RAILWAY_POSITIONS = ["Undefined", "start", "common", "end"]
BRIDGE_LENGTHS = {"little": 3, "big": 5, "enormous": 11}


def frames(pack, kind, count, first=0):
    return [f"{pack}_{kind}_{i}" for i in range(first, first + count)]


def talking_character(pack):
    """Standing (0), pressed (2), the tap's jump and turn (1), and a few idle frames for its animation."""
    return frames(pack, "idle", 4) + frames(pack, "jump", 2) + frames(pack, "turn", 2)


def hero(pack):
    """The hero's animation frames (animations/PlayerAnimator.json) on top of its standing sprites."""
    return (talking_character(pack) + frames(pack, "run", 4) + frames(pack, "hit", 3) +
            frames(pack, "magic", 2) + frames(pack, "car", 2))


def enemy(pack):
    """One clip per enemy state name (idle, run, jump, turn, hurt, dead) for the enemy controllers."""
    return (frames(pack, "idle", 4) + frames(pack, "run", 4) + frames(pack, "jump", 2) + frames(pack, "turn", 2) +
            frames(pack, "hurt", 2) + frames(pack, "dead", 3))


def royal(pack):
    return frames(pack, "spawn", 32) + frames(pack, "idle", 2) + frames(pack, "run", 4)


def region_button(pack):
    # 0 locked, 1 frontier, 2 frontier pressed, 3 finished, 4 finished pressed.
    return [f"{pack}_{i}" for i in range(5)]


def region_platform(pack):
    names = [f"{pack}_bridge_{size}{axis}_{colour}" for size in BRIDGE_LENGTHS for axis in ("horizontal", "vertical")
             for colour in COLOURS]
    return names + [f"{pack}_wall"]


def region_toggle(pack):
    names = []
    for colour in COLOURS:
        names += [f"{pack}_button_up_{colour}", f"{pack}_button_down_{colour}", f"{pack}_crystal_{colour}",
                  f"{pack}_block_{colour}"]
        names += [f"{pack}_block{count}_{colour}" for count in range(5)]
        names += [f"{pack}_minibutton_up_{colour}", f"{pack}_minibutton_down_{colour}"]
    return names


def railway():
    singles = [f"railway_{speed}_{direction}_{position}" for speed in RAILWAY_SPEEDS for direction in DIRECTIONS
               for position in RAILWAY_POSITIONS]
    pairs = [f"railway_{a}{b}" for a in DIRECTIONS for b in DIRECTIONS if a != b]
    triples = [f"railway_{a}{b}{c}" for a in DIRECTIONS for b in DIRECTIONS for c in DIRECTIONS
               if len({a, b, c}) == 3]
    return singles + pairs + triples


def catalogue():
    """Folder (under Resources/) -> the sprite names placed in it."""
    folders = {
        "Sprites/Characters/interface/speak": ["speak_left", "speak_right"],
        "Sprites/Tilemaps/interface/buttons": ["buttons_ad_unavailable", "buttons_ad_avaiable"],
        "Sprites/Characters/7 - Parameters/friarTuck": talking_character("friarTuck"),
    }
    characters = {
        "1 - forest": {"boar": enemy, "centaur": enemy, "robinHood": hero, "maidMarian": talking_character},
        "2 - desert": {"skeleton": enemy, "demon": enemy, "devil": enemy, "sheriff": talking_character},
        "3 - tundra": {"warlock": enemy,
                       "dog": lambda p: frames(p, "idle", 4) + frames(p, "run", 4) + frames(p, "turn", 2),
                       "thief": lambda p: enemy(p) + ["_jump_1"]},
        "4 - cave": {"hobgoblin": enemy, "minigolem": enemy, "golem": enemy, "dwarf": talking_character},
        "5 - swamp": {"fungant": enemy, "fungiant": enemy, "fangunt": enemy, "troll": talking_character,
                      "ogre": enemy, "merlin": talking_character},
        "6 - dungeon": {"richard": talking_character, "king": royal, "queen": royal,
                        "excalibur": lambda p: [f"{p}_{i}" for i in range(9)]},
    }
    for region_folder, region in REGIONS:
        tilemaps = f"Sprites/Tilemaps/{region_folder}"
        folders[f"{tilemaps}/{region}_button"] = region_button(f"{region}_button")
        folders[f"{tilemaps}/{region}_platform"] = region_platform(f"{region}_platform")
        folders[f"{tilemaps}/{region}_toggle"] = region_toggle(f"{region}_toggle")
        if region == "tundra":
            folders[f"{tilemaps}/tundra_directionsign"] = [f"tundra_directionsign_{d}" for d in
                                                           ("right", "left", "up", "down")]
            folders[f"{tilemaps}/dog_tree"] = ["dog_tree_right", "dog_tree_left"]
        if region == "cave":
            folders[f"{tilemaps}/cave_railway"] = railway()
        if region == "swamp":
            folders[f"{tilemaps}/magicstick"] = ["magicstick_0", "magicstick_1"]
        for pack, names in characters[region_folder].items():
            folders[f"Sprites/Characters/{region_folder}/{pack}"] = names(pack)
    return folders


def sprite_size(name):
    match = re.search(r"_bridge_(little|big|enormous)(horizontal|vertical)_", name)
    if not match:
        return TILE, TILE
    length = BRIDGE_LENGTHS[match.group(1)] * TILE
    return (length, TILE) if match.group(2) == "horizontal" else (TILE, length)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def placeholder_png(name, width, height):
    """A filled tile with a darker border; the frame number lights that many pixels of the top row."""
    pack = name.rsplit("_", 1)[0] if re.search(r"_\d+$", name) else name
    seed = zlib.crc32(pack.encode("utf-8"))
    fill = (64 + (seed & 0x7F), 64 + ((seed >> 8) & 0x7F), 64 + ((seed >> 16) & 0x7F), 255)
    border = tuple(c // 2 for c in fill[:3]) + (255,)
    mark = (255, 255, 255, 255)
    number = re.search(r"_(\d+)$", name)
    marked = int(number.group(1)) + 1 if number else 0
    rows = []
    for y in range(height):
        row = bytearray([0])  # filter type: none
        for x in range(width):
            if y == 1 and 1 <= x <= min(marked, width - 2):
                pixel = mark
            elif x in (0, width - 1) or y in (0, height - 1):
                pixel = border
            else:
                pixel = fill
            row += bytes(pixel)
        rows.append(bytes(row))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            png_chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + png_chunk(b"IEND", b""))


def natural_key(path):
    return [int(part) if part.isdigit() else part for part in re.split(r"(\d+)", path)]


def write_index(folder):
    images = sorted((p.relative_to(folder).as_posix() for p in folder.rglob("*.png")), key=natural_key)
    text = json.dumps({"sprites": images}, indent=2) + "\n"
    index = folder / "index.json"
    if not index.exists() or index.read_text(encoding="utf-8") != text:
        index.write_text(text, encoding="utf-8")
    return len(images)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", type=Path, default=Path(__file__).resolve().parent.parent / "assets",
                        help="the assets folder (default: the repository's)")
    parser.add_argument("--index-only", action="store_true", help="only rewrite every folder's index.json")
    parser.add_argument("--force", action="store_true", help="overwrite placeholders that exist already")
    options = parser.parse_args(argv)

    resources = options.assets / "Resources"
    written = 0
    total = 0
    for folder_name, names in catalogue().items():
        folder = resources / folder_name
        folder.mkdir(parents=True, exist_ok=True)
        if not options.index_only:
            for name in names:
                image = folder / f"{name}.png"
                if image.exists() and not options.force:
                    continue
                image.write_bytes(placeholder_png(name, *sprite_size(name)))
                written += 1
        total += write_index(folder)
    print(f"{written} placeholder sprites written; {total} sprites indexed in {len(catalogue())} folders")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
