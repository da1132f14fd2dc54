"""Solver decks: their records and the damage and variants of their own.

A record is a line; its kind is "title" (the deck's first line), "sep" (a
block separator), "btitle" (a block's title) or the data of a block, named by
its number ("II", "III", "IV", ...). Beside the record damage: a node's
coordinate nudged; the first number of each block's first record that has
one made NaN, infinite, overlong or of the other sign; one element's nodes in
the other order (and, on a deck that is not flat or developable, every
element's: its blank would come out wrong). Variants that mean the same:
another title, blanks after the values, the coordinates written with an
exponent, text after a separator's asterisks, a comment line counted in the
header of the bend-line and draw-bead blocks, the file name in upper and
mixed case (drevanto_headless only: the solver itself takes its deck by a
name ending in ".zvi"), the project folder moved; on a flat or developable
deck (its elements' angles add up to a full turn round every inner node)
every element's nodes in the other order and the part turned about x by 120,
150 and 180 degrees. On a curved deck (not flat or developable) a slit cut
from its outer edge half way in along the elements' sides (the nodes along it
given twice, the elements on its one side taking the copies): a sound part of
its own, judged as an option copy (its blank the deck's within a tenth; a
slit whose lips come to overlap in the blank by a fraction of an element is
noted, one whose lips pass each other by rows refused). Options: each switch of the control line that needs no
further input switched on in turn (those that only add output are harmless;
those that change the analysis are option copies, judged by running where the
deck runs with a sane blank). The deck's lengths are inches of the solver's
own and its loads absolute: no copy scaled or in other units.
"""

import math
import re

from records import (BAD_VALUES, Mutant, damage_records, line_end_variants, line_records, moved_copy, name_variants,
                     negated, nudged, numbers, overlong, text_lines)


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


_TOKEN = re.compile(r"[^\s,]+")


def tokens(line):
    return [(m.start(), m.end(), m.group(0)) for m in _TOKEN.finditer(line)]


def replaced(line, span, text):
    a, b, _ = span
    return line[:a] + text + line[b:]


def mesh(lines, kind):
    """The nodes ({label position: xyz}) and elements ([(line, node positions)]) of
    the deck, or None where block III or IV cannot be read."""
    nodes, elements = [], []
    try:
        for i, k in enumerate(kind):
            if k == "III":
                t = tokens(lines[i])
                nodes.append([float(x[2]) for x in t[1:4]])
            elif k == "IV":
                t = [int(x[2]) for x in tokens(lines[i])]
                count = {1: 4, 2: 3}.get(t[4])
                if count is None or len(t) < 5 + count:
                    return None
                elements.append((i, [n - 1 for n in t[5:5 + count]]))
    except (ValueError, IndexError):
        return None
    if not nodes or not elements or any(n < 0 or n >= len(nodes) for _, e in elements for n in e):
        return None
    return nodes, elements


def developable(nodes, elements, tolerance=1e-3):
    """Whether the mesh is flat or developable: the angles of its elements at every
    inner node (one whose every edge two elements share) add up to a full turn."""
    angle = [0.0] * len(nodes)
    edges = {}
    for _, e in elements:
        for j, n in enumerate(e):
            a, b = e[j - 1], e[(j + 1) % len(e)]
            u = [nodes[a][c] - nodes[n][c] for c in range(3)]
            v = [nodes[b][c] - nodes[n][c] for c in range(3)]
            nu, nv = math.sqrt(sum(x * x for x in u)), math.sqrt(sum(x * x for x in v))
            if nu == 0 or nv == 0:
                return False
            angle[n] += math.acos(max(-1.0, min(1.0, sum(x * y for x, y in zip(u, v)) / (nu * nv))))
            key = (min(n, b), max(n, b))
            edges[key] = edges.get(key, 0) + 1
    outer = {n for key, count in edges.items() if count != 2 for n in key}
    inner = [n for _, e in elements for n in e if n not in outer]
    return all(abs(angle[n] - 2 * math.pi) < tolerance for n in inner)


def slit(nodes, elements):
    """A slit from the outer edge half way in: the nodes along it, from a node of
    the edge to the tip (the first half of the shortest way in from the edge to
    the node farthest from it, by the elements' sides), and the
    elements on its left, each with the node numbers it takes in their place
    (0-based; the copies numbered from len(nodes) on, the tip kept), or None where
    the mesh gives no way in. The elements run counterclockwise: the one on the
    left of a side from a to b holds a followed by b."""
    count = {}
    for _, e in elements:
        for j in range(len(e)):
            key = tuple(sorted((e[j], e[(j + 1) % len(e)])))
            count[key] = count.get(key, 0) + 1
    neighbours = {}
    for a, b in count:
        neighbours.setdefault(a, set()).add(b)
        neighbours.setdefault(b, set()).add(a)
    edge = {n for key, c in count.items() if c == 1 for n in key}
    # Each node's steps from the edge.
    steps, front = {n: 0 for n in edge}, sorted(edge)
    while front:
        after = []
        for n in front:
            for m in sorted(neighbours.get(n, ())):
                if m not in steps:
                    steps[m] = steps[n] + 1
                    after.append(m)
        front = after
    deepest = max(steps.values(), default=0)
    if deepest < 2:
        return None
    way = [min(n for n, k in steps.items() if k == deepest)]
    while steps[way[-1]] > 0:
        way.append(min(m for m in neighbours[way[-1]] if steps.get(m) == steps[way[-1]] - 1))
    path = way[::-1][:deepest // 2 + 1]
    copy = {n: len(nodes) + k for k, n in enumerate(path[:-1])}
    # About each node of the slit but its tip, counterclockwise from the side out
    # along the slit to the side it came in by (the edge at its first node).
    changed = {}
    for k, n in enumerate(path[:-1]):
        ahead, behind = path[k + 1], path[k - 1] if k > 0 else None
        around = {}
        for i, (_, e) in enumerate(elements):
            if n in e:
                j = e.index(n)
                around[e[(j + 1) % len(e)]] = (i, e[j - 1])
        at = around.get(ahead)
        while at is not None and at[0] not in changed.get(n, set()):
            changed.setdefault(n, set()).add(at[0])
            if at[1] == behind:
                break
            at = around.get(at[1])
    taken = {}
    for n, owners in changed.items():
        for i in owners:
            taken.setdefault(i, {})[n] = copy[n]
    return [nodes[n] for n in path[:-1]], taken


def slit_copy(lines, kind, part, joined):
    """The deck with a slit cut, or None."""
    cut = slit(*part)
    if cut is None:
        return None
    added, taken = cut
    nodes, elements = part
    out = list(lines)
    for i, (line, e) in enumerate(elements):
        if i not in taken:
            continue
        t = tokens(lines[line])
        count = len(e)
        changed = lines[line]
        for span, n in sorted(zip(t[5:5 + count], e), key=lambda p: -p[0][0]):
            if n in taken[i]:
                changed = replaced(changed, span, str(taken[i][n] + 1))
        out[line] = changed
    last = max(i for i, k in enumerate(kind) if k == "III")
    out[last + 1:last + 1] = [f"{len(nodes) + k + 1} {p[0]!r} {p[1]!r} {p[2]!r}" for k, p in enumerate(added)]
    # The control line's first value counts the nodes.
    values = control_values(out, kind)
    i, span = values[0]
    out[i] = replaced(out[i], span, str(len(nodes) + len(added)))
    return joined(out)


def reversed_nodes(line):
    """An element record with its nodes in the other order (the first kept)."""
    t = tokens(line)
    count = {"1": 4, "2": 3}[t[4][2]]
    nodes = [x[2] for x in t[5:5 + count]]
    turned = [nodes[0]] + nodes[1:][::-1]
    out = line
    for span, text in sorted(zip(t[5:5 + count], turned), key=lambda p: -p[0][0]):
        out = replaced(out, span, text)
    return out


def turned(lines, kind, degrees):
    """The nodes turned about x by the angle."""
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    out = list(lines)
    for i, k in enumerate(kind):
        if k == "III":
            t = tokens(lines[i])
            x, y, z = (float(v[2]) for v in t[1:4])
            out[i] = f"{t[0][2]} {x!r} {y * c - z * s!r} {y * s + z * c!r}" + lines[i][t[3][1]:]
    return out


# Switches of the control line that need no further input (a binder, a reference
# result, a user's blank outline), by slot (1 to 30) or continuation line and
# value ("c3.3"), with the value that switches each on and whether the blank
# stays as it is (they add output only) or changes by design.
SWITCHES = (("9", 1, True),      # no projection onto a curved binder: there is none
            ("24", 1, True),     # four-node elements' results at one integration point
            ("29", 1, True),     # the Step1 and Step2 files written
            ("10", 1, False),    # special unfolding for hydroforming
            ("11", 1, False),    # advanced stress-strain iteration scheme
            ("13", 1, False),    # steps until the displacements converge
            ("22", 1, False),    # the limiting condition on thinning off
            ("25", 1, False),    # linear strains
            ("26", "+1", False),  # one step more
            ("c3.3", 1, False),  # advanced undercut analysis
            ("c5.5", 1, False))  # auto bending


def control_values(lines, kind):
    """(line index, span) of each value of the control line and its continuation lines."""
    out = []
    for i, k in enumerate(kind):
        if k == "II":
            out += [(i, t) for t in tokens(lines[i])]
    return out


def switched(lines, kind, slot, value):
    values = control_values(lines, kind)
    if slot.startswith("c"):
        line, at = (int(x) for x in slot[1:].split("."))
        index = 30 + (line - 1) * 6 + (at - 1)
    else:
        index = int(slot) - 1
    if index >= len(values):
        return None
    i, span = values[index]
    try:
        old = int(span[2])
    except ValueError:
        return None
    new = old + 1 if value == "+1" else value
    if new == old:
        return None
    out = list(lines)
    out[i] = replaced(lines[i], span, str(new))
    return out


# The number of each block's records damaged: the first number that is the
# block's (a node's x, an element's first node, a material's modulus), not its label.
FIELD_OF = {"II": 0, "III": 1, "IV": 5, "V": 4}


def field_damage(lines, kind, joined):
    out = []
    first = {}
    for i, k in enumerate(kind):
        if k not in ("title", "sep", "btitle", "head") and k not in first and tokens(lines[i]):
            first[k] = i
    for k, i in first.items():
        t = tokens(lines[i])
        at = FIELD_OF.get(k, 0)
        if at >= len(t):
            continue
        try:
            float(t[at][2])
        except ValueError:
            continue
        for name, bad in BAD_VALUES + (("long", overlong(t[at][2])),):
            changed = list(lines)
            changed[i] = replaced(lines[i], t[at], bad)
            out.append(Mutant(f"{name}-{k}", False, joined(changed)))
        for span in t[at:]:
            flipped = negated(span[2])
            if flipped is not None:
                changed = list(lines)
                changed[i] = replaced(lines[i], span, flipped)
                out.append(Mutant(f"sign-{k}", False, joined(changed)))
                break
    return out


def comments(lines, kind, joined):
    """Text after the asterisks of the separator that ends block III, and a comment
    line counted in the header of blocks XV and XVII."""
    out = []
    seps = [i for i, k in enumerate(kind) if k == "sep"]
    after = [i for i in seps if i > 0 and kind[i - 1] == "III"]
    if after:
        changed = list(lines)
        changed[after[0]] = lines[after[0]] + " written by another system"
        out.append(Mutant("sep-text", True, joined(changed)))
    for block in ("XV", "XVII"):
        if block not in kind:
            continue
        i = kind.index(block)
        t = tokens(lines[i])
        if len(t) != 3 or not t[0][2].isdigit():
            continue
        changed = list(lines)
        changed[i] = replaced(lines[i], t[0], str(int(t[0][2]) + 1))
        changed.insert(i + 1, "a comment of the writer's")
        out.append(Mutant(f"comment-{block}", True, joined(changed)))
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
    out += field_damage(lines, kind, joined)
    part = mesh(lines, kind)
    flat = part is not None and developable(*part)
    if part is not None:
        first = list(lines)
        i = part[1][0][0]
        first[i] = reversed_nodes(lines[i])
        out.append(Mutant("reverse1-IV", False, joined(first)))
        every = [reversed_nodes(l) if k == "IV" else l for l, k in zip(lines, kind)]
        out.append(Mutant("reverse-IV", flat, joined(every)))
    out.append(Mutant("title-text", True, joined(["a deck of another title"] + lines[1:])))
    out.append(Mutant("trailing-blanks", True, joined([l + "   " if k not in ("sep", "btitle") else l
                                                         for l, k in zip(lines, kind)])))
    out += comments(lines, kind, joined)
    out += [Mutant(m.name, m.harmless, m.data, filename=m.filename, programs=("headless",))
            for m in name_variants(data, ".zvi")]
    # Turned about x: only a deck whose loads and options name no direction in
    # space (no curved binder, no prescribed displacements, no unfolding onto a tube).
    values = [int(t[2]) if t[2].lstrip("-").isdigit() else None for _, t in control_values(lines, kind)]
    if flat and len(values) > 9 and values[4] == 0 and values[5] == 0 and values[9] == 0:
        for degrees in (120, 150, 180):
            out.append(Mutant(f"turned-x{degrees}", True, joined(turned(lines, kind, degrees))))
    if part is not None and not flat:
        cut = slit_copy(lines, kind, part, joined)
        if cut is not None:
            out.append(Mutant("slit", False, cut, option=True))
    for slot, value, same in SWITCHES:
        changed = switched(lines, kind, slot, value)
        if changed is not None:
            out.append(Mutant(f"option-{slot}", same, joined(changed), option=not same))
    out += moved_copy(data)
    out += line_end_variants(data)
    return out
