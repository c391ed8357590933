"""The list the server holds, read from its objects the way other clients
read them, so the tests can hold each app's stored list against it: a
to-do is completed by any of its three markers, a subtask names its parent
in RELATED-TO, and X-APPLE-SORT-ORDER orders siblings as a number (CREATED
where it is missing; ties by CREATED, then UID)."""

from __future__ import annotations

import datetime

from harness.caldav_client import ServerObject

APPLE_EPOCH = datetime.datetime(2001, 1, 1, tzinfo=datetime.timezone.utc)

# What Tidra writes on an object; every other line must come back as it was.
OWNED = {"SUMMARY", "STATUS", "COMPLETED", "PERCENT-COMPLETE", "X-APPLE-SORT-ORDER",
         "DTSTAMP", "LAST-MODIFIED", "SEQUENCE"}


def completed(obj: ServerObject) -> bool:
    return (obj.value("STATUS") or "").upper() in ("COMPLETED", "CANCELLED") \
        or obj.value("COMPLETED") is not None or (obj.value("PERCENT-COMPLETE") or "").strip() == "100"


def parent_uid(obj: ServerObject) -> str | None:
    inside = False
    for line in obj.lines:
        if line.name == "BEGIN":
            if inside:
                return None
            inside = line.value.upper() == "VTODO"
        elif inside and line.name == "RELATED-TO" and "RELTYPE=CHILD" not in line.params.upper() \
                and "RELTYPE=SIBLING" not in line.params.upper():
            return line.value
    return None


def _created_seconds_since_2001(obj: ServerObject) -> float:
    """CREATED as Apple's clients number a to-do without a sort order (0 without CREATED)."""
    created = obj.value("CREATED")
    try:
        moment = datetime.datetime.strptime(created, "%Y%m%dT%H%M%SZ").replace(tzinfo=datetime.timezone.utc)
    except (TypeError, ValueError):
        return 0.0
    return float(int((moment - APPLE_EPOCH).total_seconds()))


def _sort_key(obj: ServerObject):
    try:
        order = float(obj.value("X-APPLE-SORT-ORDER"))
    except (TypeError, ValueError):
        order = _created_seconds_since_2001(obj)
    return order, obj.value("CREATED") or "", obj.uid or ""


def server_outline(objects: list[ServerObject]) -> list[tuple]:
    """The server's to-dos in the shape of synced_app.outline()."""
    todos = [o for o in objects if o.uid is not None]
    uids = {o.uid for o in todos}
    tops = sorted((o for o in todos if parent_uid(o) not in uids), key=_sort_key)
    children: dict[str, list[ServerObject]] = {}
    for o in todos:
        if parent_uid(o) in uids:
            children.setdefault(parent_uid(o), []).append(o)
    return [(t.uid, t.summary, completed(t),
             [(s.uid, s.summary, completed(s)) for s in sorted(children.get(t.uid, []), key=_sort_key)])
            for t in tops]


def unowned_lines(obj: ServerObject) -> list[tuple[str, str]]:
    """Every line Tidra must leave alone, with the component it sits in; sorted,
    since a server may write an object's properties back in its own order."""
    path: list[str] = []
    kept = []
    for line in obj.lines:
        if line.name == "BEGIN":
            path.append(line.value.upper())
        elif line.name == "END":
            path.pop()
        elif not (path[-1:] == ["VTODO"] and line.name in OWNED):
            kept.append(("/".join(path), line.text))
    return sorted(kept)
