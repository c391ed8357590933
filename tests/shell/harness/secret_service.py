"""A Secret Service of one home's own: a private session bus (dbus-daemon)
with gnome-keyring-daemon's secrets component on it, its login keyring
made and unlocked with a known password and kept under the home's data
directory. Every process started with the home's environment afterwards
(the app, WebKitWebDriver, secret-tool) uses this bus."""

from __future__ import annotations

import os
import subprocess

from .app import bus_name_owned
from .build import SESSION_BUS_CONF
from .processes import end_process_group
from .sandbox import Sandbox
from .timing import wait_until

SECRETS_NAME = "org.freedesktop.secrets"
SYNC_SCHEMA = "com.vendrix.lumora.Sync"
KEYRING_PASSWORD = "tidra-test-keyring"
READY_TIMEOUT = 60.0


class SecretService:
    """Context manager; stop() ends the keyring and the bus and takes the bus
    out of the home's environment."""

    def __init__(self, sandbox: Sandbox):
        self.sandbox = sandbox
        self.bus: subprocess.Popen | None = None
        self.keyring: subprocess.Popen | None = None
        try:
            self.address = self._start_bus()
            sandbox.extra_env["DBUS_SESSION_BUS_ADDRESS"] = self.address
            self._start_keyring()
        except BaseException:
            self.stop()
            raise

    def _start_bus(self) -> str:
        read_fd, write_fd = os.pipe()
        self.bus = subprocess.Popen(
            ["dbus-daemon", f"--config-file={SESSION_BUS_CONF}", "--nofork", f"--print-address={write_fd}"],
            pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            address = pipe.readline().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not give its address")
        return address

    def _start_keyring(self):
        # --unlock reads the login keyring's password from standard input and
        # makes that keyring (the default collection) when it is not there yet.
        self.keyring = subprocess.Popen(
            ["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
            env=self.env(), stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        self.keyring.stdin.write(KEYRING_PASSWORD.encode())
        self.keyring.stdin.close()

        def ready():
            if self.keyring.poll() is not None:
                raise RuntimeError(f"gnome-keyring-daemon exited with {self.keyring.returncode}")
            return bus_name_owned(self.env(), SECRETS_NAME)
        wait_until(ready, READY_TIMEOUT, "the keyring on the private bus")

    def env(self) -> dict[str, str]:
        return self.sandbox.home_env(os.environ)

    # --- the sync password, as the app keeps it ----------------------------------

    def store(self, url: str, username: str, password: str):
        subprocess.run(["secret-tool", "store", "--label=Tidra sync", "xdg:schema", SYNC_SCHEMA,
                        "url", url, "username", username], input=password.encode(), env=self.env(),
                       check=True, capture_output=True, timeout=30)

    def lookup(self, url: str, username: str) -> str | None:
        done = subprocess.run(["secret-tool", "lookup", "xdg:schema", SYNC_SCHEMA, "url", url,
                               "username", username], env=self.env(), capture_output=True, timeout=30)
        return done.stdout.decode() if done.returncode == 0 else None

    # --- ending ------------------------------------------------------------------

    def stop(self):
        self.sandbox.extra_env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        for process in (self.keyring, self.bus):
            if process is not None:
                end_process_group(process)
        self.keyring = self.bus = None

    def __enter__(self) -> "SecretService":
        return self

    def __exit__(self, *exc_info):
        self.stop()
