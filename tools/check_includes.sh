#!/usr/bin/env bash
# check_includes.sh: fails when an #include crosses the layers of the code.
#   - engine code (engine/) includes game code (Scripts/);
#   - game code (Scripts/), or engine code outside the SDL back end (engine/sdl/), includes SDL or a header of
#     the back end;
#   - the movement vocabulary (Scripts/Extensions/), the bottom layer of the game, includes another folder of it.
# Each crossing is printed as "file:line: what is wrong"; the status is 1 when there is one, else 0.
# Usage: tools/check_includes.sh [SOURCE_ROOT]   (default: the repository this script is in)
set -euo pipefail

root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"

sources=()
for folder in engine Scripts; do
    [[ -d $folder ]] || continue
    while IFS= read -r -d '' file; do sources+=("$file"); done \
        < <(find "$folder" -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' -o -name '*.inl' \) -print0 |
            sort -z)
done
((${#sources[@]} > 0)) || { echo "check_includes: no engine/ or Scripts/ sources under $root"; exit 1; }

# One pass over every source. A quoted include that does not start at the root is taken relative to the
# including file, as the compiler looks there first ("../Scenes/X.hpp" from Scripts/Extensions is Scripts/Scenes).
awk '
function normalized(path,    parts, n, i, out, kept, k) {
    n = split(path, parts, "/")
    k = 0
    for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == ".." && k > 0 && kept[k] != "..") { k--; continue }
        kept[++k] = parts[i]
    }
    out = ""
    for (i = 1; i <= k; i++) out = out (i > 1 ? "/" : "") kept[i]
    return out
}
function resolved(file, written, quoted,    dir) {
    if (!quoted || written ~ /^(engine|Scripts|app|tests)\//) return written
    dir = file
    sub(/\/[^\/]*$/, "", dir)
    return normalized(dir "/" written)
}
function isSdl(path) { return path ~ /^SDL2?\// || path ~ /^SDL[_.A-Za-z0-9]*$/ || path ~ /^engine\/sdl\// }
function cross(what) { printf "%s:%d: %s\n", FILENAME, FNR, what; crossings++ }
/^[ \t]*#[ \t]*include[ \t]*[<"]/ {
    line = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*/, "", line)
    quoted = substr(line, 1, 1) == "\""
    written = substr(line, 2)
    sub(/[>"].*$/, "", written)
    included = resolved(FILENAME, written, quoted)
    if (FILENAME ~ /^engine\//) {
        if (included ~ /^Scripts\//) cross("engine code includes game code: " written)
        else if (FILENAME !~ /^engine\/sdl\// && isSdl(included)) cross("engine code outside engine/sdl includes SDL: " written)
    } else if (FILENAME ~ /^Scripts\//) {
        if (isSdl(included)) cross("game code includes SDL: " written)
        else if (FILENAME ~ /^Scripts\/Extensions\// && included ~ /^Scripts\/[^\/]+\// && included !~ /^Scripts\/Extensions\//)
            cross("Scripts/Extensions, the bottom layer of the game, includes " written)
    }
}
END { exit crossings > 0 ? 1 : 0 }
' "${sources[@]}" && status=0 || status=$?

if ((status != 0)); then
    echo "check_includes: includes cross the layers (engine/ never includes Scripts/; only engine/sdl/ includes SDL;" \
         "Scripts/Extensions/ includes no other game folder)"
    exit 1
fi
echo "check_includes: ${#sources[@]} files, every include keeps to its layer"
