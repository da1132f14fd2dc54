"""LIN geometry files: their records and the damage and variants of their own.

A record is a line; its kind follows the reader's order of records: "header",
"PART", "LINE" and "point" of a model line, "SURF", "surf-counts",
"bspline-header", "u-knots", "v-knots", "weights", "ctrl-point", "range", and
"bLINE" and "bpoint" of a surface's 3-D boundary lines, "uvLINE" and "uvpoint"
of their (u,v) curves. Beside the record damage: a control point's coordinate
nudged, the u knots exchanged with the rows of the first control points (all
of them, or the first row only), two knots of a row exchanged; each kind's
first number made NaN, infinite, longer than its field or of the other sign;
a surface's first boundary loop opened by 0.1, 1 and 5 % of its own length
(its (u,v) curve with it); one point of a (u,v) curve moved by 1 to 5 % of the
surface's range, of several surfaces' curves at once and of two loops of one
surface, a surface's control points all moved. Variants that mean the same: a byte-order mark, a
comment record (a line of text, or one beginning "$$") in front of each kind
of record the reader looks for (PART, SURF, the second SURF, LINE, a
boundary line and its (u,v) curve) and at the end, a misspelt header,
trailing blanks cut, the file name in upper and mixed case, the part scaled
by 1e-3 and 1e3 (3-D points and control points; knots, ranges and (u,v)
curves stay), a 3-D boundary line cut to its corners where its (u,v) curve
is kept (the mesh is made from that), a 3-D boundary line moved 0.03 along
its plane or across it (within an exporter's tolerance), and 0.05 along it
on the part scaled to 8 mm across, the first meshed
part renamed in its PART records to a name within one edit of the blank
outline's BLANKPAR (a letter changed, one left out, in lower case: a part of
its own, meshed as before), the project folder moved. A LIN file names no
unit: no copy in inch.
"""

import math
import re

from records import (BAD_VALUES, Mutant, damage_records, fit_number, line_end_variants, line_records, moved_copy,
                     name_variants, negated, overlong, text_lines)


def kinds(lines):
    """The kind of each line, read as the LIN reader reads the records."""
    out = ["other"] * len(lines)
    width = 10
    i, n = 0, len(lines)
    boundary_left = 0  # boundary LINE records still owed by the surface read last
    uv_left = 0        # of those, the (u,v) curves (the last ones)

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
            out[i], boundary_left, uv_left = "PART", 0, 0
            i += 1
        elif word == "LINE":
            uv = 0 < boundary_left <= uv_left
            out[i] = ("uvLINE" if uv else "bLINE") if boundary_left > 0 else "LINE"
            point = ("uvpoint" if uv else "bpoint") if boundary_left > 0 else "point"
            boundary_left -= 1
            i += 1
            while i < n and lines[i].strip() and lines[i].strip()[:4].upper() not in ("LINE", "SURF", "PART"):
                out[i] = point
                i += 1
        elif word == "SURF":
            out[i] = "SURF"
            try:
                out[i + 1] = "surf-counts"
                kind, curves, count, _ = ints(lines[i + 1], ((0, 5), (5, 10), (10, 15), (15, 21)))
                i += 2
                boundary_left = count
                uv_left = count // 2 if curves > 0 else 0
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
    out += field_damage(lines, kind, width, joined)
    out += knot_damage(lines, kind, joined)
    out += opened_loops(lines, kind, width, joined)
    out += parted_records(lines, kind, width, joined)
    out += several_parted(lines, kind, width, joined)
    # Variants that lose nothing.
    if kind and kind[0] == "header":
        out.append(Mutant("comment", True, joined(lines[:1] + ["written by a user's own tool"] + lines[1:])))
        out.append(Mutant("header-misspelt", True, joined(["VLET" + lines[0][4:]] + lines[1:])))
    out += comments(data, lines, kind, joined, [m.data for m in out if m.harmless])
    out += name_variants(data, ".lin")
    for scale in (1e-3, 1e3):
        copy = scaled(lines, kind, width, scale)
        if copy is not None:
            out.append(Mutant(f"scale-{scale:g}", True, joined(copy), scale=scale))
    coarse = coarse_boundary(lines, kind, width)
    if coarse is not None:
        out.append(Mutant("coarse-bLINE", True, joined(coarse)))
    out += renamed_parts(lines, kind, joined)
    out += moved_copy(data)
    if not data.startswith(b"\xef\xbb\xbf"):
        out.append(Mutant("bom", True, b"\xef\xbb\xbf" + data))
    if any(l != l.rstrip(" ") for l in lines):
        out.append(Mutant("trailing-blanks", True, joined([l.rstrip(" ") for l in lines])))
    out += line_end_variants(data)
    return out


# The kinds of record whose fields are numbers, and the width of their fields
# (None: the format's point field).
NUMBER_KINDS = {"surf-counts": 5, "bspline-header": 5, "u-knots": None, "v-knots": None, "weights": None,
                "ctrl-point": None, "range": None, "point": None, "bpoint": None, "uvpoint": None}
POINT_KINDS = ("ctrl-point", "point", "bpoint")  # 3-D: scaled with the part


def fields(line, width, count=3):
    """(start, end, text) of the fields of a record that hold something."""
    out = []
    for f in range(count):
        text = line[f * width:(f + 1) * width]
        if text.strip():
            out.append((f * width, min(len(line), (f + 1) * width), text))
    return out


def field_damage(lines, kind, width, joined):
    """Each kind's first record: its first number made NaN, infinite, longer than
    its field (the rest of the record pushed on), and its first number that is
    not 0 of the other sign."""
    out = []
    for k, own in NUMBER_KINDS.items():
        if k not in kind:
            continue
        i = kind.index(k)
        w = own or width
        found = fields(lines[i], w, 5 if own else 3)
        if not found:
            continue
        a, b, text = found[0]
        for name, bad in BAD_VALUES + (("long", overlong(text, w + 10)),):
            changed = list(lines)
            changed[i] = lines[i][:a] + (bad.rjust(w) if name != "long" else bad) + lines[i][b:]
            out.append(Mutant(f"{name}-{k}", False, joined(changed)))
        for a, b, text in found:
            flipped = negated(text)
            if flipped is not None and len(flipped) <= w:
                changed = list(lines)
                changed[i] = lines[i][:a] + flipped.rjust(w) + lines[i][b:]
                out.append(Mutant(f"sign-{k}", False, joined(changed)))
                break
    return out


def knot_damage(lines, kind, joined):
    """Knots exchanged in part: the first row of u knots with the first control
    point's row (the first only, where the u knots take more rows), and two
    knots of the first row exchanged (the first and the last of the row)."""
    out = []
    if "u-knots" not in kind:
        return out
    u = [i for i, k in enumerate(kind) if k == "u-knots"]
    if "ctrl-point" in kind and len(u) > 1:
        p = kind.index("ctrl-point")
        swapped = list(lines)
        swapped[u[0]], swapped[p] = lines[p], lines[u[0]]
        out.append(Mutant("knots1-ctrl-point", False, joined(swapped)))
    width = 20 if any(k == "header" and "LARGE" in l.upper() for l, k in zip(lines, kind)) else 10
    row = fields(lines[u[0]], width)
    if len(row) >= 2 and row[0][2].strip() != row[-1][2].strip():
        (a, b, first), (c, d, last) = row[0], row[-1]
        line = lines[u[0]]
        changed = list(lines)
        changed[u[0]] = line[:a] + last.rjust(b - a) + line[b:c] + first.rjust(d - c) + line[d:]
        out.append(Mutant("knots2-u-knots", False, joined(changed)))
    return out


def point_of(line, width):
    try:
        return [float(line[k * width:(k + 1) * width] or 0) for k in range(3)]
    except ValueError:
        return None


def point_line(xyz, width, like):
    """A point record in the format's fields, each number as its field held it."""
    texts = []
    for k, v in enumerate(xyz):
        text = fit_number(v, width, like[k * width:(k + 1) * width])
        if text is None:
            return None
        texts.append(text)
    return "".join(texts)


def scaled(lines, kind, width, scale):
    """The lines with every 3-D point and control point scaled, in their fields."""
    out = list(lines)
    for i, k in enumerate(kind):
        if k not in POINT_KINDS:
            continue
        xyz = point_of(lines[i], width)
        if xyz is None:
            return None
        text = point_line([v * scale for v in xyz], width, lines[i])
        if text is None:
            return None
        out[i] = text + lines[i][3 * width:]
    return out


def boundary_lines(kind):
    """Each surface's boundary lines, in order: [(LINE index, [point indices], "b" or "uv")]."""
    surfaces, current = [], None
    for i, k in enumerate(kind):
        if k == "SURF":
            current = []
            surfaces.append(current)
        elif k in ("bLINE", "uvLINE") and current is not None:
            current.append((i, [], "b" if k == "bLINE" else "uv"))
        elif k in ("bpoint", "uvpoint") and current:
            current[-1][1].append(i)
    return surfaces


def coarse_boundary(lines, kind, width):
    """The first 3-D boundary line that has a (u,v) curve beside it, cut to its
    corners (where the line turns by more than 20 degrees) and its ends."""
    for lines_of in boundary_lines(kind):
        if not any(t == "uv" for _, _, t in lines_of):
            continue
        _, points, _ = lines_of[0]
        xyz = [point_of(lines[i], width) for i in points]
        if len(xyz) < 4 or any(p is None for p in xyz):
            continue
        keep = [0]
        for j in range(1, len(xyz) - 1):
            a = [xyz[j][c] - xyz[j - 1][c] for c in range(3)]
            b = [xyz[j + 1][c] - xyz[j][c] for c in range(3)]
            na, nb = math.sqrt(sum(x * x for x in a)), math.sqrt(sum(x * x for x in b))
            if na == 0 or nb == 0:
                continue
            cos = sum(x * y for x, y in zip(a, b)) / (na * nb)
            if cos < math.cos(math.radians(20)):
                keep.append(j)
        keep.append(len(xyz) - 1)
        if len(keep) >= len(xyz):
            continue
        drop = {points[j] for j in range(len(points)) if j not in keep}
        return [l for i, l in enumerate(lines) if i not in drop]
    return None


def opened(points, fraction):
    """A closed line's points with its end cut back by that fraction of its length."""
    seg = [math.dist(points[j], points[j + 1]) for j in range(len(points) - 1)]
    cut = fraction * sum(seg)
    if cut <= 0:
        return None
    out = list(points)
    while len(out) > 2 and cut > 0:
        last = seg[len(out) - 2]
        if last > cut:
            t = (last - cut) / last
            a, b = out[-2], out[-1]
            out[-1] = [a[c] + t * (b[c] - a[c]) for c in range(3)]
            return out
        cut -= last
        out.pop()
    return None


def opened_loops(lines, kind, width, joined):
    """The first surface's first boundary loop opened by 0.1, 1 and 5 % of its
    length, with its (u,v) curve where it has one."""
    out = []
    surfaces = [s for s in boundary_lines(kind) if s]
    if not surfaces:
        return out
    lines_of = surfaces[0]
    threed = [l for l in lines_of if l[2] == "b"]
    uv = [l for l in lines_of if l[2] == "uv"]
    loops = [threed[0]] + ([uv[0]] if uv else [])
    for fraction, name in ((0.001, "open0.1"), (0.01, "open1"), (0.05, "open5")):
        changed = list(lines)
        drop = set()
        for _, points, _ in loops:
            xyz = [point_of(lines[i], width) for i in points]
            if len(xyz) < 3 or any(p is None for p in xyz) or math.dist(xyz[0], xyz[-1]) > 1e-9 * (
                    1 + max(abs(v) for p in xyz for v in p)):
                break
            cut = opened(xyz, fraction)
            if cut is None:
                break
            text = point_line(cut[-1], width, lines[points[len(cut) - 1]])
            if text is None:
                break
            changed[points[len(cut) - 1]] = text + lines[points[len(cut) - 1]][3 * width:]
            drop |= set(points[len(cut):])
        else:
            out.append(Mutant(f"{name}-bLINE", False, joined([l for i, l in enumerate(changed) if i not in drop])))
    return out


def surface_records(kind):
    """Each surface's records: [{"ctrl": [indices], "range": [indices], "lines": [(LINE
    index, [point indices], "b" or "uv")]}], in file order."""
    out = []
    for i, k in enumerate(kind):
        if k == "SURF":
            out.append({"ctrl": [], "range": [], "lines": []})
        elif not out:
            continue
        elif k in ("ctrl-point", "range"):
            out[-1]["ctrl" if k == "ctrl-point" else "range"].append(i)
        elif k in ("bLINE", "uvLINE"):
            out[-1]["lines"].append((i, [], "b" if k == "bLINE" else "uv"))
        elif k in ("bpoint", "uvpoint") and out[-1]["lines"]:
            out[-1]["lines"][-1][1].append(i)
    return out


def _unit(v):
    n = math.sqrt(sum(x * x for x in v))
    return [x / n for x in v] if n > 0 else None


def _cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def _rewritten(lines, width, changes):
    """The lines with the point records given (index -> new values) in their fields;
    None where a number fits no field."""
    out = list(lines)
    for i, xyz in changes.items():
        text = point_line(xyz, width, lines[i])
        if text is None:
            return None
        out[i] = text + lines[i][3 * width:]
    return out


def _line_moved(lines, width, points, xyz, by):
    """The lines with the 3-D line of those point records moved by `by` along its plane
    (the direction in its plane across the axis its normal least leans to); None where
    its points give no plane or a number fits no field."""
    if len(xyz) < 3 or any(p is None for p in xyz):
        return None
    middle = [sum(p[c] for p in xyz) / len(xyz) for c in range(3)]
    normal = [0.0, 0.0, 0.0]
    for a, b in zip(xyz, xyz[1:]):
        n = _cross([a[c] - middle[c] for c in range(3)], [b[c] - middle[c] for c in range(3)])
        normal = [normal[c] + n[c] for c in range(3)]
    normal = _unit(normal)
    if normal is None:
        return None
    axis = min(range(3), key=lambda c: abs(normal[c]))
    along = _unit(_cross(normal, [1.0 if c == axis else 0.0 for c in range(3)]))
    return _rewritten(lines, width, {i: [p[c] + by * along[c] for c in range(3)] for i, p in zip(points, xyz)})


def _uv_point_moved(lines, width, surface, curve, du, dv):
    """The change that moves the second point of the surface's (u,v) curve towards the
    middle of its parameter range by du and dv of the range: {index: values}, or {}."""
    ranges = [point_of(lines[i], width) for i in surface["range"]]
    point = point_of(lines[curve[1]], width) if len(curve) >= 3 else None
    if point is None or not all(r is not None for r in ranges):
        return {}
    # Towards the middle of the range: a point on its edge stays on the surface.
    toward = [(r[1] - r[0]) * (1 if point[c] < 0.5 * (r[0] + r[1]) else -1) for c, r in enumerate(ranges)]
    return {curve[1]: [point[0] + du * toward[0], point[1] + dv * toward[1], point[2]]}


def several_parted(lines, kind, width, joined):
    """Records made to part at several places at once: one point of the first (u,v) curve
    of each of the first three surfaces with (u,v) curves moved towards the middle of its
    range by 1 % of it along u, and one point of each of the first two (u,v) curves of the
    first surface with two loops (damaging: a loss to confirm, or the file's result); and
    the part scaled to 8 mm across where it is larger, its first 3-D boundary line that has
    a (u,v) curve moved 0.05 along its plane (one edge drawn twice within an exporter's
    tolerance on a small part: harmless, read as the file)."""
    out = []
    surfaces = [s for s in surface_records(kind)
                if any(l[2] == "uv" for l in s["lines"]) and len(s["range"]) == 2]
    changes = {}
    for surface in surfaces[:3]:
        curve = [l for l in surface["lines"] if l[2] == "uv"][0][1]
        changes.update(_uv_point_moved(lines, width, surface, curve, 0.01, 0.0))
    if len(surfaces) >= 2 and len(changes) >= 2:
        moved = _rewritten(lines, width, changes)
        if moved is not None:
            out.append(Mutant("uv1-several-uvpoint", False, joined(moved)))
    for surface in surfaces:
        curves = [l for l in surface["lines"] if l[2] == "uv"]
        if len(curves) < 2:
            continue
        changes = {}
        for _, curve, _ in curves[:2]:
            changes.update(_uv_point_moved(lines, width, surface, curve, 0.01, 0.0))
        moved = _rewritten(lines, width, changes) if len(changes) == 2 else None
        if moved is not None:
            out.append(Mutant("uv1-loops-uvpoint", False, joined(moved)))
        break
    if surfaces:
        xyz = [point_of(l, width) for l, k in zip(lines, kind) if k in ("point", "bpoint", "ctrl-point")]
        xyz = [p for p in xyz if p is not None]
        if xyz:
            across = math.sqrt(sum((max(p[c] for p in xyz) - min(p[c] for p in xyz)) ** 2 for c in range(3)))
            scale = min(1.0, 8.0 / across) if across > 0 else 1.0
            small = scaled(lines, kind, width, scale) if scale < 1.0 else list(lines)
            threed = [l for l in surfaces[0]["lines"] if l[2] == "b"]
            if small is not None and threed:
                points = threed[0][1]
                moved = _line_moved(small, width, points, [point_of(small[i], width) for i in points], 0.05)
                if moved is not None:
                    out.append(Mutant("small-along-bLINE", True, joined(moved), scale=scale))
    return out


def parted_records(lines, kind, width, joined):
    """The first surface with (u,v) curves, its records made to part: its first 3-D
    boundary line moved 0.03 along its plane and across it (one edge drawn twice within
    an exporter's tolerance: harmless, read as the file); one point of its first (u,v)
    curve moved towards the middle of the surface's parameter range by 1 and 5 % of it
    along u and by 3 % along both, and its control points all moved by 2 % of their
    extent in x (the mesh follows the curve on the surface: a loss to confirm, or the
    file's result)."""
    out = []
    for surface in surface_records(kind):
        threed = [l for l in surface["lines"] if l[2] == "b"]
        uv = [l for l in surface["lines"] if l[2] == "uv"]
        if not threed or not uv or len(surface["range"]) != 2:
            continue
        xyz = [point_of(lines[i], width) for i in threed[0][1]]
        if len(xyz) >= 3 and all(p is not None for p in xyz):
            middle = [sum(p[c] for p in xyz) / len(xyz) for c in range(3)]
            normal = [0.0, 0.0, 0.0]
            for a, b in zip(xyz, xyz[1:]):
                n = _cross([a[c] - middle[c] for c in range(3)], [b[c] - middle[c] for c in range(3)])
                normal = [normal[c] + n[c] for c in range(3)]
            normal = _unit(normal)
            if normal is not None:
                axis = min(range(3), key=lambda c: abs(normal[c]))
                along = _unit(_cross(normal, [1.0 if c == axis else 0.0 for c in range(3)]))
                for name, direction in (("along", along), ("across", normal)):
                    moved = _rewritten(lines, width, {i: [p[c] + 0.03 * direction[c] for c in range(3)]
                                                      for i, p in zip(threed[0][1], xyz)})
                    if moved is not None:
                        out.append(Mutant(f"{name}-bLINE", True, joined(moved)))
        curve = uv[0][1]
        ranges = [point_of(lines[i], width) for i in surface["range"]]
        point = point_of(lines[curve[1]], width) if len(curve) >= 3 else None
        if point is not None and all(r is not None for r in ranges):
            # Towards the middle of the range: a point on its edge stays on the surface.
            toward = [(r[1] - r[0]) * (1 if point[c] < 0.5 * (r[0] + r[1]) else -1) for c, r in enumerate(ranges)]
            for name, du, dv in (("uv1", 0.01, 0.0), ("uv3", 0.03, 0.03), ("uv5", 0.05, 0.0)):
                moved = _rewritten(lines, width, {curve[1]: [point[0] + du * toward[0], point[1] + dv * toward[1], point[2]]})
                if moved is not None:
                    out.append(Mutant(f"{name}-uvpoint", False, joined(moved)))
        net = [point_of(lines[i], width) for i in surface["ctrl"]]
        if net and all(p is not None for p in net):
            extent = math.sqrt(sum((max(p[c] for p in net) - min(p[c] for p in net)) ** 2 for c in range(3)))
            if extent > 0:
                moved = _rewritten(lines, width, {i: [p[0] + 0.02 * extent, p[1], p[2]]
                                                  for i, p in zip(surface["ctrl"], net)})
                if moved is not None:
                    out.append(Mutant("shift-ctrl-point", False, joined(moved)))
        break
    return out


# The blank outline's part, not meshed, and names a writer may give a part of its own
# within one edit of it: a letter changed, one left out, the name in lower case.
OUTLINE_PART = "BLANKPAR"
NAMES_NEAR_THE_OUTLINE = ("BLANKPAD", "BLANKPA", "blankpar")


def renamed_parts(lines, kind, joined):
    """The first meshed part renamed in each of its PART records (its name as the readers
    read it, columns 6-13) to each name near the outline's that the file does not use:
    a part of its own, meshed as before."""
    def name(line):
        return line[5:13].rstrip() if line.startswith("PART ") else None

    names = [name(l) for l, k in zip(lines, kind) if k == "PART"]
    meshed = [n for n in names if n and n != OUTLINE_PART]
    if not meshed:
        return []
    out = []
    for new in NAMES_NEAR_THE_OUTLINE:
        if new in names:
            continue
        # The whole name as written goes, whatever follows it stays.
        changed = [re.sub(r"^PART +\S*", "PART " + new, l) if k == "PART" and name(l) == meshed[0] else l
                   for l, k in zip(lines, kind)]
        out.append(Mutant(f"rename-{new}", True, joined(changed)))
    return out


def comments(data, lines, kind, joined, made):
    """A comment record, as a line of text and as a line beginning "$$", in front
    of the first record of each kind the reader looks for, and at the end."""
    where = {}
    for k in ("PART", "SURF", "LINE", "bLINE", "uvLINE"):
        if k in kind:
            where[k] = kind.index(k)
    surfs = [i for i, k in enumerate(kind) if k == "SURF"]
    if len(surfs) > 1:
        where["SURF2"] = surfs[1]
    where["end"] = len(lines)
    out = []
    for name, text in (("comment", "written by a user's own tool"), ("dollar", "$$ SURFACE 2 OF THE CUP WALL")):
        for k, i in where.items():
            copy = joined(lines[:i] + [text] + lines[i:])
            if copy not in made:
                made.append(copy)
                out.append(Mutant(f"{name}-{k}", True, copy))
    return out
