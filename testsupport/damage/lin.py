"""LIN geometry files: their records and the damage and variants of their own.

A record is a line; its kind follows the reader's order of records: "header",
"PART", "LINE" and "point" of a model line, "SURF", "surf-counts",
"bspline-header", "u-knots", "v-knots", "weights", "ctrl-point", "range", and
"bLINE" and "bpoint" of a surface's boundary lines. Beside the record damage:
a control point's coordinate nudged, the u knots exchanged with the rows of
the first control points, and variants that mean the same: a byte-order mark,
a comment record after the header, a misspelt header, trailing blanks cut.
"""

from records import Mutant, damage_records, line_end_variants, line_records, text_lines


def kinds(lines):
    """The kind of each line, read as the LIN reader reads the records."""
    out = ["other"] * len(lines)
    width = 10
    i, n = 0, len(lines)
    boundary_left = 0  # boundary LINE records still owed by the surface read last

    def ints(text, starts):
        return [int(text[a:b]) for a, b in starts]

    def rows(count):
        return (count + 2) // 3

    while i < n:
        text = lines[i]
        word = text.strip()[:4].upper()
        if i == 0 and text.lstrip("\ufeff").startswith(("VELT", "VLET")):
            out[i] = "header"
            if "LARGE" in text.upper():
                width = 20
            i += 1
        elif word == "PART":
            out[i], boundary_left = "PART", 0
            i += 1
        elif word == "LINE":
            out[i] = "bLINE" if boundary_left > 0 else "LINE"
            point = "bpoint" if boundary_left > 0 else "point"
            boundary_left -= 1
            i += 1
            while i < n and lines[i].strip() and lines[i].strip()[:4].upper() not in ("LINE", "SURF", "PART"):
                out[i] = point
                i += 1
        elif word == "SURF":
            out[i] = "SURF"
            try:
                out[i + 1] = "surf-counts"
                kind, _, count, _ = ints(lines[i + 1], ((0, 5), (5, 10), (10, 15), (15, 21)))
                i += 2
                boundary_left = count
                if kind == 1:
                    k1, k2, m1, m2, rational = ints(lines[i], ((0, 5), (5, 10), (10, 15), (15, 20), (20, 25)))
                    out[i] = "bspline-header"
                    i += 1
                    points = (k1 + 1) * (k2 + 1)
                    blocks = [("u-knots", rows(k1 + m1 + 2)), ("v-knots", rows(k2 + m2 + 2))]
                    if rational > 10:
                        blocks.append(("weights", rows(points)))
                    blocks += [("ctrl-point", points), ("range", 2)]
                    for name, count_rows in blocks:
                        for _ in range(count_rows):
                            if i < n:
                                out[i] = name
                            i += 1
            except (ValueError, IndexError):
                i += 1
        else:
            i += 1
    return out, width


def _nudge_field(field):
    """A fixed-width number moved by a millionth, in the same width."""
    text = field.strip()
    try:
        value = float(text)
    except ValueError:
        return None
    moved = value * (1 + 1e-6) if value != 0 else 1e-6
    width = len(field)
    for digits in range(12, 0, -1):
        s = ("%.*E" % (digits, moved)) if "E" in text.upper() else ("%.*f" % (digits, moved))
        if len(s) < width:
            return s.rjust(width)
    return None


def mutants(data):
    lines, joined = text_lines(data)
    kind, width = kinds(lines)
    out = damage_records(data, line_records(data, lambda i, _: kind[i]))

    # A control point's first coordinate nudged, in its field.
    if "ctrl-point" in kind:
        i = kind.index("ctrl-point")
        for f in range(3):
            field = lines[i][f * width:(f + 1) * width]
            moved = _nudge_field(field) if field.strip() else None
            if moved and abs(float(field)) > 0:
                nudged = list(lines)
                nudged[i] = lines[i][:f * width] + moved + lines[i][(f + 1) * width:]
                out.append(Mutant("nudge-ctrl-point", False, joined(nudged)))
                break
    # The u knots' rows exchanged with the rows of the first control points.
    if "u-knots" in kind and "ctrl-point" in kind:
        u = [i for i, k in enumerate(kind) if k == "u-knots"]
        p = kind.index("ctrl-point")
        p = list(range(p, p + len(u)))
        if all(kind[i] == "ctrl-point" for i in p if i < len(kind)) and p[-1] < len(kind):
            swapped = list(lines)
            for a, b in zip(u, p):
                swapped[a], swapped[b] = lines[b], lines[a]
            out.append(Mutant("knots-ctrl-point", False, joined(swapped)))
    # Variants that lose nothing.
    if kind and kind[0] == "header":
        out.append(Mutant("comment", True, joined(lines[:1] + ["written by a user's own tool"] + lines[1:])))
        out.append(Mutant("header-misspelt", True, joined(["VLET" + lines[0][4:]] + lines[1:])))
    if not data.startswith(b"\xef\xbb\xbf"):
        out.append(Mutant("bom", True, b"\xef\xbb\xbf" + data))
    if any(l != l.rstrip(" ") for l in lines):
        out.append(Mutant("trailing-blanks", True, joined([l.rstrip(" ") for l in lines])))
    out += line_end_variants(data)
    return out
