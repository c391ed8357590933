"""Where the build under test and the app's fixed names are."""

from __future__ import annotations

import os
from pathlib import Path

APP_ID = "com.vendrix.lumora"
WINDOW_TITLE = "Lumora"

ROOT = Path(os.environ.get("TIDRA_ROOT", Path(__file__).resolve().parents[3]))
# A private session bus: the app is unique per session, and nothing else of the
# machine's desktop may take part.
SESSION_BUS_CONF = Path(__file__).resolve().parents[1] / "xvfb" / "session-bus.conf"


def build_dir() -> Path:
    return Path(os.environ.get("TIDRA_BUILD_DIR", ROOT / "build"))


def executable(name: str = "lumora", build: Path | None = None) -> Path:
    path = (build or build_dir()) / "shell" / name
    if not path.exists():
        raise FileNotFoundError(f"{path} is missing: build first (scripts/setup.sh)")
    return path
