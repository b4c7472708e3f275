#!/usr/bin/env python3
"""The Python package's cost on a command: version queries through xerv against the same queries
through libxerv3com from C (bench/version_query.c), on one virtual reader, in turns (the order
swapped every round), so both see the same machine. Prints the mean time of one query each way,
the median of the rounds' ratios, and the cost of one call that never waits for the line
(report_status() against GetStatus), which is all the package adds.

    bench/python_version_bench.py [BUILD_DIR] [--rounds N] [--queries N]

BUILD_DIR (default build/rel) holds the libraries, xerv-sim and version_query; the xerv package
comes from python/ beside this folder.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]

PYTHON_SIDE = """
import sys, time, xerv
count = int(sys.argv[2])
with xerv.Reader(sys.argv[1]) as reader:
    start = time.perf_counter()
    for _ in range(count):
        version = reader.version()
    mean = (time.perf_counter() - start) * 1000 / count
    start = time.perf_counter()
    for _ in range(10000):
        reader.report_status()
    status_us = (time.perf_counter() - start) * 1e6 / 10000
print(f"python {mean:.3f} {version} {status_us:.3f}")
"""


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default=str(ROOT / "build" / "rel"))
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--queries", type=int, default=20)
    args = parser.parse_args()
    build = Path(args.build).resolve()
    work = Path(tempfile.mkdtemp(prefix="xerv-bench-"))
    env = dict(os.environ, XERV_COM_DIR=str(work / "ports"), XDG_RUNTIME_DIR=str(work),
               XERV_LIBRARY_DIR=str(build), PYTHONPATH=str(ROOT / "python"))
    (work / "ports").mkdir()
    sim = subprocess.Popen([str(build / "sim" / "xerv-sim"), "--com", "5", "--no-prompt",
                            "--dir", str(work / "ports")], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while not (work / "ports" / "COM5").exists():
            time.sleep(0.01)
        sides = {"c": [str(build / "bench" / "version_query")],
                 "python": [sys.executable, "-c", PYTHON_SIDE]}
        means = {"c": [], "python": []}
        status = {"c": [], "python": []}
        for turn in range(args.rounds):
            for name in (("c", "python") if turn % 2 == 0 else ("python", "c")):
                out = subprocess.run(sides[name] + ["5", str(args.queries)], env=env, check=True,
                                     capture_output=True, text=True).stdout.split()
                means[name].append(float(out[1]))
                status[name].append(float(out[-1]))
    finally:
        sim.terminate()
        sim.wait()
    ratios = [p / c for p, c in zip(means["python"], means["c"])]
    print(f"version query, {args.rounds} rounds of {args.queries} (mean of each round):")
    for name, label in (("c", "C (libxerv3com)"), ("python", "Python (xerv)")):
        rounds = " ".join(f"{m:.1f}" for m in means[name])
        print(f"  {label:18}  median {statistics.median(means[name]):8.3f} ms   rounds: {rounds}")
    print(f"  ratio Python / C    median {statistics.median(ratios):8.4f}      "
          f"(goal: at most 1.02; rounds {min(ratios):.3f} to {max(ratios):.3f})")
    print("a call that never waits for the line (GetStatus), 10,000 times:")
    print(f"  C                   median {statistics.median(status['c']):8.3f} us")
    print(f"  Python              median {statistics.median(status['python']):8.3f} us")
    return 0


if __name__ == "__main__":
    sys.exit(main())
