#!/usr/bin/env python3
"""The damaged copies of a file, by the file's format (its extension).

    mutants.py list <file>                 one line a copy: its name, "harmless",
                                           "option" or "damaging", its size and
                                           the scale of its part
    mutants.py write <file> <name> <copy>  writes the copy of that name
"""

import hashlib
import os
import sys

import deck
import iges
import lin
import nastran
import step
import vda

FORMATS = {".igs": iges, ".iges": iges, ".lin": lin, ".vda": vda, ".vdafs": vda,
           ".stp": step, ".step": step, ".zvi": deck, ".bdf": nastran, ".nas": nastran}


def format_of(path):
    return FORMATS.get(os.path.splitext(path)[1].lower())


def mutants(path):
    """Every copy of the file, each name once (a copy equal to the file left out)."""
    with open(path, "rb") as f:
        data = f.read()
    fmt = format_of(path)
    if fmt is None:
        raise ValueError(f"{path}: no damage is known for this kind of file")
    out, names = [], set()
    for m in fmt.mutants(data):
        # A copy of the file's own content counts where it is run otherwise (under
        # another name, or moved).
        if (m.data != data or m.filename or m.moved) and m.name not in names:
            names.add(m.name)
            out.append(m)
    return out


def chosen(made, count):
    """Every harmless copy and every option copy (each must read as the file reads,
    or run where it runs), and at most count of the damaging ones, the same ones on
    every run, a damage at a time in turn (drop, drop2, ..., stars, cut, null, nudge, knots), each damage's
    records in a fixed order scattered by the copy's name, so that a small count
    still meets every damage and many kinds of record."""
    sound = [m for m in made if m.harmless or m.option]
    if count is None or len(made) - len(sound) <= count:
        return made
    groups = {}
    for m in made:
        if not (m.harmless or m.option):
            groups.setdefault(m.name.split("-", 1)[0], []).append(m)
    for members in groups.values():
        members.sort(key=lambda m: hashlib.sha1(m.name.encode()).hexdigest())
    damaging = []
    for turn in range(max((len(g) for g in groups.values()), default=0)):
        damaging += [g[turn] for g in groups.values() if turn < len(g)]
    keep = {id(m) for m in sound + damaging[:count]}
    return [m for m in made if id(m) in keep]


def main(argv):
    if len(argv) == 3 and argv[1] == "list":
        for m in mutants(argv[2]):
            print(m.name, "harmless" if m.harmless else "option" if m.option else "damaging", len(m.data),
                  "%.10g" % (m.scale * m.unit_scale))
        return 0
    if len(argv) == 5 and argv[1] == "write":
        for m in mutants(argv[2]):
            if m.name == argv[3]:
                with open(argv[4], "wb") as f:
                    f.write(m.data)
                return 0
        print(f"{argv[2]}: no copy named {argv[3]}", file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
