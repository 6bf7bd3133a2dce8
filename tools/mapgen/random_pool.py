#!/usr/bin/env python3
"""Fills the random levels with generated maps the bot has cleared.

    python3 tools/mapgen/random_pool.py [--seeds 1-40] [--bot-seeds 2] [--jobs N]

For each generator seed N it writes the layout Map_Gen_NNNN (nk_mapgen --generate), has the
map tool build it, and puts every map the tool accepts to the bot (autoplay-runner, seeds 1 to
--bot-seeds) in a copy of the built content where the map is level 1000 + N. Only a map every
bot seed cleared enters the content: its layout in content/maps/, a level row 1000 + N with
the one node 10000 + N in ConfigLevel, map rows 10000 + N in ConfigMapA and ConfigMapB, and the
level in Global's random_map beside the hand-made levels there. What an earlier run put in
that range is replaced, so the pool is what this command line makes.

A designer's command rather than a build step: the bot plays each map for seconds, and a build
that ran it would ship whatever the bot of the day managed. The content keeps the result, so
a build is quick and every build of a commit ships the same levels, and the autoplay runner's
test on the shipped tables plays them again.

--layouts DIR puts the layouts Map_Gen_<N>.json of DIR to the bot instead of generating them.
--dry-run prints what it found and writes nothing.
"""

import argparse
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

LEVEL_BASE = 1000  # level ids above it are generated ones
MAP_BASE = 10000   # map ids above it are generated ones
MOST_SEED = 8999   # the ids stay within four and five digits
TABLES = ("ConfigLevel", "ConfigMapA", "ConfigMapB")
REPO = pathlib.Path(__file__).resolve().parents[2]


def map_name(number):
    return "Map_Gen_%04d" % number


def read_rows(path):
    return json.loads(path.read_text(encoding="utf-8"))["dataList"]


def write_rows(path, rows):
    # The tables' own layout: a row a line.
    lines = ",\n".join("    " + json.dumps(row, ensure_ascii=False) for row in rows)
    path.write_text('{\n  "dataList": [\n' + lines + "\n  ]\n}\n", encoding="utf-8")


def hand_made(table, row):
    return row["id"] <= (LEVEL_BASE if table == "ConfigLevel" else MAP_BASE)


def pool_rows(number, layout):
    """The level row and the A and B map rows of pooled map `number`."""
    enemies = len(layout.get("guards", [])) + len(layout.get("bosses", []))
    money = 60 + 40 * enemies
    level = {"id": LEVEL_BASE + number, "node_ids": [MAP_BASE + number], "is_rewarded": False}

    def map_row(pay):
        return {"id": MAP_BASE + number, "res": map_name(number), "money": pay,
                "score": 150 + 100 * enemies, "renderer_id": 2 + number % 7}

    return {"ConfigLevel": level, "ConfigMapA": map_row(money),
            "ConfigMapB": map_row(money * 5 // 4)}


def write_tables(tables, numbers, layouts):
    """Replaces the generated rows of the tables in folder `tables` by those of `numbers`."""
    for table in TABLES:
        path = tables / (table + ".json")
        rows = [row for row in read_rows(path) if hand_made(table, row)]
        rows += [pool_rows(n, layouts[n])[table] for n in sorted(numbers)]
        write_rows(path, rows)
    path = tables / "Global.json"
    text = path.read_text(encoding="utf-8")
    pool = json.loads(text)["dataList"][0]["random_map"]
    pool = [level for level in pool if level <= LEVEL_BASE]
    pool += [LEVEL_BASE + n for n in sorted(numbers)]
    text, found = re.subn(r'"random_map": \[[^\]]*\]', '"random_map": ' + json.dumps(pool), text)
    if found != 1:
        sys.exit("random_pool: Global.json has no random_map line to write")
    path.write_text(text, encoding="utf-8")


def parse_seeds(text):
    match = re.fullmatch(r"(\d+)(?:-(\d+))?", text)
    if not match:
        raise argparse.ArgumentTypeError("takes FIRST-LAST or one seed, such as 1-40")
    first, last = int(match[1]), int(match[2] or match[1])
    if not 1 <= first <= last <= MOST_SEED:
        raise argparse.ArgumentTypeError("seeds run from 1 to %d, the lower one first" % MOST_SEED)
    return range(first, last + 1)


def candidates(args, work):
    """Layout files by number: generated from the seeds, or those of --layouts."""
    found = {}
    if args.layouts:
        for path in sorted(pathlib.Path(args.layouts).glob("Map_Gen_*.json")):
            match = re.fullmatch(r"Map_Gen_(\d+)", path.stem)
            number = int(match[1]) if match else 0
            if not 1 <= number <= MOST_SEED or path.stem != map_name(number):
                sys.exit("random_pool: %s is not named Map_Gen_NNNN (1 to %d)" % (path, MOST_SEED))
            found[number] = path
        return found
    for seed in args.seeds:
        path = work / (map_name(seed) + ".json")
        subprocess.run([str(args.build / "bin/nk_mapgen"), "--generate", str(seed), str(path)],
                       check=True)
        found[seed] = path
    return found


def accepted_by_map_tool(args, layouts, templates):
    accepted = []
    for number, path in sorted(layouts.items()):
        out = templates / (map_name(number) + ".json")
        built = subprocess.run([str(args.build / "bin/nk_mapgen"), str(path), str(out)],
                               capture_output=True, text=True)
        if built.returncode == 0:
            accepted.append(number)
        else:
            print("refused by the map tool: " + built.stderr.strip())
    return accepted


def trial_content(args, work, numbers, layouts):
    """The built content with each accepted map as a level of its own."""
    content = work / "content"
    shutil.copytree(args.build / "content", content)
    templates = content / "templates/maps"
    write_tables(content / "tables", numbers, {n: layouts[n] for n in numbers})
    catalog_path = content / "catalog.json"
    catalog = json.loads(catalog_path.read_text(encoding="utf-8"))
    listed = {asset["key"] for asset in catalog["assets"]}
    for n in numbers:
        if map_name(n) not in listed:
            catalog["assets"].append({"file": "templates/maps/%s.json" % map_name(n),
                                      "key": map_name(n), "type": "template"})
    catalog_path.write_text(json.dumps(catalog, indent=1), encoding="utf-8")
    return content, templates


def cleared_by_bot(args, content, numbers):
    """The maps every bot seed finished: the runner prints a line per run."""
    command = [str(args.build / "bin/autoplay-runner"), "--content", str(content),
               "--seeds", str(args.bot_seeds), "--frames", str(args.frames)]
    if args.jobs:
        command += ["--jobs", str(args.jobs)]
    for n in numbers:
        command += ["--node", "%d.1" % (LEVEL_BASE + n)]
    run = subprocess.run(command, stdout=subprocess.PIPE, text=True)
    print(run.stdout, end="")
    if run.returncode not in (0, 1):
        sys.exit("random_pool: the runner failed with exit code %d" % run.returncode)
    runs = {}
    for line in run.stdout.splitlines():
        fields = line.split()
        if len(fields) < 4 or not re.fullmatch(r"\d+\.1", fields[0]):
            continue
        runs.setdefault(int(fields[0][:-2]) - LEVEL_BASE, []).append(fields[3] == "yes")
    return [n for n in numbers if runs.get(n, []).count(True) == args.bot_seeds]


def write_pool(args, numbers, layouts):
    maps = args.content / "maps"
    for old in maps.glob("Map_Gen_*.json"):
        old.unlink()
    for n in numbers:
        shutil.copyfile(layouts[n], maps / (map_name(n) + ".json"))
    write_tables(args.content / "tables", numbers, {n: json.loads(layouts[n].read_text())
                                                    for n in numbers})


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    source = parser.add_mutually_exclusive_group()
    source.add_argument("--seeds", type=parse_seeds, default=parse_seeds("1-40"),
                        help="generator seeds FIRST-LAST (default 1-40)")
    source.add_argument("--layouts", help="put the Map_Gen_NNNN.json layouts of this folder "
                        "to the bot instead of generating")
    parser.add_argument("--bot-seeds", type=int, default=2,
                        help="the bot must clear a map with each of seeds 1 to K (default 2)")
    parser.add_argument("--frames", type=int, default=10800,
                        help="the most frames the bot may take on a map (default 10800)")
    parser.add_argument("--jobs", type=int, default=0, help="games at once (default: cores)")
    parser.add_argument("--build", type=pathlib.Path, default=REPO / "build",
                        help="the build tree with the tools and the built content")
    parser.add_argument("--content", type=pathlib.Path, default=REPO / "content",
                        help="the content folder the pool is written into")
    parser.add_argument("--dry-run", action="store_true", help="write nothing")
    args = parser.parse_args()
    if args.bot_seeds < 1 or args.frames < 1 or args.jobs < 0:
        parser.error("--bot-seeds and --frames take a whole number from 1")

    with tempfile.TemporaryDirectory(prefix="nk-random-pool-") as folder:
        work = pathlib.Path(folder)
        paths = candidates(args, work)
        layouts = {n: json.loads(path.read_text()) for n, path in paths.items()}
        (work / "built").mkdir()
        accepted = accepted_by_map_tool(args, paths, work / "built")
        cleared = []
        if accepted:
            content, templates = trial_content(args, work, accepted, layouts)
            for n in accepted:
                shutil.copyfile(work / "built" / (map_name(n) + ".json"),
                                templates / (map_name(n) + ".json"))
            cleared = cleared_by_bot(args, content, accepted)
        for n in accepted:
            if n not in cleared:
                print("not cleared by the bot: " + map_name(n))
        print("%d maps: %d accepted by the map tool, %d cleared by the bot (%d seeds each)" %
              (len(paths), len(accepted), len(cleared), args.bot_seeds))
        if not args.dry_run:
            write_pool(args, cleared, paths)
            print("the random pool holds %d generated levels" % len(cleared))


if __name__ == "__main__":
    main()
