#!/usr/bin/env python3
"""The layering check on small checkouts of its own: a page with the three tables, a few folders,
and one include per case that keeps or breaks the order."""
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

PAGE = """# Architecture

| folder | what lives there | may use |
|---|---|---|
| `game/` | the game | `engine` |
| `engine/` | the runtime | standard library |
| `engine/platform/` | the backends | SDL2, only in `sdl/` |
| `nrbf/` | the save format | standard library |

## The engine, bottom-up

| folder | what it owns | includes |
|---|---|---|
| `core/` | objects | — |
| `render/` | sprites | core |
| `platform/` (the interface) | the platform | core, render |
| `ui/` | widgets | core, render |
| `platform/sdl/` | the window | core, platform |

## The game layer, bottom up

| folder | what it owns |
|---|---|
| `Version.h` | the version |
| `data/` | the records |
| `ui/` | the panels |
"""

# Every folder with one header; each case adds one include to one of them.
FILES = ["engine/core/Object.h", "engine/render/Sprite.h", "engine/platform/Platform.h", "engine/ui/Button.h",
         "engine/platform/sdl/Window.cpp", "game/Version.h", "game/data/Record.h", "game/ui/Panel.h",
         "nrbf/Graph.h"]


def checkout(root, includes, page=PAGE):
    os.makedirs(os.path.join(root, "docs"))
    with open(os.path.join(root, "docs", "architecture.md"), "w") as f:
        f.write(page)
    for path in FILES:
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write("".join('#include "%s"\n' % t for source, t in includes if source == path))
            f.write("#include <vector>\n")


class LayeringCheck(unittest.TestCase):
    def faults(self, includes, page=PAGE):
        with tempfile.TemporaryDirectory() as root:
            checkout(root, includes, page)
            return check_layers.check(root)[0]

    def test_includes_that_keep_the_order_pass(self):
        self.assertEqual(self.faults([
            ("engine/render/Sprite.h", "engine/core/Object.h"),
            ("engine/platform/sdl/Window.cpp", "engine/platform/Platform.h"),
            ("engine/platform/sdl/Window.cpp", "../../core/Object.h"),  # beside the file, as the compiler looks
            ("game/data/Record.h", "game/Version.h"),
            ("game/ui/Panel.h", "engine/ui/Button.h"),
            ("game/ui/Panel.h", "game/data/Record.h"),
        ]), [])

    def test_each_fault_is_named_with_the_file_and_the_rule(self):
        cases = [
            # an include down the engine's list
            ([("engine/core/Object.h", "engine/render/Sprite.h")],
             ["engine/core/Object.h includes engine/render/Sprite.h: render/ comes after core/ in the engine list"]),
            # two game folders both ways: the pair, and the include that points down
            ([("game/ui/Panel.h", "game/data/Record.h"), ("game/data/Record.h", "game/ui/Panel.h")],
             ["game: data/ and ui/ include each other",
              "game/data/Record.h includes game/ui/Panel.h: ui/ comes after data/ in the game list"]),
            # above in the list, but not among the folders its row names
            ([("engine/platform/sdl/Window.cpp", "engine/render/Sprite.h")],
             ["engine/platform/sdl/Window.cpp includes engine/render/Sprite.h: the row of platform/sdl/ says it "
              "includes core/, platform/"]),
            # across layers, against the table of layers
            ([("engine/ui/Button.h", "game/ui/Panel.h")],
             ["engine/ui/Button.h includes game/ui/Panel.h: engine/ may use no other layer"]),
            ([("game/data/Record.h", "nrbf/Graph.h")],
             ["game/data/Record.h includes nrbf/Graph.h: game/ may use engine"]),
        ]
        for includes, expected in cases:
            with self.subTest(includes=includes):
                faults = self.faults(includes)
                self.assertEqual(len(faults), len(expected), faults)
                for fault, start in zip(faults, expected):
                    self.assertTrue(fault.startswith(start), fault)

    def test_a_folder_the_page_does_not_list_is_a_fault(self):
        with tempfile.TemporaryDirectory() as root:
            checkout(root, [])
            os.makedirs(os.path.join(root, "game", "quests"))
            open(os.path.join(root, "game", "quests", "Quest.h"), "w").close()
            faults = check_layers.check(root)[0]
        self.assertEqual(len(faults), 1, faults)
        self.assertTrue(faults[0].startswith("game/quests/Quest.h: game/quests/ is in no row of the game table"))

    def test_a_page_without_the_engine_table_is_refused(self):
        page = PAGE.replace("## The engine, bottom-up", "## Engine notes")
        with self.assertRaises(check_layers.PageError):
            self.faults([], page)


if __name__ == "__main__":
    unittest.main()
