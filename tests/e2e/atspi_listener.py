# SPDX-FileCopyrightText: 2026 YELK
# SPDX-License-Identifier: MIT

"""Records what a screen reader hears of the desktop: AT-SPI events, one a line.

Usage: atspi_listener.py OUTPUT
Writes "ready" once the listener is registered with the AT-SPI registry, then for every event
a tab-separated line: type, detail1, the source's role name, the source's name. Runs until it
is killed.
"""
import sys

import pyatspi

EVENTS = (
    "object:state-changed:showing",
    "object:property-change:accessible-name",
    "object:children-changed",
    "focus:",
    "window:activate",
)


def main():
    out = open(sys.argv[1], "w", buffering=1, encoding="utf-8")

    def record(event):
        try:
            role = event.source.getRoleName()
            name = event.source.name or ""
        except Exception:  # the object may be gone by the time it is asked
            role, name = "?", "?"
        out.write(f"{event.type}\t{event.detail1}\t{role}\t{name}\n")

    pyatspi.Registry.registerEventListener(record, *EVENTS)
    out.write("ready\n")
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
