#!/usr/bin/env python3
"""Runs clang-tidy (.clang-tidy) over our own C++ translation units in a
build's compile_commands.json, two at a time, and fails on any finding.

    scripts/clang-tidy.py [build-dir]      (default: build)

clang-tidy 14 (Debian 12) cannot parse libstdc++ 12's <expected>: it needs
conditionally trivial destructors, which clang supports from version 16. The
translation units that include <expected>, directly or through our headers,
are listed and skipped; with a newer clang-tidy (TIDRA_TIDY_ALL=1) they run too.
"""
import json
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OWN_DIRS = ("shell", "tests", "bench")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
TIDY = os.environ.get("TIDRA_CLANG_TIDY", "clang-tidy")


def own_source(path: Path) -> bool:
    try:
        rel = path.relative_to(ROOT)
    except ValueError:
        return False
    return rel.parts[0] in OWN_DIRS


def includes_expected(path: Path, seen: set[Path]) -> bool:
    """Whether `path` or any of our headers it includes includes <expected>."""
    if path in seen or not path.is_file():
        return False
    seen.add(path)
    for kind, name in INCLUDE.findall(path.read_text(errors="replace")):
        if kind == "<" and name == "expected":
            return True
        for base in (path.parent, ROOT / "shell"):
            candidate = (base / name).resolve()
            if candidate.is_file() and own_source(candidate):
                if includes_expected(candidate, seen):
                    return True
                break
    return False


def main() -> int:
    build = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build").resolve()
    database = build / "compile_commands.json"
    if not database.is_file():
        print(f"{database} is missing: configure the build first", file=sys.stderr)
        return 2
    sources = sorted({Path(entry["file"]).resolve() for entry in json.loads(database.read_text())})
    sources = [s for s in sources if own_source(s)]
    skipped = [] if os.environ.get("TIDRA_TIDY_ALL") else [s for s in sources if includes_expected(s, set())]
    checked = [s for s in sources if s not in skipped]
    for s in skipped:
        print(f"skipped (includes <expected>): {s.relative_to(ROOT)}")

    def tidy(source: Path) -> tuple[Path, int, str]:
        run = subprocess.run([TIDY, "--quiet", "-p", str(build), str(source)],
                             capture_output=True, text=True, cwd=ROOT)
        return source, run.returncode, run.stdout + run.stderr

    failed = 0
    with ThreadPoolExecutor(max_workers=int(os.environ.get("TIDRA_TIDY_JOBS", "2"))) as pool:
        for source, code, output in pool.map(tidy, checked):
            findings = [line for line in output.splitlines() if re.search(r": (warning|error): ", line)]
            if code != 0 or findings:
                failed += 1
                print(f"--- {source.relative_to(ROOT)}\n{output}")
    print(f"clang-tidy: {len(checked) - failed} of {len(checked)} translation units clean, {len(skipped)} skipped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
