#!/usr/bin/env python3
"""Runs the test suites (tests/suites/*.sh) side by side and prints one summary.

    scripts/run_suites.py [SUITE ...]      (default: every suite)

Each suite is a script that exits 0 when it passes. Suites share nothing but
the finished build: every display, session bus, server port and home is a
suite's own, so several run at once. How many at once: TIDRA_TEST_JOBS, or one
for every two cores (at least two). Suites whose header says "# Starts early"
take longest and are started first. Each suite's output goes to a log of its
own (build/suite-logs/) and is printed whole when the suite ends, so outputs
never interleave.

A suite still running after TIDRA_SUITE_TIMEOUT seconds (default 2400) is
ended and fails: a hang then costs one suite and its log, not the whole run.
"""
from __future__ import annotations

import os
import signal
import subprocess
import sys
import time
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SUITES = ROOT / "tests" / "suites"
EARLY_MARK = "# Starts early"


@dataclass
class Running:
    name: str
    process: subprocess.Popen
    log: Path
    started: float = field(default_factory=time.monotonic)


def starts_early(script: Path) -> bool:
    with script.open(encoding="utf-8") as text:
        return any(line.startswith(EARLY_MARK) for line in text)


def ordered(scripts: list[Path]) -> list[Path]:
    """Longest first (the early ones in name order), then the rest in name order."""
    return sorted(scripts, key=lambda s: (not starts_early(s), s.name))


def usable_cores() -> int:
    """The cores this process may run on (fewer than the machine's under taskset or a CPU quota)."""
    return len(os.sched_getaffinity(0))


def default_jobs() -> int:
    return max(2, usable_cores() // 2)


def end_group(process: subprocess.Popen) -> None:
    """Ends a suite and everything it started (its own process group)."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            return
        try:
            process.wait(timeout=10)
            return
        except subprocess.TimeoutExpired:
            continue


def main(argv: list[str]) -> int:
    wanted = set(argv)
    scripts = [s for s in sorted(SUITES.glob("*.sh")) if not wanted or s.stem in wanted]
    if wanted - {s.stem for s in scripts}:
        print(f"no such suite: {' '.join(sorted(wanted - {s.stem for s in scripts}))}", file=sys.stderr)
        return 2
    jobs = int(os.environ.get("TIDRA_TEST_JOBS") or default_jobs())
    timeout = float(os.environ.get("TIDRA_SUITE_TIMEOUT") or 2400)
    logs = Path(os.environ.get("TIDRA_BUILD_DIR") or ROOT / "build") / "suite-logs"
    logs.mkdir(parents=True, exist_ok=True)
    waiting, running, results = ordered(scripts), [], []
    print(f"=== {len(waiting)} suites, {jobs} at a time", flush=True)

    def stop_all(signum, _frame):
        for suite in running:
            end_group(suite.process)
        sys.exit(128 + signum)

    signal.signal(signal.SIGTERM, stop_all)
    signal.signal(signal.SIGINT, stop_all)

    while waiting or running:
        while waiting and len(running) < jobs:
            script = waiting.pop(0)
            log = logs / f"{script.stem}.log"
            with log.open("wb") as out:
                process = subprocess.Popen(["bash", str(script)], stdout=out, stderr=subprocess.STDOUT,
                                           stdin=subprocess.DEVNULL, start_new_session=True)
            running.append(Running(script.stem, process, log))
            print(f"=== started: {script.stem}", flush=True)
        time.sleep(0.2)
        for suite in list(running):
            status = suite.process.poll()
            took = time.monotonic() - suite.started
            if status is None and took > timeout:
                end_group(suite.process)
                with suite.log.open("a", encoding="utf-8") as out:
                    out.write(f"\nended after {timeout:.0f} s: the suite did not finish in time\n")
                status = 124
            if status is None:
                continue
            # A suite that ended leaves nothing of its own behind.
            end_group(suite.process)
            running.remove(suite)
            results.append((suite.name, status, took))
            sys.stdout.write(f"=== suite: {suite.name}\n")
            sys.stdout.write(suite.log.read_text(encoding="utf-8", errors="replace"))
            verdict = "passed" if status == 0 else "FAILED"
            sys.stdout.write(f"=== {suite.name}: {verdict} ({took:.0f} s)\n")
            sys.stdout.flush()

    failed = [name for name, status, _ in results if status != 0]
    print()
    for name, status, took in sorted(results):
        print(f"  {name:<20} {'passed' if status == 0 else 'FAILED':<7} {took:5.0f} s")
    if started := os.environ.get("TIDRA_TEST_STARTED"):
        print(f"the test command took {time.time() - float(started):.0f} s")
    if failed:
        print(f"failed suites: {' '.join(sorted(failed))}")
    print(f"suites: {len(results) - len(failed)} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
