#!/usr/bin/env python3
"""Compares the published member list with the code.

Reads the member list files named on the command line, takes the sections of the chosen numbers (5.1xx to 10.1xx by
default), collects the backticked names that read as members (properties, events, methods: PascalCase, not a type,
not an F field, not a constant or message name), gives each the first class its section names, and looks each up
in the product's sources: on the header that declares that class, elsewhere in the code, or absent. Prints one
tab-separated line per member (section, class, member, where) and a count; --absent prints only the absent ones.

  tools/member_sweep/member_sweep.py [--root .] [--absent] [--sections 5,6,7,8,9,10] FILE...
"""
import argparse
import os
import re
import sys

SECTION = re.compile(r"^# Part (\d+)\.(\d+): (.*)$")
TICKED = re.compile(r"`([^`\s]+)`")
MEMBER = re.compile(r"^[A-Z][A-Za-z0-9]*$")
CLASS = re.compile(r"^T(bs)?[A-Z][A-Za-z0-9]*$")
WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
CODE_DIRS = ("skin", "classlib", "alert", "app", "setup", "base", "netlib", "identity")


def sections(paths, wanted):
    """(number, title, text) of every section whose major number is wanted and minor number is 101 or above."""
    for path in paths:
        with open(path, encoding="utf-8") as f:
            current = None
            for line in f:
                m = SECTION.match(line)
                if m:
                    if current:
                        yield current
                    major, minor = int(m.group(1)), int(m.group(2))
                    current = (f"{major}.{minor}", m.group(3), []) if major in wanted and minor >= 101 else None
                elif line.startswith("# "):
                    if current:
                        yield current
                    current = None
                elif current:
                    current[2].append(line)
            if current:
                yield current


def is_member(name):
    if not MEMBER.match(name) or CLASS.match(name):
        return False
    # F fields are the class's own storage; I..., single letters and all capitals are interfaces or constants.
    if re.match(r"^F[A-Z]", name) or re.match(r"^I[A-Z][a-z]", name) or len(name) < 3 or name.isupper():
        return False
    return True


def code_index(root):
    """word -> set of files, over the product's headers and sources; class -> its header."""
    words, headers = {}, {}
    for top in CODE_DIRS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                rel = os.path.relpath(path, root)
                for w in set(WORD.findall(text)):
                    words.setdefault(w, set()).add(rel)
                if name.endswith(".h"):
                    for c in re.findall(r"^class (T[A-Za-z0-9]+)\b[^;]*$", text, re.M):
                        headers.setdefault(c, rel)
    return words, headers


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("files", nargs="+")
    ap.add_argument("--root", default=".")
    ap.add_argument("--absent", action="store_true", help="print only the members found nowhere in the code")
    ap.add_argument("--sections", default="5,6,7,8,9,10")
    args = ap.parse_args()
    wanted = {int(s) for s in args.sections.split(",")}
    words, headers = code_index(args.root)
    rows = []
    for number, title, lines in sections(args.files, wanted):
        text = "".join(lines)
        names = TICKED.findall(text)
        # The section's own class: the engine class it names most often (the first of equals), else the first class.
        classes = [n for n in names if CLASS.match(n)]
        own = [n for n in classes if n.startswith("Tbs")] or classes
        owner = max(own, key=own.count) if own else "-"
        seen = set()
        for n in names:
            if n in seen or not is_member(n):
                continue
            seen.add(n)
            # A property may stand in the code as its accessor pair only.
            where = words.get(n) or words.get("Set" + n) or words.get("Get" + n)
            header = headers.get(owner)
            if not where:
                status = "absent"
            elif header and header in where:
                status = "on " + header
            else:
                status = "elsewhere: " + sorted(where)[0]
            rows.append((number, owner, n, status))
    shown = [r for r in rows if r[3] == "absent"] if args.absent else rows
    for r in shown:
        print("\t".join(r))
    absent = sum(1 for r in rows if r[3] == "absent")
    print(f"# {len(rows)} members, {absent} absent", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
