#!/usr/bin/env python3
"""The layer check on a small tree: it must name each upward include, an
engine or content include of a game header, a path that climbs out of its
folder with "../", and a folder with no place in the order, and pass a tree
whose includes all point down (desktop/ over everything)."""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../scripts"))
import check_layers  # noqa: E402


def write(root, path, *lines):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write("\n".join(lines) + "\n")


class LayerCheck(unittest.TestCase):
    def tree(self):
        root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, root)
        write(root, "game/state/Data.h", "#pragma once")
        write(root, "game/framework/Screens.h", '#include "state/Data.h"', '#include "engine/Node.h"')
        write(root, "game/overlay/Bar.h", '#include "framework/Screens.h"')
        write(root, "game/screens/map/Map.h", '#include "screens/start/Home.h"', '#include "overlay/Bar.h"')
        write(root, "game/screens/start/Home.h", "#pragma once")
        write(root, "game/app/Main.cpp", '#include "screens/map/Map.h"')
        write(root, "engine/include/engine/Node.h", "#pragma once")
        write(root, "engine/src/audio/Mix.cpp", '#include "engine/Node.h"', '#include "Mix.h"')
        write(root, "engine/src/audio/Mix.h", "#pragma once")
        return root

    def test_a_tree_whose_includes_point_down_passes(self):
        count, problems = check_layers.check(self.tree())
        self.assertEqual([], problems)
        self.assertEqual(9, count)

    def test_each_upward_include_is_named_with_its_line(self):
        root = self.tree()
        write(root, "game/framework/Screens.cpp", '#include "framework/Screens.h"', '#include "app/Main.h"')
        write(root, "game/overlay/Effects.cpp", '#include "kit/Drag.h"')
        write(root, "game/audio/Sound.cpp", '#include "host/Bridge.h"')
        write(root, "engine/src/Director.cpp", '#include "state/Data.h"')
        write(root, "game/extras/Thing.cpp", '#include "state/Data.h"')
        _, problems = check_layers.check(root)
        self.assertEqual(5, len(problems), problems)
        expected = [
            'game/audio/Sound.cpp:1: includes "host/Bridge.h"',  # one rank: neither includes the other
            'game/extras/Thing.cpp: folder "extras" has no place',
            'game/framework/Screens.cpp:2: includes "app/Main.h"',
            'game/overlay/Effects.cpp:1: includes "kit/Drag.h"',
            'engine/src/Director.cpp:1: includes "state/Data.h": engine/ never includes game/',
        ]
        for start in expected:
            self.assertTrue(any(p.startswith(start) for p in problems), f"expected a line starting {start!r}, got {problems}")

    def test_a_path_that_climbs_out_of_its_folder_is_judged_where_it_lands(self):
        root = self.tree()
        # Each lands on a real file above its includer, by "../".
        write(root, "game/framework/Climb.cpp", '#include "../app/Main.cpp"', '#include "./Screens.h"')
        write(root, "engine/src/audio/Climb.cpp", '#include "../../../game/state/Data.h"')
        write(root, "content/generator/Draw.cpp", '#include "../../game/state/Data.h"', '#include "engine/Node.h"')
        write(root, "desktop/main.cpp", '#include "app/Main.cpp"', '#include "../content/generator/Draw.cpp"')
        _, problems = check_layers.check(root)
        expected = [
            'game/framework/Climb.cpp:1: includes "../app/Main.cpp": framework/ may include only',
            'engine/src/audio/Climb.cpp:1: includes "../../../game/state/Data.h": engine/ never includes game/',
            'content/generator/Draw.cpp:1: includes "../../game/state/Data.h": content/ never includes game/',
        ]
        self.assertEqual(len(expected), len(problems), problems)
        for start in expected:
            self.assertTrue(any(p.startswith(start) for p in problems), f"expected a line starting {start!r}, got {problems}")

    def test_main_exits_nonzero_only_when_something_points_up(self):
        root = self.tree()
        self.assertEqual(0, check_layers.main(["check", root]))
        write(root, "game/state/Load.cpp", '#include "framework/Screens.h"')
        self.assertEqual(1, check_layers.main(["check", root]))


if __name__ == "__main__":
    unittest.main()
