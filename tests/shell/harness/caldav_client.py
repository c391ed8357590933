"""Another CalDAV client on the same server: Debian's python3-caldav, as the
tests' stand-in for Thunderbird, tasks.org or todoman. It makes task lists,
writes to-dos and reads every object back as the raw text the server holds.
The module needs the system Python (/usr/bin/python3), where the package is."""

from __future__ import annotations

from dataclasses import dataclass
from urllib.parse import urljoin

import caldav


@dataclass(frozen=True)
class ContentLine:
    """One unfolded line of an object: its name, its parameters as written and its value."""
    name: str
    params: str
    value: str

    @property
    def text(self) -> str:
        return f"{self.name}{self.params}:{self.value}"


def content_lines(raw: str) -> list[ContentLine]:
    """The object's lines, unfolded; a colon inside a quoted parameter is not the value's start."""
    unfolded: list[str] = []
    for line in raw.replace("\r\n", "\n").split("\n"):
        if line[:1] in (" ", "\t") and unfolded:
            unfolded[-1] += line[1:]
        elif line:
            unfolded.append(line)
    lines = []
    for line in unfolded:
        quoted, split_at = False, len(line)
        for i, char in enumerate(line):
            if char == '"':
                quoted = not quoted
            elif char == ":" and not quoted:
                split_at = i
                break
        head, value = line[:split_at], line[split_at + 1:]
        name, _, params = head.partition(";")
        lines.append(ContentLine(name.upper(), f";{params}" if params else "", value))
    return lines


@dataclass(frozen=True)
class ServerObject:
    href: str
    raw: str

    @property
    def lines(self) -> list[ContentLine]:
        return content_lines(self.raw)

    def value(self, name: str) -> str | None:
        """The first value of property `name` in the object's first VTODO."""
        inside = False
        for line in self.lines:
            if line.name == "BEGIN" and line.value.upper() == "VTODO":
                inside = True
            elif line.name == "BEGIN" and inside:
                return None  # past the to-do's own properties
            elif inside and line.name == name:
                return line.value
        return None

    @property
    def uid(self) -> str | None:
        return self.value("UID")

    @property
    def summary(self) -> str | None:
        value = self.value("SUMMARY")
        return unescape_text(value) if value is not None else None


def unescape_text(value: str) -> str:
    """A TEXT value as its writer meant it: \\, \\; \\n and \\\\ undone."""
    out, i = [], 0
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value):
            nxt = value[i + 1]
            out.append("\n" if nxt in "nN" else nxt)
            i += 2
        else:
            out.append(value[i])
            i += 1
    return "".join(out)


class ForeignClient:
    """python3-caldav logged in as `username` (any password on Xandikos)."""

    def __init__(self, server, username: str, password: str | None):
        self.server = server
        self.client = caldav.DAVClient(server.url, username=username, password=password)

    def make_task_list(self, cal_id: str, name: str) -> str:
        """A new collection for to-dos in the user's calendar home; its full address."""
        principal = self.client.principal()
        calendar = principal.make_calendar(name=name, cal_id=cal_id, supported_calendar_component_set=["VTODO"])
        return str(calendar.url)

    def put(self, collection_url: str, name: str, raw: bytes | str, create_only: bool = True) -> int:
        """Writes the object text as it is (no parsing on this side); the server's status."""
        body = raw.encode() if isinstance(raw, str) else raw
        headers = {"Content-Type": "text/calendar; charset=utf-8"}
        if create_only:
            headers["If-None-Match"] = "*"
        return self.client.put(urljoin(collection_url, name), body, headers).status

    def objects(self, collection_url: str) -> list[ServerObject]:
        """Every object in the collection, as the server sends its text."""
        calendar = caldav.Calendar(client=self.client, url=collection_url)
        found = []
        for child_url, *_ in calendar.children():
            answer = self.client.request(str(child_url), "GET")
            if answer.status == 200:
                found.append(ServerObject(str(child_url), _text(answer)))
        return found

    def object(self, href: str) -> ServerObject | None:
        answer = self.client.request(href, "GET")
        return ServerObject(href, _text(answer)) if answer.status == 200 else None

    def delete(self, href: str) -> int:
        return self.client.delete(href).status


def _text(answer) -> str:
    raw = answer.raw
    return raw.decode("utf-8", errors="surrogateescape") if isinstance(raw, bytes) else raw
