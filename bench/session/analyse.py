#!/usr/bin/env python3
"""Reads a --frame-stats file: the rate, the frame work after the first second, and where the
largest frames went. Usage: analyse.py STATS.json [SKIP_SECONDS]"""
import json
import sys

frames = json.load(open(sys.argv[1]))
skip = int(float(sys.argv[2]) * 60) if len(sys.argv) > 2 else 60
rest = frames[skip:]


def pct(values, share):
    values = sorted(values)
    return values[min(len(values) - 1, int(share * (len(values) - 1) + 0.5))] if values else 0.0


total = [f["total"] for f in rest]
span = sum(f["total"] + f["wait"] for f in frames[1:])
print("frames %d, mean %.3f fps over the run (from work + wait)" % (len(frames), (len(frames) - 1) / (span / 1000.0)))
print("after the first %d frames: median %.2f ms, p99 %.2f ms, max %.2f ms; over 8 ms: %d, over 16 ms: %d"
      % (skip, pct(total, 0.5), pct(total, 0.99), max(total), sum(t > 8 for t in total), sum(t > 16 for t in total)))
for key in ("input", "timers", "actions", "contacts", "draw", "present", "wait"):
    values = [f[key] for f in rest]
    print("  %-8s median %.3f  p99 %.3f  max %.3f" % (key, pct(values, 0.5), pct(values, 0.99), max(values)))
print("largest frames after the first second (draw = our walk and batching, present = the rasteriser and the swap):")
for f in sorted(rest, key=lambda f: -f["total"])[:8]:
    print("  frame %6d  total %6.2f  draw %5.2f  present %5.2f  actions %5.2f  timers %5.2f  contacts %5.2f  input %5.2f"
          % (f["frame"], f["total"], f["draw"], f["present"], f["actions"], f["timers"], f["contacts"], f["input"]))
