#!/usr/bin/env python3
"""The damaged copies of a file, by the file's format (its extension).

    mutants.py list <file>                 one line a copy: its name, "harmless"
                                           or "damaging", its size
    mutants.py write <file> <name> <copy>  writes the copy of that name
"""

import os
import sys

import deck
import iges
import lin
import step
import vda

FORMATS = {".igs": iges, ".iges": iges, ".lin": lin, ".vda": vda, ".vdafs": vda,
           ".stp": step, ".step": step, ".zvi": deck}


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
        if m.data != data and m.name not in names:
            names.add(m.name)
            out.append(m)
    return out


def main(argv):
    if len(argv) == 3 and argv[1] == "list":
        for m in mutants(argv[2]):
            print(m.name, "harmless" if m.harmless else "damaging", len(m.data))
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
