#!/usr/bin/env python3
"""Runs clang-tidy 16 (.clang-tidy) over our C++ through the lint build: the
CMake preset "lint" (build-lint/) compiles everything with clang-tidy beside
the compiler, and a finding fails that translation unit's compile. The build
keeps going past failures so that every finding is shown, and a later run
re-checks only what changed since (an edited source, a header it includes,
.clang-tidy itself) or failed before.

    scripts/clang-tidy.py [lint-build-dir]      (default: build-lint)

Extra configure arguments (a compiler launcher, say) come from TIDRA_CMAKE_ARGS.
"""
import os
import re
import shlex
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FINDING = re.compile(r"^(/[^:]+):(\d+):(\d+): (warning|error): (.*)$")


def main() -> int:
    build = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build-lint").resolve()
    configure = ["cmake", "--preset", "lint", "-B", str(build), *shlex.split(os.environ.get("TIDRA_CMAKE_ARGS", ""))]
    done = subprocess.run(configure, cwd=ROOT, capture_output=True, text=True)
    if done.returncode != 0:
        print(done.stdout + done.stderr)
        return done.returncode
    # Half the cores by default: the other suites run beside this one.
    jobs = os.environ.get("TIDRA_TIDY_JOBS") or str(max(2, len(os.sched_getaffinity(0)) // 2))
    # -k 0: Ninja goes on past failed compiles, so one run shows every finding;
    # each is printed as soon as its translation unit is done.
    build_run = subprocess.Popen(["cmake", "--build", str(build), "-j", jobs, "--", "-k", "0"], cwd=ROOT,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    output, findings = [], set()
    for line in build_run.stdout:
        output.append(line)
        if (match := FINDING.match(line.rstrip("\n"))) and match.group(0) not in findings:
            findings.add(match.group(0))
            print(match.group(0).replace(f"{ROOT}/", ""), flush=True)
    if build_run.wait() != 0:
        if not findings:  # a failure that is not clang-tidy's: show all of it
            print("".join(output))
        print(f"clang-tidy: {len(findings)} findings (lint build in {build})")
        return 1
    print("clang-tidy: every translation unit clean")
    return 0

if __name__ == "__main__":
    sys.exit(main())
