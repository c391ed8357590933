"""An isolated home per app launch, so stored data of one test never leaks into another."""

from __future__ import annotations

import shutil
import tempfile
from pathlib import Path


class Sandbox:
    """An isolated home with its own XDG directories, kept across launches."""

    def __init__(self):
        self.root = Path(tempfile.mkdtemp(prefix="tidra-home-"))
        self.data_home = self.root / "data"
        self.cache_home = self.root / "cache"
        self.runtime_dir = self.root / "runtime"
        for d in (self.data_home, self.cache_home, self.root / "config", self.runtime_dir):
            d.mkdir(parents=True)
        self.runtime_dir.chmod(0o700)

    def env(self, display) -> dict[str, str]:
        env = dict(display.env)
        # A Wayland display's socket must stay in the runtime directory: WebKit's
        # sandbox lets the page process reach only that one.
        runtime_dir = getattr(display, "runtime_dir", self.runtime_dir)
        env.update(HOME=str(self.root), XDG_DATA_HOME=str(self.data_home),
                   XDG_CACHE_HOME=str(self.cache_home), XDG_CONFIG_HOME=str(self.root / "config"),
                   XDG_RUNTIME_DIR=str(runtime_dir), NO_AT_BRIDGE="1")
        return env

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)
