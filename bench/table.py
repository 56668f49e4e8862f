"""Prints bench/run.sh's tables from its rows and hyperfine rounds."""
import glob
import json
import statistics
import sys


def times(directory, name):
    found = []
    for path in sorted(glob.glob(f"{directory}/*.json")):
        for result in json.load(open(path))["results"]:
            if result["command"] == name:
                found += result["times"]
    return found


def ms(values):
    return f"{statistics.mean(values) * 1e3:.2f} ± {statistics.stdev(values) * 1e3:.2f}"


tables = {}
for line in open(sys.argv[1]):
    table, program, n, floor_instr, program_instr, directory = line.rstrip("\n").split("\t")
    tables.setdefault(table, []).append((program, n, int(floor_instr), int(program_instr), directory))

for table, rows in tables.items():
    passes = any(times(directory, "passes") for *_, directory in rows)
    print(f"\n{table}\n")
    print("| program | input | floor instr. | program instr. | ratio | floor mean [ms] "
          "| program mean [ms] | mean ratio | median ratio | min ratio |"
          + (" passes mean [ms] |" if passes else ""))
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|" + ("---:|" if passes else ""))
    for program, n, floor_instr, program_instr, directory in rows:
        floor, fast = times(directory, "floor"), times(directory, "program")
        print(f"| {program} | {n} | {floor_instr:,} | {program_instr:,} "
              f"| {program_instr / floor_instr:.2f} | {ms(floor)} | {ms(fast)} "
              f"| {statistics.mean(fast) / statistics.mean(floor):.2f} "
              f"| {statistics.median(fast) / statistics.median(floor):.2f} "
              f"| {min(fast) / min(floor):.2f} |"
              + (f" {ms(times(directory, 'passes'))} |" if passes else ""))
