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
        self.config_home = self.root / "config"
        self.runtime_dir = self.root / "runtime"
        for d in (self.data_home, self.cache_home, self.config_home, self.runtime_dir):
            d.mkdir(parents=True)
        self.runtime_dir.chmod(0o700)
        # Set by fixtures that give this home services of its own (a session bus).
        self.extra_env: dict[str, str] = {}

    def home_env(self, base: dict[str, str], runtime_dir: Path | None = None) -> dict[str, str]:
        """`base` with this home's directories (and the fixtures' additions) in force."""
        env = dict(base)
        env.update(HOME=str(self.root), XDG_DATA_HOME=str(self.data_home),
                   XDG_CACHE_HOME=str(self.cache_home), XDG_CONFIG_HOME=str(self.config_home),
                   XDG_RUNTIME_DIR=str(runtime_dir or self.runtime_dir), NO_AT_BRIDGE="1")
        env.update(self.extra_env)
        return env

    def env(self, display) -> dict[str, str]:
        # A Wayland display's socket must stay in the runtime directory: WebKit's
        # sandbox lets the page process reach only that one.
        return self.home_env(display.env, getattr(display, "runtime_dir", self.runtime_dir))

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)
