#!/usr/bin/env python3
# make_selection_scenes.py: writes the six level-selection scenes, fifty level buttons each, from one layout.
"""make_selection_scenes.py: writes assets/scenes/Levels<Region>Scene.json for the six regions.

Each selection scene holds the managers, the camera, the music, the selection interface (a go-back button to
"VillageScene" and the region's name as its title) and fifty level buttons in a grid of ten columns and five rows,
level 1 at the top left, read like a book. The buttons are prefabs/LevelButton.json instances named Level01 ...
Level50 under the root "Buttons", each with its Level and Region set and its region's locked sprite; the prefab's
"Number" label shows the level's number, and the interface's "ComingSoon" label the line for a level not built yet.

The output depends on nothing but this file: no clock, no randomness, keys in a fixed order. Run it from anywhere:

    tools/make_selection_scenes.py            # rewrite the six scenes
    tools/make_selection_scenes.py --check    # exit 1 (naming the files) when a scene differs from what it writes

Change the layout here, never in the scene files: the next run would undo a hand edit.
"""

import argparse
import json
import sys
from pathlib import Path

REGIONS = ["Forest", "Desert", "Tundra", "Cave", "Swamp", "Dungeon"]
LEVELS_PER_REGION = 50
COLUMNS = 10
ROWS = LEVELS_PER_REGION // COLUMNS
# World units between the lower-left corners of neighbouring buttons; a button is 2.4 units wide (the prefab).
SPACING = 3.6
BUTTON_SIZE = 2.4
# Lower-left corner of level 1, so that the grid is centred on the camera below the interface band.
FIRST_X = -((COLUMNS - 1) * SPACING + BUTTON_SIZE) / 2
FIRST_Y = 5.0

ASSETS = Path(__file__).resolve().parent.parent / "assets"


def scene_name(region):
    return f"Levels{region}Scene"


def button(region, level):
    index = level - 1
    column, row = index % COLUMNS, index // COLUMNS
    return {
        "prefab": "prefabs/LevelButton.json",
        "name": f"Level{level:02d}",
        "position": [round(FIRST_X + column * SPACING, 4), round(FIRST_Y - row * SPACING, 4)],
        "components": {
            "LevelButtonController": {"Level": level, "Region": region},
            "SpriteRenderer": {"sprite": f"{region.lower()}_button_0"},
        },
    }


def scene(region):
    return {
        "scene": scene_name(region),
        "include": [
            "prefabs/Managers.json",
            "prefabs/MainCamera.json",
            "prefabs/MusicPlayer.json",
            "prefabs/InterfaceSelection.json",
        ],
        "objects": [
            {"path": "Interface", "components": {"InterfaceManager": {"TitleString": region.upper()}}},
            {"name": "Buttons", "children": [button(region, level) for level in range(1, LEVELS_PER_REGION + 1)]},
        ],
    }


def dumps(value, indent=0):
    """JSON with short lists of plain values on one line, as the hand-written scenes are laid out."""
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f"{pad}  {json.dumps(k)}: {dumps(v, indent + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(isinstance(v, (int, float)) for v in value):
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        items = [pad + "  " + dumps(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value, ensure_ascii=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    stale = []
    for region in REGIONS:
        path = ASSETS / "scenes" / f"{scene_name(region)}.json"
        text = dumps(scene(region)) + "\n"
        if args.check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(str(path))
        else:
            path.write_text(text, encoding="utf-8")
    if stale:
        print("selection scenes differ from what tools/make_selection_scenes.py writes:", *stale, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
