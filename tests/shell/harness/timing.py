"""Deadlines, and waiting on a condition until one passes."""

from __future__ import annotations

import os
import time

# Generous: the machine is small and shared, and a cold WebKit start is slow.
START_TIMEOUT = float(os.environ.get("TIDRA_XVFB_START_TIMEOUT", "90"))
EXIT_TIMEOUT = 30.0


def wait_until(predicate, timeout: float, what: str, interval: float = 0.1):
    """Polls `predicate` until it returns a truthy value; raises on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)
