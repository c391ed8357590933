"""Xandikos (Debian `xandikos`) in its --defaults mode: one principal at
/user/ with its calendar home created on start, no authentication (any user
name and password are let in), every request in aiohttp's access log."""

from __future__ import annotations

import re

from .dav_server import DavServer

# 'INFO:aiohttp.access:127.0.0.1 [16/Dec/2026:17:25:06 +0000] "PROPFIND /user/calendars/ HTTP/1.1" 207 ...'
REQUEST_LINE = re.compile(r'aiohttp\.access:\S+ \[[^\]]*\] "(\w+) (\S+) HTTP/[\d.]+"')


class Xandikos(DavServer):
    kind = "xandikos"
    needs_password = False

    def command(self) -> list[str]:
        return ["xandikos", "--directory", str(self.storage), "--defaults",
                "--listen-address", "127.0.0.1", "--port", str(self.port)]

    def request_lines(self) -> list[tuple[str, str]]:
        return REQUEST_LINE.findall(self.log())
