"""Radicale (Debian `radicale`) with basic authentication from an htpasswd
file (apr1 hashes from apache2-utils' htpasswd, read through passlib), its
collections in a temporary folder and every request in its log."""

from __future__ import annotations

import re
import subprocess

from .dav_server import DavServer

# "[INFO] PROPFIND request for '/alice/' with depth '0' received from 127.0.0.1 ..."
REQUEST_LINE = re.compile(r"\] (\w+) request for '([^']*)'")
FAILED_LOGIN = re.compile(r"Failed login attempt from [^:]+: '([^']*)'")


class Radicale(DavServer):
    kind = "radicale"
    needs_password = True

    def __init__(self, users: dict[str, str]):
        super().__init__()
        self.users = dict(users)
        self.htpasswd = self.dir / "users"
        for number, (name, password) in enumerate(self.users.items()):
            create = ["-c"] if number == 0 else []
            subprocess.run(["htpasswd", *create, "-b", "-m", str(self.htpasswd), name, password],
                           check=True, capture_output=True, timeout=30)

    def command(self) -> list[str]:
        # No configuration file of the machine's: every setting is given here.
        return ["radicale", "--config", "", "--hosts", f"127.0.0.1:{self.port}",
                "--auth-type", "htpasswd", "--auth-htpasswd-filename", str(self.htpasswd),
                "--auth-htpasswd-encryption", "md5", "--auth-delay", "0",
                "--storage-filesystem-folder", str(self.storage), "--logging-level", "info"]

    def request_lines(self) -> list[tuple[str, str]]:
        return REQUEST_LINE.findall(self.log())

    def failed_logins(self, username: str) -> int:
        return sum(1 for name in FAILED_LOGIN.findall(self.log()) if name == username)
