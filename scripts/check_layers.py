#!/usr/bin/env python3
"""Checks that includes follow the layers: engine/ never includes game/, and
inside game/ a folder includes only itself and folders below it.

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
    "economy": 5,
    "minigames": 6,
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


def check(root):
    """Returns (files read, list of violation lines)."""
    game = os.path.join(root, "game")
    engine = os.path.join(root, "engine")
    problems = []
    count = 0
    for path in sources(game):
        count += 1
        rel = os.path.relpath(path, root)
        parts = os.path.relpath(path, game).split(os.sep)
        folder = parts[0] if len(parts) > 1 else ""
        if folder not in RANKS:
            problems.append(f"{rel}: folder \"{folder}\" has no place in the layer order (add it to RANKS)")
            continue
        for number, inc in includes(path):
            top = inc.split("/")[0]
            if top == folder or top not in RANKS:
                continue
            if RANKS[top] >= RANKS[folder]:
                problems.append(f"{rel}:{number}: includes \"{inc}\": {folder}/ may include only {below(RANKS[folder])}")
    for path in sources(engine):
        count += 1
        rel = os.path.relpath(path, root)
        here = os.path.dirname(path)
        for number, inc in includes(path):
            ours = [os.path.join(engine, "include", inc), os.path.join(engine, "src", inc), os.path.join(here, inc)]
            if any(os.path.isfile(p) for p in ours):
                continue
            if os.path.isfile(os.path.join(game, inc)):
                problems.append(f"{rel}:{number}: includes \"{inc}\": engine/ never includes game/")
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
