#!/usr/bin/env python3
"""Keeps content files (JSON scenes, templates, asset banks, manifests) in one readable form:
two-space indentation, and anything that fits on its line written on one line, so short
arrays and small objects read as `"position": [0, 0, -10]` instead of one number a line.

    format-content.py [--check] PATH...

Each PATH is a file or a folder (searched for *.json). With --check nothing is written: the
files that are not in the form are listed and the exit status is 1.
"""
import json
import os
import sys

WIDTH = 100
INDENT = "  "


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def write(value, indent, lead):
    """`lead` is how many characters stand before the value on its first line."""
    flat = compact(value)
    if not isinstance(value, (dict, list)) or lead + len(flat) <= WIDTH or not value:
        return flat
    inner = indent + INDENT
    if isinstance(value, dict):
        items = []
        for key, item in value.items():
            head = inner + json.dumps(key, ensure_ascii=False) + ": "
            items.append(head + write(item, inner, len(head)))
        return "{\n" + ",\n".join(items) + "\n" + indent + "}"
    if all(not isinstance(item, (dict, list)) for item in value):
        return "[\n" + fill([compact(item) for item in value], inner) + "\n" + indent + "]"
    items = [inner + write(item, inner, len(inner)) for item in value]
    return "[\n" + ",\n".join(items) + "\n" + indent + "]"


def fill(words, indent):
    """Scalars of a long array, as many to a line as fit."""
    lines, line = [], indent
    for word in words:
        if line != indent and len(line) + len(word) + 2 > WIDTH:
            lines.append(line.rstrip())
            line = indent
        line += word + ", "
    lines.append(line[:-2])
    return "\n".join(lines)


def formatted(text):
    return write(json.loads(text), "", 0) + "\n"


def files(paths):
    for path in paths:
        if os.path.isdir(path):
            for root, dirs, names in os.walk(path):
                dirs.sort()
                for name in sorted(names):
                    if name.endswith(".json"):
                        yield os.path.join(root, name)
        else:
            yield path


def main(argv):
    check = "--check" in argv
    paths = [a for a in argv if a != "--check"]
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    bad = []
    for path in files(paths):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        try:
            want = formatted(text)
        except json.JSONDecodeError as e:
            print(f"{path}:{e.lineno}:{e.colno}: {e.msg}", file=sys.stderr)
            bad.append(path)
            continue
        if text == want:
            continue
        if check:
            bad.append(path)
            print(f"{path}: not in the content form (run: make format)", file=sys.stderr)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(want)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
