"""NASTRAN bulk data (meshes the document opens): their records and the damage
and variants of their own.

A record is a card with its continuation lines, or a comment line; its kind is
the card's name ("GRID", "CTRIA3", "CQUAD4", "ENDDATA", ...; "GRID*" for a
card in large fields) or "comment". The fields are read as the format writes
them: free (separated by commas), small (eight columns) or large (sixteen,
the name ending in "*"). Beside the record damage: a node's coordinate nudged;
a node's coordinate and an element's first node made NaN, infinite, longer
than its field or of the other sign; one element's nodes in the other order.
Variants that mean the same: other line ends, a comment line in front of the
first card of each kind and at the end, the file name in upper and mixed case,
the part scaled by 1e-3 and 1e3, the project folder moved, and on a flat or
developable mesh every element's nodes in the other order and the part turned
about x by 120, 150 and 180 degrees. The bulk data names no unit: no copy in
inch.
"""

import math

from records import (BAD_VALUES, Mutant, Record, damage_records, fit_number, line_end_variants, moved_copy,
                     name_variants, negated, overlong, text_lines)
import deck

ELEMENT_NODES = {"CTRIA3": 3, "CQUAD4": 4}


def is_continuation(line):
    return line[:1] in ("*", "+") or (line[:1] == "," and not line.startswith(",,"))


def card_name(line):
    if line.startswith("$"):
        return "comment"
    return (line.split(",")[0] if "," in line[:9] else line[:8]).strip().upper() or "blank"


def cards(lines):
    """[(first line, last line + 1, kind)] of the cards and comments."""
    out, i = [], 0
    while i < len(lines):
        j = i + 1
        if not lines[i].startswith("$"):
            while j < len(lines) and is_continuation(lines[j]):
                j += 1
        out.append((i, j, card_name(lines[i])))
        i = j
    return out


def fields(lines, a, b):
    """(line, start, end, text, index) of every field of a card after its name;
    index is the field's place among a free-field line's commas (None in fixed
    fields), where an edit is made, the fields after it moving on."""
    out = []
    for i in range(a, b):
        line = lines[i]
        if "," in line[:9] or (i > a and "," in line):
            pos = 0
            for k, text in enumerate(line.split(",")):
                if k > 0:
                    out.append((i, pos, pos + len(text), text, k))
                pos += len(text) + 1
        else:
            width = 16 if card_name(lines[a]).endswith("*") else 8
            for start in range(8, min(len(line), 8 + 4 * width if width == 16 else 72), width):
                out.append((i, start, min(len(line), start + width), line[start:start + width], None))
    return out


def number(text):
    """A field's real, NASTRAN's short exponent ("1.5-3") read."""
    t = text.strip().upper().replace("D", "E")
    for k in range(len(t) - 1, 0, -1):
        if t[k] in "+-" and t[k - 1] not in "E":
            t = t[:k] + "E" + t[k:]
            break
    return float(t)


def put(lines, field, text):
    """The field's text replaced: a fixed field's right-justified in its columns."""
    i, a, b, old, k = field
    if k is not None:
        parts = lines[i].split(",")
        parts[k] = text
        lines[i] = ",".join(parts)
    else:
        lines[i] = lines[i][:a] + text.rjust(b - a) + lines[i][b:]


def grids(lines, spans):
    """{node id: (x, y, z fields)} of the GRID cards."""
    out = {}
    for a, b, kind in spans:
        if kind.rstrip("*") == "GRID":
            f = fields(lines, a, b)
            if len(f) >= 5:
                out[int(f[0][3])] = f[2:5]
    return out


def elements(lines, spans):
    """[(card's first line, node fields)] of the element cards."""
    out = []
    for a, b, kind in spans:
        n = ELEMENT_NODES.get(kind.rstrip("*"))
        if n:
            f = fields(lines, a, b)
            out.append((a, f[2:2 + n]))
    return out


def write_number(lines, field, value):
    i, a, b, old, k = field
    if k is not None:
        text = repr(value)
    else:
        text = fit_number(value, b - a, old)
        if text is None:
            return False
    put(lines, field, text)
    return True


def mesh_of(lines, spans):
    """(nodes, elements) as the deck module measures a mesh, or None."""
    try:
        g = grids(lines, spans)
        ids = sorted(g)
        index = {n: k for k, n in enumerate(ids)}
        nodes = [[number(f[3]) for f in g[n]] for n in ids]
        elems = [(a, [index[int(f[3])] for f in nodes_of]) for a, nodes_of in elements(lines, spans)]
    except (ValueError, KeyError, IndexError):
        return None
    return (nodes, elems) if nodes and elems else None


def with_nodes_reversed(lines, fields_of):
    """The element's nodes in the other order, the first kept."""
    texts = [f[3].strip() for f in fields_of]
    turned = [texts[0]] + texts[1:][::-1]
    for f, t in zip(fields_of, turned):
        put(lines, f, t)


def mutants(data):
    lines, joined = text_lines(data)
    spans = cards(lines)
    offsets = [0]
    for l in data.splitlines(keepends=True):
        offsets.append(offsets[-1] + len(l))
    records = [Record(k, offsets[a], offsets[b]) for a, b, k in spans]
    out = damage_records(data, records)
    g = grids(lines, spans)
    els = elements(lines, spans)
    if g:
        x = g[min(g)][0]
        changed = list(lines)
        value = number(x[3])
        if write_number(changed, x, value * (1 + 1e-6) if value else 1e-6) and changed != lines:
            out.append(Mutant("nudge-GRID", False, joined(changed)))
    for name, field in (("GRID", g[min(g)][0] if g else None), ("element", els[0][1][0] if els else None)):
        if field is None:
            continue
        free = field[4] is not None
        for bad_name, bad in BAD_VALUES + (("long", overlong(field[3], 300 if free else field[2] - field[1] + 8)),):
            changed = list(lines)
            i, a, b = field[:3]
            if free or bad_name != "long":
                put(changed, field, bad)
            else:  # longer than its columns: the fields after it pushed on
                changed[i] = lines[i][:a] + bad + lines[i][b:]
            out.append(Mutant(f"{bad_name}-{name}", False, joined(changed)))
        flipped = negated(field[3])
        if flipped is not None and (free or len(flipped) <= field[2] - field[1]):
            changed = list(lines)
            put(changed, field, flipped)
            out.append(Mutant(f"sign-{name}", False, joined(changed)))
    part = mesh_of(lines, spans)
    flat = part is not None and deck.developable(*part)
    if els:
        changed = list(lines)
        with_nodes_reversed(changed, els[0][1])
        out.append(Mutant("reverse1-element", False, joined(changed)))
        every = list(lines)
        for _, f in els:
            with_nodes_reversed(every, f)
        out.append(Mutant("reverse-elements", flat, joined(every)))
    # Variants that lose nothing.
    made = set()
    where = {}
    for a, b, k in spans:
        if k != "comment":
            where.setdefault(k, a)
    where["end"] = len(lines)
    for k, i in where.items():
        copy = joined(lines[:i] + ["$ written by another system"] + lines[i:])
        if copy not in made:
            made.add(copy)
            out.append(Mutant(f"comment-{k.rstrip('*')}", True, copy))
    out += name_variants(data, ".bdf")
    if g:
        for scale in (1e-3, 1e3):
            changed = list(lines)
            if all(write_number(changed, f, number(f[3]) * scale) for xyz in g.values() for f in xyz):
                out.append(Mutant(f"scale-{scale:g}", True, joined(changed), scale=scale))
        if flat:
            for degrees in (120, 150, 180):
                c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
                changed = list(lines)
                ok = True
                for xyz in g.values():
                    x, y, z = (number(f[3]) for f in xyz)
                    ok = ok and write_number(changed, xyz[1], y * c - z * s) and write_number(changed, xyz[2], y * s + z * c)
                if ok:
                    out.append(Mutant(f"turned-x{degrees}", True, joined(changed)))
    out += moved_copy(data)
    out += line_end_variants(data)
    return out
