#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The layers, lowest first (a layer may include its own headers and those of
any layer below it):

    foundation <- planner <- page, outlook <- page/qt <- dialogs
    <- reminders, holidays <- app

The calendar reader and writer (outlook) need only the planner: the
command-line program imports and exports calendars with the same code as
the program. The dialogs are the lowest widget layer (the prompt service
every window asks through); the windows of the reminders and holidays use
them. The command-line program stands beside the dialogs (it uses the page
and its Qt drawing for export, never a window); lumo and the tools stand
apart and may use only the foundation.

    check_layers.py SOURCE_ROOT     checks SOURCE_ROOT/src, exit 1 on a breach
    check_layers.py --self-test     shows that planted breaches are found
"""

import pathlib
import re
import sys

RANK = {
    "foundation": 0,
    "planner": 1,
    "page": 2,
    "outlook": 2,
    "page/qt": 3,
    "dialogs": 4,
    "cli": 4,
    "reminders": 5,
    "holidays": 5,
    "app": 6,
}
# Folders whose own headers no other layer may include, and which may use
# only the foundation besides themselves.
APART = {"lumo"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def layer_of(relative):
    """The layer a path below src/ (or an include path) belongs to."""
    parts = pathlib.PurePosixPath(relative).parts
    if len(parts) >= 2 and "/".join(parts[:2]) in RANK:
        return "/".join(parts[:2])
    return parts[0] if parts else ""


def allowed(own, included):
    if own == included:
        return True
    if own in APART:
        return included == "foundation"
    if included in APART:
        return False
    if own not in RANK or included not in RANK:
        return False
    if RANK[included] < RANK[own]:
        return True
    return False


def check(root):
    src = root / "src"
    breaches = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".hpp", ".cc"):
            continue
        rel = path.relative_to(src).as_posix()
        own = layer_of(rel)
        text = path.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            if "/" not in target:
                continue  # a header beside the file
            included = layer_of(target)
            if included not in RANK and included not in APART:
                continue  # not one of ours
            if not allowed(own, included):
                line = text.count("\n", 0, match.start()) + 1
                breaches.append(f"src/{rel}:{line}: {own} includes {target} of the layer {included}")
    return breaches


def self_test():
    import tempfile

    cases = [
        # (file, its text, whether it breaches)
        ("foundation/A.cpp", '#include "foundation/B.h"\n#include <vector>\n', False),
        ("planner/P.cpp", '#include "foundation/A.h"\n#include "planner/Q.h"\n', False),
        ("page/qt/D.cpp", '#include "page/P.h"\n#include "page/qt/E.h"\n', False),
        ("cli/C.cpp", '#include "page/qt/D.h"\n', False),
        ("foundation/A.cpp", '#include "planner/P.h"\n', True),
        ("planner/P.cpp", '  #  include "page/PlannerPage.h"\n', True),
        ("page/P.cpp", '#include "page/qt/D.h"\n', True),
        ("page/qt/D.cpp", '#include "dialogs/X.h"\n', True),
        ("dialogs/X.cpp", '#include "reminders/R.h"\n', True),
        ("holidays/H.cpp", '#include "dialogs/PromptService.h"\n', False),
        ("cli/C.cpp", '#include "outlook/OutlookInterface.h"\n', False),
        ("outlook/O.cpp", '#include "page/P.h"\n', True),
        ("outlook/O.cpp", '#include "dialogs/X.h"\n', True),
        ("lumo/L.cpp", '#include "planner/P.h"\n', True),
        ("planner/P.cpp", '#include "lumo/L.h"\n', True),
    ]
    failures = 0
    for name, text, breach in cases:
        with tempfile.TemporaryDirectory() as tmp:
            path = pathlib.Path(tmp) / "src" / name
            path.parent.mkdir(parents=True)
            path.write_text(text)
            found = bool(check(pathlib.Path(tmp)))
            if found != breach:
                failures += 1
                print(f"self-test: {name} with {text.strip()!r}: breach {found}, expected {breach}", file=sys.stderr)
    return 1 if failures else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1])
    if not (root / "src").is_dir():
        print(f"check_layers: '{root / 'src'}' is not a folder", file=sys.stderr)
        return 2
    breaches = check(root)
    for b in breaches:
        print(b, file=sys.stderr)
    if breaches:
        print(f"check_layers: {len(breaches)} include(s) reach a higher layer", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
