#!/usr/bin/env python3
"""The random pool takes in only maps the bot cleared.

Three layouts go to the pool step: a map the bot clears (the first tutorial map), one the map
tool accepts but nobody can clear (its guard cannot be killed, so the gate never opens) and one
the map tool refuses. A pool of an earlier run is in the content already. Only the first map
may come out in the content, and the earlier pool must be gone.

    RandomPoolTest.py SOURCE_DIR BUILD_DIR
"""

import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = pathlib.Path(sys.argv[1])
BUILD = pathlib.Path(sys.argv[2])

UNKILLABLE = {
    "idea": "A guard no knife can kill: the gate never opens.",
    "endAmount": 1,
    "guards": [{"facing": "left", "viewDistance": 4, "viewAngle": 60, "lookAngle": 0,
                "health": 1000000}],
    "grid": ["#########", "###.E.###", "###GGG###", "#.......#", "#.....g.#", "#.......#",
             "#.......#", "#.......#", "#...S...#", "#########"],
}
OPEN_EDGE = dict(UNKILLABLE, grid=["#########", "###.E.###", "###GGG###", "#.......#",
                                   "#.....g..", "#.......#", "#.......#", "#.......#",
                                   "#...S...#", "#########"])


def rows(content, table):
    return json.loads((content / "tables" / (table + ".json")).read_text())["dataList"]


class RandomPoolTest(unittest.TestCase):
    def setUp(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="random-pool-test-"))
        self.content = self.folder / "content"
        shutil.copytree(SOURCE / "content/tables", self.content / "tables")
        (self.content / "maps").mkdir()
        shutil.copyfile(SOURCE / "content/maps/Map_01.json", self.content / "maps/Map_01.json")
        self.layouts = self.folder / "layouts"
        self.layouts.mkdir()
        shutil.copyfile(SOURCE / "content/maps/Map_01.json",
                        self.layouts / "Map_Gen_0001.json")
        (self.layouts / "Map_Gen_0002.json").write_text(json.dumps(UNKILLABLE, indent=2))
        (self.layouts / "Map_Gen_0003.json").write_text(json.dumps(OPEN_EDGE, indent=2))

    def tearDown(self):
        shutil.rmtree(self.folder)

    def run_pool(self):
        return subprocess.run(
            [sys.executable, str(SOURCE / "tools/mapgen/random_pool.py"), "--build", str(BUILD),
             "--content", str(self.content), "--layouts", str(self.layouts), "--bot-seeds", "1",
             "--frames", "1800", "--jobs", "2"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)

    def test_only_the_cleared_map_enters_and_an_earlier_pool_goes(self):
        # The pool of an earlier run: the shipped tables hold one, and it has a layout here.
        earlier = [r["id"] for r in rows(self.content, "ConfigLevel") if r["id"] > 1000]
        self.assertTrue(earlier)
        (self.content / "maps/Map_Gen_0007.json").write_text("{}")
        hand_made = {t: [r for r in rows(self.content, t) if r["id"] < 1000]
                     for t in ("ConfigLevel", "ConfigMapA", "ConfigMapB")}
        pool = rows(self.content, "Global")[0]["random_map"]
        hand_made_pool = [level for level in pool if level < 1000]

        run = self.run_pool()
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertIn("not cleared by the bot: Map_Gen_0002", run.stdout)
        self.assertIn("Map_Gen_0003.json: row 5, column 9: the map's edge must be wall",
                      run.stdout)
        self.assertIn("3 maps: 2 accepted by the map tool, 1 cleared by the bot", run.stdout)

        maps = sorted(p.name for p in (self.content / "maps").iterdir())
        self.assertEqual(maps, ["Map_01.json", "Map_Gen_0001.json"])
        self.assertEqual((self.content / "maps/Map_Gen_0001.json").read_bytes(),
                         (self.layouts / "Map_Gen_0001.json").read_bytes())
        levels = rows(self.content, "ConfigLevel")
        self.assertEqual(levels[:-1], hand_made["ConfigLevel"])
        self.assertEqual(levels[-1], {"id": 1001, "node_ids": [10001], "is_rewarded": False})
        for table in ("ConfigMapA", "ConfigMapB"):
            maps = rows(self.content, table)
            self.assertEqual(maps[:-1], hand_made[table])
            self.assertEqual((maps[-1]["id"], maps[-1]["res"]), (10001, "Map_Gen_0001"))
            self.assertGreater(maps[-1]["money"], 0)
        self.assertEqual(rows(self.content, "Global")[0]["random_map"], hand_made_pool + [1001])

        # Nothing cleared: the pool is empty again, the hand-made levels stay.
        (self.layouts / "Map_Gen_0001.json").unlink()
        run = self.run_pool()
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertEqual(sorted(p.name for p in (self.content / "maps").iterdir()),
                         ["Map_01.json"])
        self.assertEqual(rows(self.content, "ConfigLevel"), hand_made["ConfigLevel"])
        self.assertEqual(rows(self.content, "Global")[0]["random_map"], hand_made_pool)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
