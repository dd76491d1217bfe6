#!/usr/bin/env python3
"""Checks that includes follow the layers: desktop/ over game/ over engine/,
content/ (the generator and the check) over engine/ only; inside game/ a
folder includes only itself and folders below it.

Every include is resolved to the file it names, as the compiler finds it
(next to the including file first, "../" and "./" included, then the
include folders), so a path that climbs out of its folder is judged by where
it lands. Includes that name no file of ours (system and library headers)
are not judged.

Usage: check_layers.py [ROOT]   (ROOT: the project folder; default: this
script's parent). Prints one line per upward include and exits 1 when there
is any, else prints a summary and exits 0.
"""
import os
import re
import sys

# game/'s folders, lowest first. A folder may include folders of a lower
# rank; folders of one rank never include each other.
RANKS = {
    "state": 0,
    "audio": 1,
    "host": 1,
    "framework": 2,
    "overlay": 3,
    "kit": 4,
    "minigames": 4,
    "economy": 5,
    "screenshot": 6,
    "screens": 7,
    "app": 8,
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def sources(folder):
    for base, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCES):
                yield os.path.join(base, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def below(rank):
    return ", ".join(sorted(f for f, r in RANKS.items() if r < rank)) or "none"


# Which top folders each top folder may include (besides itself).
MAY_INCLUDE = {
    "engine": set(),
    "content": {"engine"},
    "game": {"engine"},
    "desktop": {"engine", "game", "content"},
}
# Where the compiler looks for a quoted include, after the including file's
# own folder.
INCLUDE_DIRS = ["engine/include", "engine/src", "game", "content/check", "content/generator"]


def resolve(root, path, inc):
    """The file an include of `path` names, relative to root, or None when it
    names nothing of ours. One that names no file yet (behind an #if, or
    being written) is judged by where it points: a relative path from the
    including file, a game/ folder's name from game/."""
    candidates = [os.path.join(os.path.dirname(path), inc)] + [os.path.join(root, d, inc) for d in INCLUDE_DIRS]
    for candidate in candidates:
        if os.path.isfile(candidate):
            rel = os.path.relpath(os.path.normpath(candidate), root)
            if not rel.startswith(".."):
                return rel
    if inc.startswith(("./", "../")):
        rel = os.path.relpath(os.path.normpath(os.path.join(os.path.dirname(path), inc)), root)
        return None if rel.startswith("..") else rel
    if os.path.relpath(path, root).startswith("game" + os.sep) and inc.split("/")[0] in RANKS:
        return os.path.join("game", os.path.normpath(inc))
    return None


def layer_of(rel):
    return rel.split(os.sep)[0]


def game_folder(rel):
    """The folder of game/ a path (relative to root) lies in, "" for game/ itself."""
    parts = rel.split(os.sep)
    return parts[1] if len(parts) > 2 else ""


def check(root):
    """Returns (files read, list of violation lines)."""
    problems = []
    count = 0
    for layer in sorted(MAY_INCLUDE):
        for path in sources(os.path.join(root, layer)):
            count += 1
            rel = os.path.relpath(path, root)
            folder = game_folder(rel) if layer == "game" else None
            if layer == "game" and folder not in RANKS:
                problems.append(f"{rel}: folder \"{folder}\" has no place in the layer order (add it to RANKS)")
                continue
            for number, inc in includes(path):
                target = resolve(root, path, inc)
                if target is None:
                    continue
                to = layer_of(target)
                if to != layer and to not in MAY_INCLUDE[layer]:
                    allowed = ", ".join(sorted(MAY_INCLUDE[layer])) or "nothing else"
                    problems.append(f"{rel}:{number}: includes \"{inc}\": {layer}/ never includes {to}/"
                                    f" ({target}; {layer}/ may include {allowed})")
                    continue
                if layer == "game" and to == "game":
                    top = game_folder(target)
                    if top == folder or top not in RANKS:
                        continue
                    if RANKS[top] >= RANKS[folder]:
                        problems.append(f"{rel}:{number}: includes \"{inc}\": {folder}/ may include only "
                                        f"{below(RANKS[folder])}")
    return count, problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    count, problems = check(root)
    for line in problems:
        print("LAYERS: " + line)
    if problems:
        print(f"LAYERS: {len(problems)} upward include(s) in {count} files")
        return 1
    print(f"layers: {count} files, every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
