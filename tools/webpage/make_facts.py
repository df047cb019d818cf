#!/usr/bin/env python3
"""make_facts.py OUT.js HEADER...: the numbers the page shares with the
program, read from the core's headers that are their one home, as one
script: a frozen FestlingFacts object with every number a header defines
(#define NAME number) or names in an enum (kName = number). Refuses a name
given two values and a header that defines no number; writes a temporary
file renamed into place, so an existing script is never left half-written."""
import os
import re
import sys

from whole_file import write_whole

DEFINE = re.compile(r"^\s*#define\s+([A-Z][A-Z0-9_]*)\s+(-?\d+)\s*(?://.*)?$", re.MULTILINE)
ENUM = re.compile(r"\benum\b[^{;]*\{([^}]*)\}", re.DOTALL)
ENUMERATOR = re.compile(r"\b(k[A-Z]\w*)\s*=\s*(-?\d+)\s*(?:,|$)", re.MULTILINE)
COMMENT = re.compile(r"//[^\n]*")


def facts_of(path, text):
    """(name, value) pairs of the header, in its order."""
    found = [(m.start(), m.group(1), int(m.group(2))) for m in DEFINE.finditer(text)]
    for block in ENUM.finditer(text):
        body = COMMENT.sub("", block.group(1))
        found.extend((block.start(1) + m.start(), m.group(1), int(m.group(2))) for m in ENUMERATOR.finditer(body))
    return [(name, value) for _, name, value in sorted(found)]


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    out_path, headers = sys.argv[1], sys.argv[2:]
    facts = {}
    for path in headers:
        with open(path, encoding="utf-8") as f:
            found = facts_of(path, f.read())
        if not found:
            print(f"make_facts: {path} defines no number", file=sys.stderr)
            return 1
        for name, value in found:
            if facts.get(name, value) != value:
                print(f"make_facts: {path} gives {name} {value}, another header {facts[name]}", file=sys.stderr)
                return 1
            facts[name] = value
    names = " ".join(os.path.relpath(path, os.path.dirname(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))))).replace(os.sep, "/") for path in headers)
    lines = [f"// The numbers the page shares with the program, made from {names}.",
             '"use strict";', "const FestlingFacts = Object.freeze({"]
    lines.extend(f"    {name}: {value}," for name, value in facts.items())
    lines.append("});")
    return 0 if write_whole(out_path, ("\n".join(lines) + "\n").encode("utf-8"), "make_facts") else 1


if __name__ == "__main__":
    sys.exit(main())
