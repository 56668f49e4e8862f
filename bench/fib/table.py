"""Prints the benchmark table from the hyperfine rounds of run_benchmarks.sh."""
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


print("| program | n | floor mean [ms] | program mean [ms] | mean ratio | median ratio "
      "| min ratio | passes mean [ms] | floor instr. | program instr. |")
print("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
for line in open(sys.argv[1]):
    program, n, floor_instr, program_instr, directory = line.split()
    floor, fast, passes = (times(directory, name) for name in ("floor", program, "passes"))
    print(f"| {program} | {n} | {ms(floor)} | {ms(fast)} "
          f"| {statistics.mean(fast) / statistics.mean(floor):.2f} "
          f"| {statistics.median(fast) / statistics.median(floor):.2f} "
          f"| {min(fast) / min(floor):.2f} "
          f"| {ms(passes)} | {int(floor_instr):,} | {int(program_instr):,} |")
