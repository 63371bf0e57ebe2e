#!/usr/bin/env bash
# check_includes_test.sh: the include check names each kind of layer crossing, and passes a tree that keeps to
# its layers. Each case is a tiny source tree in a temporary folder.
# Usage: tests/tools/check_includes_test.sh PATH/TO/check_includes.sh
set -uo pipefail

check=${1:?usage: check_includes_test.sh PATH/TO/check_includes.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# plant CASE FILE TEXT: writes one source file of the case's tree.
plant() {
    mkdir -p "$work/$1/$(dirname "$2")"
    printf '%b' "$3" > "$work/$1/$2"
}

# expect CASE STATUS FRAGMENT: runs the check on the case's tree; the status must match and the output hold the
# fragment.
expect() {
    local output status
    output=$("$check" "$work/$1" 2>&1)
    status=$?
    if [[ $status -ne $2 || $output != *"$3"* ]]; then
        echo "FAIL $1: expected status $2 and \"$3\", got status $status:"
        echo "$output" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok   $1"
    fi
}

plant engine-includes-game engine/core/Log.cpp '// Log.cpp\n#include "Scripts/Player/PlayerController.hpp"\n'
plant engine-includes-game Scripts/Player/PlayerController.hpp '#pragma once\n'
expect engine-includes-game 1 "engine/core/Log.cpp:2: engine code includes game code: Scripts/Player/PlayerController.hpp"

plant game-includes-sdl Scripts/Scenes/Pad.cpp '#include <string>\n  #  include <SDL.h>\n'
expect game-includes-sdl 1 "Scripts/Scenes/Pad.cpp:2: game code includes SDL: SDL.h"

plant game-includes-back-end Scripts/Scenes/Pad.cpp '#include "engine/sdl/platform/SdlRenderer.hpp"\n'
expect game-includes-back-end 1 "Scripts/Scenes/Pad.cpp:1: game code includes SDL: engine/sdl/platform/SdlRenderer.hpp"

plant engine-outside-back-end-includes-sdl engine/view/Camera.cpp '\n\n#include <SDL2/SDL_mixer.h>\n'
expect engine-outside-back-end-includes-sdl 1 \
    "engine/view/Camera.cpp:3: engine code outside engine/sdl includes SDL: SDL2/SDL_mixer.h"

plant extensions-includes-scenes Scripts/Extensions/Probes.cpp '#include "../Scenes/MovementManager.hpp"\n'
expect extensions-includes-scenes 1 \
    "Scripts/Extensions/Probes.cpp:1: Scripts/Extensions, the bottom layer of the game, includes ../Scenes/MovementManager.hpp"

plant back-end-includes-game engine/sdl/platform/Window.cpp '#include <SDL.h>\n#include "Scripts/Scenes/Gamepad.hpp"\n'
expect back-end-includes-game 1 "engine/sdl/platform/Window.cpp:2: engine code includes game code"

# Everything a layer may do: the back end includes SDL, the game includes the engine and its own folders, the
# bottom layer includes itself and the game's registration header, and a commented-out include is no include.
plant clean engine/sdl/platform/Window.cpp '#include <SDL.h>\n#include "engine/core/Log.hpp"\n'
plant clean engine/core/Log.cpp '// #include "Scripts/Player/PlayerController.hpp" would be wrong here\n#include <string>\n'
plant clean Scripts/Player/PlayerController.cpp '#include "Scripts/Scenes/MovementManager.hpp"\n#include "engine/scene/World.hpp"\n'
plant clean Scripts/Extensions/Probes.cpp '#include "Scripts/Extensions/Vector2X.hpp"\n#include "Layers.hpp"\n#include "Scripts/GameComponents.hpp"\n'
expect clean 0 "every include keeps to its layer"

if ((failures > 0)); then
    echo "$failures case(s) failed"
    exit 1
fi
