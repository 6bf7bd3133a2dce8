#!/usr/bin/env python3
"""The difficulty ramp as the bot meets it: reads the lines autoplay-runner prints (a file, or
standard input) and prints a line per level with its maps, then the level's figures summed over
its nodes for each seed and the median over the seeds: game seconds, seconds inside a cone,
health lost and deaths. A level with a node not cleared on some seed is marked.

    build/bin/autoplay-runner --seeds 4 | tools/autoplay-runner/ramp.py
    tools/autoplay-runner/ramp.py runs.txt
"""

import argparse
import statistics
import sys
from collections import defaultdict


def read_runs(lines):
    """(level, node, map, seed, cleared, game s, deaths, hp lost, cone s) of each run line."""
    runs = []
    for line in lines:
        cells = line.split()
        if len(cells) != 11 or "." not in cells[0]:
            continue  # the header, a failure note
        level, node = cells[0].split(".", 1)
        if not (level.isdigit() and node.isdigit() and cells[2].isdigit()):
            continue
        runs.append((int(level), int(node), cells[1], int(cells[2]), cells[3] == "yes",
                     float(cells[4]), int(cells[6]), int(cells[8]), float(cells[9])))
    return runs


def by_level(runs):
    """Per level: its maps in node order, the median of each figure summed per seed, and
    whether every node was cleared on every seed."""
    maps = defaultdict(dict)
    sums = defaultdict(lambda: defaultdict(lambda: [0.0, 0.0, 0, 0]))
    cleared = defaultdict(lambda: True)
    for level, node, name, seed, done, seconds, deaths, hp, cone in runs:
        maps[level][node] = name
        total = sums[level][seed]
        total[0] += seconds
        total[1] += cone
        total[2] += hp
        total[3] += deaths
        cleared[level] = cleared[level] and done
    rows = []
    for level in sorted(maps):
        seeds = sums[level].values()
        medians = [statistics.median(t[i] for t in seeds) for i in range(4)]
        names = [maps[level][n] for n in sorted(maps[level])]
        rows.append((level, names, medians, len(sums[level]), cleared[level]))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("runs", nargs="?", help="the runner's output (default: standard input)")
    args = parser.parse_args()
    if args.runs:
        with open(args.runs, encoding="utf-8") as f:
            runs = read_runs(f)
    else:
        runs = read_runs(sys.stdin)
    if not runs:
        print("ramp.py: no run lines in the input", file=sys.stderr)
        return 2
    print(f"{'level':>5} {'game s':>7} {'cone s':>6} {'hp lost':>7} {'deaths':>6} {'seeds':>5}  nodes")
    for level, names, (seconds, cone, hp, deaths), seeds, done in by_level(runs):
        mark = "" if done else "  NOT CLEARED"
        print(f"{level:>5} {seconds:7.1f} {cone:6.1f} {hp:7g} {deaths:6g} {seeds:5}  "
              f"{' '.join(n.replace('Map_', '') for n in names)}{mark}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
