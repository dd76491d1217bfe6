#!/usr/bin/env python3
"""Checks that docs/architecture.md's tables say what the code says:
  - the rank table lists exactly the folders of game/ with the ranks the
    layer check enforces (scripts/check_layers.py);
  - the screen-folder table lists exactly the folders of game/screens/;
  - every view class a screen row names (app/ScreenRows.cpp, viewOf<View>)
    is named in the screen-folder table.

Usage: check_docs.py [ROOT]. Prints one line per difference and exits 1
when there is any, else a summary line and 0.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

RANK_ROW = re.compile(r"^\|\s*(\d+)\s*\|\s*`([a-z]+)/(?:<screen>/)?`\s*\|")
SCREEN_ROW = re.compile(r"^\|\s*`screens/([a-z]+)/`\s*\|(.*)\|\s*$")
# A row opens with its screen (an enumerator or a view's own kScreen), then
# its view.
VIEW = re.compile(r"\{\s*[\w:]+,\s*&viewOf<(\w+)>")


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def check(root):
    """Returns the list of differences."""
    doc = read(os.path.join(root, "docs", "architecture.md")).splitlines()
    problems = []
    ranks = {}
    screens = {}
    for line in doc:
        m = RANK_ROW.match(line)
        if m:
            ranks[m.group(2)] = int(m.group(1))
        m = SCREEN_ROW.match(line)
        if m:
            screens[m.group(1)] = m.group(2)
    for folder, rank in sorted(check_layers.RANKS.items()):
        if folder not in ranks:
            problems.append(f"docs/architecture.md: the rank table has no row for {folder}/ (rank {rank})")
        elif ranks[folder] != rank:
            problems.append(f"docs/architecture.md: the rank table gives {folder}/ rank {ranks[folder]}, the layer check {rank}")
    for folder in sorted(set(ranks) - set(check_layers.RANKS)):
        problems.append(f"docs/architecture.md: the rank table lists {folder}/, which the layer check does not know")

    screens_dir = os.path.join(root, "game", "screens")
    folders = sorted(d for d in os.listdir(screens_dir) if os.path.isdir(os.path.join(screens_dir, d)))
    for folder in folders:
        if folder not in screens:
            problems.append(f"docs/architecture.md: the screen-folder table has no row for screens/{folder}/")
    for folder in sorted(set(screens) - set(folders)):
        problems.append(f"docs/architecture.md: the screen-folder table lists screens/{folder}/, which does not exist")

    rows = read(os.path.join(root, "game", "app", "ScreenRows.cpp"))
    described = " ".join(screens.values())
    for view in sorted(set(VIEW.findall(rows))):
        if not re.search(r"`" + view + r"`", described):
            problems.append(f"docs/architecture.md: the screen row's view {view} is named in no screen-folder row")
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root)
    for line in problems:
        print("DOCS: " + line)
    if problems:
        print(f"DOCS: {len(problems)} difference(s) between docs/architecture.md and the code")
        return 1
    print("docs: docs/architecture.md's rank and screen tables match the code")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
