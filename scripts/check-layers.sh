#!/usr/bin/env bash
# The layer check: every folder of src/ is a layer, and a file may include project headers only
# from its own layer or a lower one. Lists each include that points up (or to a sibling folder
# out of order) and fails if there is one.
#   scripts/check-layers.sh [src-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - "${1:-src}" <<'PY'
import re
import sys
from pathlib import Path

# Lowest first. A file's layer is the longest entry that prefixes its path below src/.
LAYERS = [
    "platform/rtl", "platform/dac", "platform/ssh", "platform/net", "platform/os",
    "base/log", "base/text", "base", "base/mru", "base/web",
    "formats", "rows",
    "db/dialects", "db/sql", "db/transfer", "db/logon", "db/schema", "db",
    "convert/options", "convert/progress", "convert/files", "convert/dest", "convert/source",
    "convert/maps", "convert/task", "convert/run", "convert/session",
    "ui/published", "ui/forms", "ui/data", "ui/dialogs", "ui/logon", "ui/tables", "ui/sql", "ui/wizard",
    "ui/pages", "ui/tasks",
    "app", "main.cpp",
]
RANK = {name: i for i, name in enumerate(LAYERS)}
# A form file (.ui) names the headers of its custom widgets, which its generated header includes.
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"|<header>([^<]+)</header>', re.M)


def layer_of(rel):
    best = None
    for name in LAYERS:
        if rel == name or rel.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


src = Path(sys.argv[1])
faults = []
for path in sorted(src.rglob("*")):
    if path.suffix not in (".h", ".cpp", ".ui"):
        continue
    rel = path.relative_to(src).as_posix()
    own = layer_of(rel)
    if own is None:
        faults.append(f"{rel}: lies in no layer; add its folder to {Path(__file__).name} in order")
        continue
    for lineno, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        for m in INCLUDE.finditer(line):
            header = m.group(1) or m.group(2)
            if not (src / header).exists():
                continue
            target = layer_of(header)
            if target is not None and RANK[target] > RANK[own]:
                faults.append(f"{rel}:{lineno}: includes {header} ({target} is above {own})")

order = " < ".join(LAYERS)
if faults:
    print("Includes pointing to a higher layer (the order is " + order + "):")
    print("\n".join(faults))
    sys.exit(1)
print("layer check: every include points down or within its layer")
PY
