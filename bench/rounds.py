#!/usr/bin/env python3
"""Times commands side by side on a shared machine, whose load moves within seconds:
ROUNDS hyperfine runs over all the commands, RUNS runs of each per round, the order
turned round every other round. Every round's JSON goes into JSON-FOLDER; printed is one
JSON object: for each command name its median over all its runs, its fastest and
slowest run (seconds) and the number of runs.

Usage: bench/rounds.py ROUNDS RUNS JSON-FOLDER [--prepare COMMAND] NAME COMMAND [NAME COMMAND ...]
"""
import json, os, statistics, subprocess, sys

rounds, runs, folder = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rest = sys.argv[4:]
prepare = []
if rest[:1] == ["--prepare"]:
    prepare, rest = ["--prepare", rest[1]], rest[2:]
pairs = list(zip(rest[0::2], rest[1::2]))
os.makedirs(folder, exist_ok=True)
times = {name: [] for name, _ in pairs}
for k in range(rounds):
    args = ["hyperfine", "-N", "--warmup", "2", "--runs", str(runs), "--style", "none",
            "--export-json", f"{folder}/round{k + 1}.json"]
    for name, command in pairs if k % 2 == 0 else pairs[::-1]:
        args += prepare + ["--command-name", name, command]
    subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    for result in json.load(open(f"{folder}/round{k + 1}.json"))["results"]:
        times[result["command"]] += result["times"]
json.dump({name: {"median": statistics.median(t), "min": min(t), "max": max(t), "runs": len(t)}
           for name, t in times.items()}, sys.stdout)
