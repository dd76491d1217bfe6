#!/usr/bin/env python3
"""The architecture map's drift check on a small tree: a map true to the
code passes; a screen row, a screen folder or a game/ folder added without
its line in the map, and a rank that differs, are each named."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../scripts"))
import check_docs  # noqa: E402
import check_layers  # noqa: E402

RANKS = "\n".join(f"| {r} | `{f}/{'<screen>/' if f == 'screens' else ''}` | things | below |"
                  for f, r in sorted(check_layers.RANKS.items()))
MAP = f"""# Map

| Rank | Folder | Holds | May include |
|---|---|---|---|
{RANKS}

| Folder | Holds |
|---|---|
| `screens/start/` | `LogoView`, `HomeView` (the title) |
| `screens/map/` | `MapView` |
"""
ROWS = """// a comment naming &viewOf<TheView>
      {SCENE_LOGO, &viewOf<LogoView>, false},
      {SCENE_HOME,        &viewOf<HomeView>,   true},
      {SCENE_MAP, &viewOf<MapView>, true},
"""


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)


class DocsCheck(unittest.TestCase):
    def tree(self, doc=MAP, rows=ROWS):
        root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, root)
        write(root, "docs/architecture.md", doc)
        write(root, "game/app/ScreenRows.cpp", rows)
        for folder in ("start", "map"):
            os.makedirs(os.path.join(root, "game/screens", folder))
        return root

    def test_a_map_true_to_the_code_passes(self):
        self.assertEqual([], check_docs.check(self.tree()))

    def test_each_drift_is_named(self):
        cases = [
            ("a row whose view the map does not name",
             self.tree(rows=ROWS + "      {SCENE_SHOW, &viewOf<ShowView>, true},\n"), "view ShowView"),
            ("a screen folder without its line", self.tree(), "no row for screens/show/"),
            ("a rank that differs", self.tree(doc=MAP.replace("| 0 | `state/`", "| 1 | `state/`")),
             "gives state/ rank 1"),
            ("a game/ folder the map lacks", self.tree(doc=MAP.replace("| 4 | `kit/` | things | below |\n", "")),
             "no row for kit/"),
        ]
        os.makedirs(os.path.join(cases[1][1], "game/screens/show"))
        for what, root, said in cases:
            with self.subTest(what):
                problems = check_docs.check(root)
                self.assertEqual(1, len(problems), problems)
                self.assertIn(said, problems[0])


if __name__ == "__main__":
    unittest.main()
