#!/usr/bin/python3
"""Starts Debian's Orca as /usr/bin/orca does, with the same arguments, on the session's own bus.

Orca refuses to start while any other Orca of the same user runs on the machine (another session,
another test at the same time), and its --replace would stop that one: this Orca, alone on its
session's bus, starts beside them under its launcher's process name, which the others' check does
not see either. Its log is written line by line, so that a walk reads what Orca says as it says it.
Usage: orca_launch.py ORCA_ARGUMENT...
"""
import runpy
import sys

orca = runpy.run_path("/usr/bin/orca", run_name="orca_launch")
main = orca["main"]
main.__globals__["otherOrcas"] = lambda: []
main.__globals__["setProcessName"] = lambda name: None


def line_by_line(file, mode="r", *arguments, **options):
    """Orca's log written a line at a time, so that a walk reads what Orca said as it says it."""
    if "w" in mode and not arguments and "buffering" not in options:
        options["buffering"] = 1
    return open(file, mode, *arguments, **options)


main.__globals__["open"] = line_by_line
sys.argv = ["orca"] + sys.argv[1:]
sys.exit(main())
