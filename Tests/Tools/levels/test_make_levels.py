#!/usr/bin/env python3
"""The level maker's terrain: every box gets its pictures, edge to edge, and they follow the box."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

MAKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "Tools", "levels", "make_levels.py")
EDGE = 2.0  # how far a picture's outer edge may lie from its box's


def make(source_text):
    """Runs the maker on one source; returns (status, stderr, objects of the level)."""
    with tempfile.TemporaryDirectory() as folder:
        sources = os.path.join(folder, "sources")
        os.makedirs(sources)
        with open(os.path.join(sources, "test.level"), "w", encoding="utf-8") as file:
            file.write(source_text)
        game = os.path.join(folder, "game")
        run = subprocess.run([sys.executable, MAKER, "--sources", sources, game], capture_output=True, text=True)
        objects = []
        level = os.path.join(game, "levels", "test.leveldata")
        if run.returncode == 0:
            for name in sorted(os.listdir(level)):
                with open(os.path.join(level, name), encoding="utf-8") as file:
                    objects.append(json.load(file))
        return run.returncode, run.stderr, objects


def pieces(objects, part):
    """The (x0, y0, x1, y1, z) of every terrain sprite of that part, in world units."""
    found = []
    for obj in objects:
        sprite = next((own["value"] for own in obj["properties"] if own["name"] == "Sprite"), None)
        if sprite and sprite["texturePath"].startswith("sprites/terrain/") and sprite["texturePath"].endswith("_%s.dds" % part):
            x, top, z = obj["translation"]
            width, height = sprite["size"]
            tag = next(own["value"] for own in obj["properties"] if own["name"] == "Tag")
            assert tag == "LG", tag
            found.append((x, top - height, x + width, top, z, sprite["texturePath"]))
    return found


HEAD = """scene levels/test.vrs
camera -1000 -1000 3000 2000
player 0 100
"""
BOXES = """wall    {x0} {y0} {x1} {y1}
oneway  1200 400 1500 440
trap    1600 -100 1900 0
"""


def source(style="forest", x0=-500.0, y0=-400.0, x1=1000.0, y1=0.0):
    return HEAD + ("terrain %s\n" % style if style else "") + BOXES.format(x0=x0, y0=y0, x1=x1, y1=y1)


def bounds(boxes):
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))


def covered(boxes, x, y):
    return any(b[0] <= x <= b[2] and b[1] <= y <= b[3] for b in boxes)


class TerrainTests(unittest.TestCase):
    def assertEdges(self, found, expected):
        for got, want in zip(found, expected):
            self.assertLessEqual(abs(got - want), EDGE, "%s against the box %s" % (found, expected))

    def test_every_box_kind_has_its_pictures_edge_to_edge(self):
        status, error, objects = make(source())
        self.assertEqual(status, 0, error)
        faces = pieces(objects, "Face")
        self.assertGreater(len(faces), 1)
        self.assertEdges(bounds(faces), (-500, -400, 1000, 0))
        # No hole: every point of the box lies under some tile.
        for i in range(31):
            for j in range(9):
                self.assertTrue(covered(faces, -500 + 1500 * i / 30, -400 + 400 * j / 8), (i, j))
        tops = pieces(objects, "Top")
        self.assertEdges(bounds(tops), (-500, -64, 1000, 0))
        self.assertTrue(all(t[4] < f[4] for t in tops for f in faces), "the top lies in front of the face")
        self.assertTrue(all(f[4] > 50 for f in faces + tops), "the bird at z 50 stays in front")
        ledges = pieces(objects, "Ledge")
        self.assertEqual(len(ledges), 1)
        self.assertEdges(ledges[0][:4], (1200, 400, 1500, 440))
        traps = pieces(objects, "Trap")
        self.assertEdges(bounds(traps), (1600, -100, 1900, 0))
        self.assertTrue(all("S_TR_Forest_" in p[5] for p in faces + tops + ledges + traps))

    def test_the_style_picks_the_pictures(self):
        for style, name in (("cave", "Cave"), ("final", "Final")):
            status, error, objects = make(source(style))
            self.assertEqual(status, 0, error)
            paths = {p[5] for part in ("Face", "Top", "Ledge", "Trap") for p in pieces(objects, part)}
            self.assertEqual(paths, {"sprites/terrain/S_TR_%s_%s.dds" % (name, part) for part in ("Face", "Top", "Ledge", "Trap")})

    def test_a_moved_box_takes_its_art_along(self):
        _, _, before = make(source())
        _, _, after = make(source(x0=0.0, y0=-300.0, x1=1500.0, y1=100.0))
        moved = [(p[0] + 500, p[1] + 100, p[2] + 500, p[3] + 100) for p in pieces(before, "Face") + pieces(before, "Top")]
        now = [p[:4] for p in pieces(after, "Face") + pieces(after, "Top")]
        self.assertEqual(len(moved), len(now))
        for old, new in zip(moved, now):
            self.assertEdges(new, old)

    def test_a_level_with_boxes_names_its_style(self):
        status, error, _ = make(source(style=None))
        self.assertNotEqual(status, 0)
        self.assertIn("test.level: a level with boxes names its terrain style", error)
        status, error, _ = make(source(style="jungle"))
        self.assertNotEqual(status, 0)
        self.assertIn("test.level:4: terrain: jungle is not one of cave, final, forest", error)


# Ground at 0 with a pit of thorns at 1000..1300 and a ledge; the camera area is 4000 x 3000.
GROUND = HEAD + """terrain forest
wall   -1000 -1000  1000    0
wall    1000 -1000  1300 -150
trap    1000  -150  1300  -50
wall    1300 -1000  3000    0
oneway  2000   300  2300  340
"""


def sprites(objects, texture):
    """(x, top, z) of every sprite object with that texture."""
    found = []
    for obj in objects:
        sprite = next((own["value"] for own in obj["properties"] if own["name"] == "Sprite"), None)
        if sprite and sprite["texturePath"] == texture:
            found.append(tuple(obj["translation"]))
    return found


class FrontLayerTests(unittest.TestCase):
    """Front-layer art moves with the camera; from no camera that shows them may it cover a box
    that kills, a ledge, or the open air of a pit where it would read as a floor."""

    def assertRefused(self, scenery, what):
        status, error, _ = make(GROUND + scenery)
        self.assertEqual(status, 1, error)
        # The source and the line of the scenery, then what it covers.
        self.assertIn("test.level:10: scenery: front-layer S_PX_Forest_Drift.dds covers " + what, error)

    def test_art_over_a_pit_at_ground_height_is_refused_with_its_line(self):
        self.assertRefused("scenery front sprites/parallax/S_PX_Forest_Drift.dds 1050 40 200 40 z=0\n", "the pit at 1000..1300, -150..50")

    def test_art_over_a_box_that_kills_is_refused(self):
        # Low enough to miss the pit's air from every camera, but over the thorns.
        self.assertRefused("scenery front sprites/parallax/S_PX_Forest_Drift.dds 1100 -100 100 30 z=0\n", "the box that kills")

    def test_art_over_a_ledge_is_refused(self):
        self.assertRefused("scenery front sprites/parallax/S_PX_Forest_Drift.dds 2100 330 100 20 z=0\n", "the ledge")

    def test_the_camera_shift_is_taken_into_account(self):
        # At z 0 it never moves and lies well right of the pit; at z -200 it slides over it.
        status, error, _ = make(GROUND + "scenery front sprites/parallax/S_PX_Forest_Drift.dds 1500 60 200 100 z=0\n")
        self.assertEqual(status, 0, error)
        self.assertRefused("scenery front sprites/parallax/S_PX_Forest_Drift.dds 1500 60 200 100 z=-200\n", "the ")

    def test_art_clear_of_them_is_kept(self):
        status, error, objects = make(GROUND + "scenery front sprites/parallax/S_PX_Forest_Drift.dds -900 -300 300 100 z=-200\n"
                                      "scenery middle sprites/parallax/S_PX_Forest_Drift.dds 1000 0 300 100\n")
        self.assertEqual(status, 0, error)
        self.assertEqual(len(sprites(objects, "sprites/parallax/S_PX_Forest_Drift.dds")), 2)


class ExitMarkerTests(unittest.TestCase):
    MARKER = "sprites/parallax/S_PX_Exit_Marker.dds"

    def test_the_exit_has_a_marker_standing_on_its_trigger_floor(self):
        status, error, objects = make(GROUND + "event 3 exit levels/next.vrs\ntrigger 3 2600 0 2800 500\n")
        self.assertEqual(status, 0, error)
        # 160 wide, centred on the box; its top 320 above the floor; in front of the terrain.
        self.assertEqual(sprites(objects, self.MARKER), [(2620.0, 320.0, 60.0)])

    def test_the_outro_of_the_last_level_has_one_and_other_events_none(self):
        status, error, objects = make(GROUND + "event 1 cutscene outro\ntrigger 1 2000 0 2200 400\n"
                                      "event 2 cutscene intro\ntrigger 2 0 0 200 400\nevent 4 prompt jump\ntrigger 4 500 0 600 400\n")
        self.assertEqual(status, 0, error)
        self.assertEqual(sprites(objects, self.MARKER), [(2020.0, 320.0, 60.0)])


if __name__ == "__main__":
    unittest.main()
