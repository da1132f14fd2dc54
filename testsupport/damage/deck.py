"""Solver decks: their records and the damage and variants of their own.

A record is a line; its kind is "title" (the deck's first line), "sep" (a
block separator), "btitle" (a block's title) or the data of a block, named by
its number ("II", "III", "IV", ...). Beside the record damage: a node's
coordinate nudged, and variants that mean the same: another title, blanks
after the values, the coordinates written with an exponent.
"""

import re

from records import Mutant, damage_records, line_end_variants, line_records, text_lines, nudged, numbers


def kinds(lines):
    out, block, after_sep = [], "head", False
    for i, line in enumerate(lines):
        if i == 0:
            out.append("title")
        elif line.startswith("**********") and not line.strip("*").strip():
            out.append("sep")
            after_sep = True
            continue
        elif after_sep or re.match(r"\*{10}\s*block", line, re.I):
            m = re.search(r"block\s+([IVXL]+)", line, re.I)
            block = m.group(1).upper() if m else "?"
            out.append("btitle")
        else:
            out.append(block)
        after_sep = False
    return out


def mutants(data):
    lines, joined = text_lines(data)
    kind = kinds(lines)
    out = damage_records(data, line_records(data, lambda i, _: kind[i]))

    if "III" in kind:
        i = kind.index("III")
        found = [(s, e, t) for s, e, t in numbers(lines[i].encode()) if b"." in t]
        if found:
            s, e, t = max(found, key=lambda x: abs(float(x[2])))
            moved = list(lines)
            moved[i] = lines[i][:s] + nudged(t).decode() + lines[i][e:]
            out.append(Mutant("nudge-III", False, joined(moved)))
        exp = [re.sub(r"(?<![\w.])([-+]?\d+\.\d*)(?![\d.EeDd])", lambda m: "%sE+00" % m.group(1), l)
               if k == "III" else l for l, k in zip(lines, kind)]
        out.append(Mutant("reals-exponent", True, joined(exp)))
    out.append(Mutant("title-text", True, joined(["a deck of another title"] + lines[1:])))
    out.append(Mutant("trailing-blanks", True, joined([l + "   " if k not in ("sep", "btitle") else l
                                                         for l, k in zip(lines, kind)])))
    out += line_end_variants(data)
    return out
