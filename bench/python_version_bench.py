#!/usr/bin/env python3
"""The Python package's cost on a command: version queries through xerv against the same queries
through libxerv3com from C (bench/version_query.c), on one virtual reader, in turns, so both see
the same machine. Prints the mean time of one query each way and their ratio.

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
print(f"python {mean:.3f} {version}")
"""


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default=str(ROOT / "build" / "rel"))
    parser.add_argument("--rounds", type=int, default=5)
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
        for _ in range(args.rounds):
            for name, command in sides.items():
                out = subprocess.run(command + ["5", str(args.queries)], env=env, check=True,
                                     capture_output=True, text=True).stdout.split()
                means[name].append(float(out[1]))
    finally:
        sim.terminate()
        sim.wait()
    c, py = statistics.median(means["c"]), statistics.median(means["python"])
    print(f"version query, {args.rounds} rounds of {args.queries} (median of the rounds' means):")
    print(f"  C (libxerv3com)     {c:8.3f} ms")
    print(f"  Python (xerv)       {py:8.3f} ms")
    print(f"  ratio Python / C    {py / c:8.4f}   (goal: at most 1.02)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
