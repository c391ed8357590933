#!/usr/bin/env python3
"""Start-up benchmark: lumora against the floor, pair by pair.

For each launch, from process start to the page's first paint after load
(the "first-paint" line of the probe both programs carry):
  time  wall-clock seconds
  cpu   CPU seconds of the whole process tree (UI, network and web processes,
        the sandbox's bwrap and D-Bus proxy), including reaped children
  rss   resident memory of the whole tree, summed (MiB)
  pss   proportional set size of the whole tree (MiB): shared pages counted once

WebKit's helper processes are not waited-for children of the program, so the
tree is walked in /proc at the moment of first paint, and this process is a
child subreaper so that helpers orphaned at the end are reaped here.

The two programs run alternately (order swapped every pair) because the
machine is shared and wall times swing between runs; ratios are taken pair by
pair and summarised by their median.

With --against PROGRAM, lumora is measured against that program instead of
the floor: another build's lumora-bench, for an A/B of two versions.

Usage: dbus-run-session --config-file=tests/shell/xvfb/session-bus.conf -- \
         python3 bench/startup/run_startup_bench.py [--pairs N] [--against PROGRAM]
"""

from __future__ import annotations

import argparse
import ctypes
import os
import select
import signal
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "shell"))
from harness import Display, Sandbox, build_dir  # noqa: E402

PR_SET_CHILD_SUBREAPER = 36
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
PAINT_TIMEOUT = 120.0


def become_subreaper():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def stat_fields(pid: int) -> list[str] | None:
    try:
        text = Path(f"/proc/{pid}/stat").read_text()
    except OSError:
        return None
    return text.rsplit(")", 1)[1].split()


def process_tree(root: int) -> list[int]:
    children: dict[int, list[int]] = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            fields = stat_fields(int(entry))
            if fields:
                children.setdefault(int(fields[1]), []).append(int(entry))
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def cpu_seconds(pid: int) -> float:
    fields = stat_fields(pid)
    if not fields:
        return 0.0
    # utime, stime, cutime, cstime (fields 14-17 of stat; index from after the name)
    return sum(int(v) for v in fields[11:15]) / CLOCK_TICKS


def memory_kib(pid: int) -> tuple[int, int]:
    rss = pss = 0
    try:
        for line in Path(f"/proc/{pid}/status").read_text().splitlines():
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
        for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
            if line.startswith("Pss:"):
                pss = int(line.split()[1])
    except OSError:
        pass
    return rss, pss


def launch(program: Path, display: Display) -> dict[str, float]:
    sandbox = Sandbox()
    try:
        start = time.monotonic()
        process = subprocess.Popen([str(program)], env=sandbox.env(display), cwd=sandbox.root,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        buffer = b""
        while b"first-paint" not in buffer:
            left = PAINT_TIMEOUT - (time.monotonic() - start)
            ready, _, _ = select.select([process.stdout], [], [], max(0.0, left))
            chunk = os.read(process.stdout.fileno(), 4096) if ready else b""
            if not chunk:
                raise RuntimeError(f"{program.name}: no first paint (exit {process.poll()})")
            buffer += chunk
        elapsed = time.monotonic() - start
        tree = process_tree(process.pid)
        cpu = sum(cpu_seconds(pid) for pid in tree)
        memory = [memory_kib(pid) for pid in tree]
        result = {"time": elapsed, "cpu": cpu,
                  "rss": sum(m[0] for m in memory) / 1024, "pss": sum(m[1] for m in memory) / 1024,
                  "processes": len(tree)}
        end_tree(process, tree)
        return result
    finally:
        sandbox.remove()


def end_tree(process: subprocess.Popen, tree: list[int]):
    for pid in reversed(tree):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    process.wait()
    for pid in tree[1:]:
        try:
            os.waitpid(pid, 0)  # reparented to this subreaper
        except ChildProcessError:
            pass


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--pairs", type=int, default=8)
    parser.add_argument("--against", type=Path, help="the program to compare with (default: the floor)")
    args = parser.parse_args()

    become_subreaper()
    app = build_dir() / "bench" / "startup" / "lumora-bench"
    floor = args.against or build_dir() / "bench" / "startup" / "tidra_startup_floor"
    other = "other" if args.against else "floor"
    for program in (app, floor):
        if not program.exists():
            sys.exit(f"{program} is missing: build first")

    display = Display()
    try:
        launch(app, display), launch(floor, display)  # warm the caches; not counted
        pairs = []
        for i in range(args.pairs):
            order = (app, floor) if i % 2 == 0 else (floor, app)
            results = {program: launch(program, display) for program in order}
            pairs.append((results[app], results[floor]))
            a, f = results[app], results[floor]
            print(f"pair {i + 1}: lumora {a['time']:.2f} s {a['cpu']:.2f} cpu-s {a['rss']:.0f} MiB rss"
                  f" {a['pss']:.0f} MiB pss ({a['processes']} procs) | {other} {f['time']:.2f} s"
                  f" {f['cpu']:.2f} cpu-s {f['rss']:.0f} MiB rss {f['pss']:.0f} MiB pss"
                  f" ({f['processes']} procs)", flush=True)
    finally:
        display.stop()

    print()
    print(f"| measure | lumora (median) | {other} (median) | ratio per pair: median | min | max |")
    print("|---|---|---|---|---|---|")
    units = {"time": "s", "cpu": "s", "rss": "MiB", "pss": "MiB"}
    for key, unit in units.items():
        ratios = [a[key] / f[key] for a, f in pairs]
        print(f"| {key} | {statistics.median(a[key] for a, _ in pairs):.2f} {unit} "
              f"| {statistics.median(f[key] for _, f in pairs):.2f} {unit} "
              f"| {statistics.median(ratios):.3f} | {min(ratios):.3f} | {max(ratios):.3f} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
