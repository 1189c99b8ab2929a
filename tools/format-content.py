#!/usr/bin/env python3
"""Pretty-prints the game's content JSON so it reads and diffs well.

Vectors, colours and other short arrays of plain values stay on one line; small objects (a
component without fields, a level's empty item holder, an event target) are written compactly;
objects, components and scenes that hold lists of others are spread out, one element a line.
Key order and numbers are kept as written. Running it twice changes nothing.

    tools/format-content.py                 formats every JSON file under content/ (but the art
                                            manifest, which the art generator writes)
    tools/format-content.py FILE...         formats those files
    tools/format-content.py --check [FILE...]   lists files that are not formatted, exit 1 if any
"""

import json
import sys
from pathlib import Path

INDENT = "  "
WIDTH = 100  # a compact line, indentation included, stays within this many columns
# Keys whose lists make the structure of a scene: always one element a line.
SPREAD_KEYS = {"objects", "templates", "children", "components", "overrides"}
# Written by the art generator (ovalune_art): its own layout is the one to keep.
GENERATED = {Path("content/assets/art.json")}


def scalar(v):
    return not isinstance(v, (dict, list))


def compact(v):
    """The one-line form: JSON with a space after ',' and ':'."""
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def holds_structure(v):
    if isinstance(v, dict):
        return any(k in SPREAD_KEYS and isinstance(x, list) and x for k, x in v.items()) or any(
            holds_structure(x) for x in v.values())
    if isinstance(v, list):
        return any(holds_structure(x) for x in v)
    return False


def fmt(v, indent, prefix_len):
    """`v` written at `indent`, after `prefix_len` columns on its first line (a key)."""
    pad = INDENT * indent
    one = compact(v)
    if scalar(v) or (len(pad) + prefix_len + len(one) <= WIDTH and not holds_structure(v)):
        return one
    inner = INDENT * (indent + 1)
    if isinstance(v, list):
        if not v:
            return "[]"
        if all(scalar(x) for x in v):
            # A long list of plain values: filled lines.
            lines, line = [], ""
            for x in v:
                piece = compact(x)
                if line and len(inner) + len(line) + 2 + len(piece) > WIDTH:
                    lines.append(line + ",")
                    line = piece
                else:
                    line = piece if not line else line + ", " + piece
            lines.append(line)
            return "[\n" + "\n".join(inner + l for l in lines) + "\n" + pad + "]"
        return "[\n" + ",\n".join(inner + fmt(x, indent + 1, 0) for x in v) + "\n" + pad + "]"
    if not v:
        return "{}"
    items = []
    for k, x in v.items():
        key = json.dumps(k, ensure_ascii=False) + ": "
        items.append(inner + key + fmt(x, indent + 1, len(key)))
    return "{\n" + ",\n".join(items) + "\n" + pad + "}"


def format_text(text):
    return fmt(json.loads(text), 0, 0) + "\n"


def content_files(root):
    return sorted(p for p in (root / "content").rglob("*.json") if p.relative_to(root) not in GENERATED)


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    root = Path(__file__).resolve().parent.parent
    files = [Path(a) for a in args] if args else content_files(root)
    bad = []
    for f in files:
        text = f.read_text(encoding="utf-8")
        try:
            out = format_text(text)
        except json.JSONDecodeError as e:
            print(f"{f}: not valid JSON: {e}", file=sys.stderr)
            bad.append(f)
            continue
        if out != text:
            if check:
                bad.append(f)
                print(f"{f}: not formatted (run tools/format-content.py {f})")
            else:
                f.write_text(out, encoding="utf-8")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
