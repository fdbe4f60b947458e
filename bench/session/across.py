#!/usr/bin/env python3
"""Reads the --frame-stats files of several runs of the same scripted session and tells the
game's heavy frames from the machine's: a frame the load makes heavy is heavy in every run,
one the machine interrupted is heavy in one. Usage: across.py STATS.json STATS.json ...
[--skip SECONDS] [--over MS]"""
import argparse
import json
import statistics

parser = argparse.ArgumentParser()
parser.add_argument("stats", nargs="+")
parser.add_argument("--skip", type=float, default=1.0, help="seconds left out at the start")
parser.add_argument("--over", type=float, default=16.0, help="the frame budget in ms")
args = parser.parse_args()
if len(args.stats) < 2:
    parser.error("needs two runs or more")

runs = []
for path in args.stats:
    runs.append({f["frame"]: f["total"] for f in json.load(open(path))})
first = int(args.skip * 60)
frames = sorted(n for n in set.intersection(*(set(r) for r in runs)) if n >= first)
if not frames:
    raise SystemExit("the runs share no frames after the first %.1f s" % args.skip)

over = args.over
print("%d runs, %d frames each compared (from frame %d)" % (len(runs), len(frames), first))
for path, run in zip(args.stats, runs):
    print("  %s: max %.2f ms, %d frames over %g ms" % (path, max(run[n] for n in frames),
                                                       sum(run[n] > over for n in frames), over))
heavy = {}
for n in frames:
    count = sum(run[n] > over for run in runs)
    if count:
        heavy[count] = heavy.get(count, 0) + 1
print("frames over %g ms, by how many runs they were over in: %s" % (
    over, ", ".join("%d in %d" % (heavy[c], c) for c in sorted(heavy)) or "none"))
for name, pick in (("fastest run", min), ("median", statistics.median)):
    worst = sorted(frames, key=lambda n: -pick([run[n] for run in runs]))[:5]
    print("largest frames by their %s: %s" % (name, ", ".join(
        "%d (%.2f ms)" % (n, pick([run[n] for run in runs])) for n in worst)))
