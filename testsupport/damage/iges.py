"""IGES files: their records and the damage and variants of their own.

A record is a line of the start, global and terminate sections, an entity's
directory entry (its two lines) or an entity's parameter data (its lines); the
kinds are "S", "G", "T", "D<type>" and "P<type>". Beside the record damage:
an entity made the null entity (type 0, the standard's way to delete one, the
file otherwise sound), the largest number of an entity nudged, the knots of a
B-spline curve or surface exchanged with its first control-point coordinates
(all of them, or the first half), the first real of the first entity of each
type made NaN, infinite or 300 characters long, its first integer (a count) or
its first real of the other sign, its directory entry's pointer written longer
than its columns, the first trimming curve's loop opened by 0.1, 1 and 5 % of
its length (its last curve drawn back, in (u,v) and in space) and a hole's by 5 %, the global section's model space scale made NaN or overlong
and its unit flag negative; and variants that mean the same: another start
section, other names in the global section, the delimiters left to their
defaults, the long date form, sequence numbers with leading zeros or blanks,
exponents written with D, the parameter data laid out anew, the file name in
upper and mixed case, the project folder moved, and the part in inches, metres
and micrometres (the unit flag and name changed, the numbers kept: the part
scaled by 25.4, 1e3 and 1e-3; a file in inches is given millimetres). IGES
has no comment in its data sections: the start section is the file's comment.
"""

import re

from records import (BAD_VALUES, Mutant, Record, damage_records, line_end_variants, moved_copy, name_variants, negated,
                     nudged, overlong)

WIDTH = 80


class Layout:
    """The lines of an IGES file and how they are laid out."""

    def __init__(self, data):
        self.eol = b"\r\n" if b"\r\n" in data[:4096] else b"\n"
        lines = data.splitlines()
        # Records of 80 columns without line breaks.
        self.unbroken = len(lines) == 1 and len(lines[0]) > WIDTH and len(lines[0]) % WIDTH == 0
        if self.unbroken:
            lines = [lines[0][i:i + WIDTH] for i in range(0, len(lines[0]), WIDTH)]
        self.lines = [l.decode("latin-1") for l in lines]
        self.final_eol = data.endswith(b"\n")

    def spans(self, data):
        """Byte spans of the lines in data."""
        if self.unbroken:
            return [(i * WIDTH, (i + 1) * WIDTH) for i in range(len(self.lines))]
        spans, pos = [], 0
        for line in data.splitlines(keepends=True):
            spans.append((pos, pos + len(line)))
            pos += len(line)
        return spans

    def join(self, lines):
        text = [l.encode("latin-1") for l in lines]
        if self.unbroken:
            return b"".join(text)
        out = self.eol.join(text)
        return out + self.eol if self.final_eol else out


def section(line):
    return line[72] if len(line) > 72 else ""


def split_params(text, pd=",", rd=";"):
    """The parameters of a global or parameter-data text up to its record delimiter;
    Hollerith strings kept whole. None where the text does not end its record."""
    out, i, n = [], 0, len(text)
    while i < n:
        m = re.match(r"\s*(\d+)H", text[i:])
        if m:
            end = i + m.end() + int(m.group(1))
            if end > n:
                return None
            token, i = text[i:end], end
            while i < n and text[i] == " ":
                i += 1
        else:
            j = i
            while j < n and text[j] not in (pd, rd):
                j += 1
            token, i = text[i:j], j
        out.append(token)
        if i >= n:
            return None
        if text[i] == rd:
            return out
        i += 1
    return None


class Iges:
    """An IGES file parsed far enough to write it again with entities changed."""

    def __init__(self, data):
        self.layout = Layout(data)
        lines = self.layout.lines
        self.sections = [section(l) for l in lines]
        if any(s not in "SGDPT" or s == "" for s in self.sections):
            raise ValueError("not every line has a section letter")
        pick = lambda s: [l for l, t in zip(lines, self.sections) if t == s]
        self.start = [l[:72] for l in pick("S")]
        g = "".join(l[:72] for l in pick("G"))
        self.pd, self.rd = ",", ";"
        m = re.match(r"\s*1H(.)", g)
        if m:
            self.pd = m.group(1)
            m2 = re.match(r"\s*1H.\s*" + re.escape(self.pd) + r"\s*1H(.)", g)
            if m2:
                self.rd = m2.group(1)
        self.glob = g
        self.glines = [l[:72] for l in pick("G")]
        d = pick("D")
        if len(d) % 2:
            raise ValueError("odd number of directory lines")
        self.entries = [[d[i][:72], d[i + 1][:72]] for i in range(0, len(d), 2)]
        self.zeros = len(lines[0]) >= 80 and lines[0][73] == "0"
        # Parameter lines by their directory pointer, in file order.
        self.params = {}
        for l in pick("P"):
            try:
                de = int(l[64:72])
            except ValueError:
                raise ValueError("parameter line without a directory pointer")
            self.params.setdefault(de, []).append(l[:64])
        for k in range(len(self.entries)):
            if 2 * k + 1 not in self.params:
                raise ValueError("an entity without parameter data")

    def type_of(self, k):
        return int(self.entries[k][0][0:8])

    def data(self, k):
        return "".join(self.params[2 * k + 1])

    def tokens(self, k):
        return split_params(self.data(k), self.pd, self.rd)

    def seq(self, letter, n, zeros=None):
        zeros = self.zeros if zeros is None else zeros
        return letter + (f"{n:07d}" if zeros else f"{n:7d}")

    def lay_params(self, tokens, width=64):
        """Parameter data laid out in lines of width columns, broken after delimiters."""
        lines, cur = [], ""
        for i, t in enumerate(tokens):
            piece = t + (self.rd if i == len(tokens) - 1 else self.pd)
            while len(piece) > width:  # a string longer than a line
                if cur:
                    lines.append(cur)
                    cur = ""
                lines.append(piece[:width])
                piece = piece[width:]
            if len(cur) + len(piece) > width:
                lines.append(cur)
                cur = ""
            cur += piece
        if cur:
            lines.append(cur)
        return lines

    def write(self, start=None, glob=None, entries=None, params=None, zeros=None):
        """The file again; params maps an entity's index to its new parameter lines."""
        start = self.start if start is None else start
        glob = self.glob if glob is None else glob
        entries = self.entries if entries is None else entries
        params = params or {}
        out = [s.ljust(72)[:72] + self.seq("S", i + 1, zeros) for i, s in enumerate(start)]
        gl = self.glines if glob == self.glob else self.lay_params(split_params(glob, self.pd, self.rd), 72)
        out += [g.ljust(72) + self.seq("G", i + 1, zeros) for i, g in enumerate(gl)]
        plines, pointer = [], 1
        dlines = []
        for k, (a, b) in enumerate(entries):
            mine = params.get(k, self.params[2 * k + 1])
            a = a[:8] + f"{pointer:8d}" + a[16:]
            b = b[:24] + f"{len(mine):8d}" + b[32:]
            dlines += [a.ljust(72) + self.seq("D", 2 * k + 1, zeros), b.ljust(72) + self.seq("D", 2 * k + 2, zeros)]
            for text in mine:
                plines.append(text.ljust(64)[:64] + f"{2 * k + 1:8d}" + self.seq("P", pointer, zeros))
                pointer += 1
        out += dlines + plines
        t = self.seq("S", len(start), zeros) + self.seq("G", len(gl), zeros) + \
            self.seq("D", len(dlines), zeros) + self.seq("P", len(plines), zeros)
        out.append(t.ljust(72) + self.seq("T", 1, zeros))
        return self.layout.join(out)


def records(data):
    """The records of the file and their kinds; one record a line where the
    sections cannot be told."""
    layout = Layout(data)
    spans = layout.spans(data)
    sections = [section(l) for l in layout.lines]
    types = {}
    out, i = [], 0
    while i < len(spans):
        s = sections[i]
        if s == "D" and i + 1 < len(spans) and sections[i + 1] == "D":
            kind = "D" + layout.lines[i][0:8].strip()
            types[i + 1 - sections.index("D")] = kind[1:]
            out.append(Record(kind, spans[i][0], spans[i + 1][1]))
            i += 2
        elif s == "P":
            pointer = layout.lines[i][64:72]
            j = i
            while j + 1 < len(spans) and sections[j + 1] == "P" and layout.lines[j + 1][64:72] == pointer:
                j += 1
            try:
                kind = "P" + types.get(int(pointer), layout.lines[i].split(",")[0].strip())
            except ValueError:
                kind = "P?"
            out.append(Record(kind, spans[i][0], spans[j][1]))
            i = j + 1
        else:
            out.append(Record(s if s in "SGT" and s else "line", spans[i][0], spans[i][1]))
            i += 1
    return out


def stars(text):
    """The data columns overwritten, the section letter and sequence number kept."""
    lines = text.splitlines(keepends=True) if b"\n" in text else \
        [text[i:i + WIDTH] for i in range(0, len(text), WIDTH)]
    out = []
    for line in lines:
        body = line.rstrip(b"\r\n")
        out.append(b"*" * min(72, len(body)) + line[min(72, len(body)):])
    return b"".join(out)


# The first entity of these types holds knots ahead of its control points: the
# index of its first knot, the count of its knots and the index of its first
# coordinate, from its parameters.
def _knot_block(kind, p):
    if kind == 126:
        k, m = int(p[1]), int(p[2])
        knots = k + m + 2
        return 7, knots, 7 + knots + k + 1
    k1, k2, m1, m2 = (int(x) for x in p[1:5])
    knots = (k1 + m1 + 2) + (k2 + m2 + 2)
    return 10, knots, 10 + knots + (k1 + 1) * (k2 + 1)


def _is_real(token):
    t = token.strip()
    return bool(re.fullmatch(r"[-+]?(\d+\.\d*|\.\d+|\d+)([EeDd][-+]?\d+)?", t)) and not re.fullmatch(r"[-+]?\d+", t)


def first_of_each_type(g):
    """(type, index, parameters) of the first entity of each type but the null
    entity, whose parameters can be read."""
    first = {}
    for k in range(len(g.entries)):
        kind = _safe_type(g, k)
        if kind is not None:
            first.setdefault(kind, k)
    for kind, k in first.items():
        tokens = g.tokens(k)
        if tokens is not None and kind != 0:
            yield kind, k, tokens


def entity_mutants(g):
    mutants = []
    for kind, k, tokens in first_of_each_type(g):
        # The null entity in place of the first of its type.
        a, b = g.entries[k]
        entries = list(g.entries)
        entries[k] = ["       0" + a[8:], "       0" + b[8:32] + "       0" + b[40:]]
        mutants.append(Mutant(f"null-{kind}", False, g.write(entries=entries, params={k: ["0" + g.rd]})))
        # Its largest real number nudged.
        reals = [i for i, t in enumerate(tokens) if i > 0 and _is_real(t)]
        if reals:
            i = max(reals, key=lambda i: abs(float(tokens[i].strip().replace("D", "E").replace("d", "e"))))
            moved = list(tokens)
            moved[i] = nudged(tokens[i].strip().encode()).decode()
            mutants.append(Mutant(f"nudge-{kind}", False, g.write(params={k: g.lay_params(moved)})))
        if kind in (126, 128):
            try:
                at, count, points = _knot_block(kind, tokens)
            except (ValueError, IndexError):
                continue
            if points + count > len(tokens):
                continue
            # All its knots, and the first half of them.
            for name, n in ((f"knots-{kind}", count), (f"knots-half-{kind}", count // 2)):
                if n > 0:
                    swapped = list(tokens)
                    swapped[at:at + n], swapped[points:points + n] = tokens[points:points + n], tokens[at:at + n]
                    mutants.append(Mutant(name, False, g.write(params={k: g.lay_params(swapped)})))
    return mutants


def _is_integer(token):
    return bool(re.fullmatch(r"\s*[-+]?\d+\s*", token))


def field_damage(g):
    """The first entity of each type: its first real made NaN, infinite and 300
    characters long, its first count (or else its first real) of the other sign;
    its directory entry's pointer written in nine columns where it has eight."""
    out = []
    for kind, k, tokens in first_of_each_type(g):
        reals = [i for i, t in enumerate(tokens) if i > 0 and _is_real(t)]
        if reals:
            i = reals[0]
            for name, bad in BAD_VALUES + (("long", overlong(tokens[i])),):
                changed = list(tokens)
                changed[i] = bad
                out.append(Mutant(f"{name}-{kind}", False, g.write(params={k: g.lay_params(changed)})))
        counts = [i for i, t in enumerate(tokens) if i > 0 and _is_integer(t) and int(t) > 0]
        for i in counts[:1] or reals[:1]:
            flipped = negated(tokens[i])
            if flipped is not None:
                changed = list(tokens)
                changed[i] = flipped
                out.append(Mutant(f"sign-{kind}", False, g.write(params={k: g.lay_params(changed)})))
    # A directory entry's field longer than its columns: the first entry's pointer.
    lines = g.layout.lines
    d = next((i for i, l in enumerate(lines) if section(l) == "D"), None)
    if d is not None and lines[d][8:16].strip().isdigit():
        changed = list(lines)
        changed[d] = lines[d][:8] + lines[d][8:16].strip().rjust(9, "0") + lines[d][16:]
        out.append(Mutant("long-D", False, g.layout.join(changed)))
    params = split_params(g.glob, g.pd, g.rd)
    if params and len(params) >= 15:
        for name, index, bad in (("nan-G", 12, "NaN"), ("long-G", 12, overlong("1.0")),
                                 ("sign-G", 13, negated(params[13]) if _is_integer(params[13]) else None)):
            if bad is not None:
                changed = list(params)
                changed[index] = bad
                out.append(Mutant(name, False, g.write(glob=g.pd.join(changed) + g.rd)))
    return out


def _real(token):
    return float(token.strip().replace("D", "E").replace("d", "e"))


def _curve_length(g, k):
    """The length of a line (110) or a B-spline curve's control polygon (126); None
    for another entity."""
    t = g.tokens(k)
    kind = g.type_of(k)
    if t is None:
        return None
    try:
        if kind == 110:
            a, b = [_real(x) for x in t[1:4]], [_real(x) for x in t[4:7]]
            return sum((p - q) ** 2 for p, q in zip(a, b)) ** 0.5
        if kind == 126:
            n, m = int(t[1]), int(t[2])
            at = 7 + (n + m + 2) + (n + 1)
            points = [[_real(x) for x in t[at + 3 * j:at + 3 * j + 3]] for j in range(n + 1)]
            return sum(sum((p - q) ** 2 for p, q in zip(a, b)) ** 0.5 for a, b in zip(points, points[1:]))
    except (ValueError, IndexError):
        return None
    return None


def _shortened(g, k, gap):
    """The curve's parameter lines with its end drawn back by gap: a line's end point
    along it, a B-spline's last control point of a straight segment, else its end
    parameter by the gap's share of its control polygon; None where it cannot be."""
    t = [x.strip() for x in g.tokens(k)]
    length = _curve_length(g, k)
    if not length or gap >= length:
        return None
    kind = g.type_of(k)
    if kind == 110:
        a, b = [_real(x) for x in t[1:4]], [_real(x) for x in t[4:7]]
        t[4:7] = [repr(q + (p - q) * (1 - gap / length)) for p, q in zip(b, a)]
        return g.lay_params(t)
    n, m = int(t[1]), int(t[2])
    at = 7 + (n + m + 2) + (n + 1)
    if n == 1 and m == 1:
        a = [_real(x) for x in t[at:at + 3]]
        b = [_real(x) for x in t[at + 3:at + 6]]
        t[at + 3:at + 6] = [repr(q + (p - q) * (1 - gap / length)) for p, q in zip(b, a)]
        return g.lay_params(t)
    v = at + 3 * (n + 1)
    v0, v1 = _real(t[v]), _real(t[v + 1])
    t[v + 1] = repr(v1 - (v1 - v0) * gap / length)
    return g.lay_params(t)


def opened_loops(g):
    """The first trimming curve (142) opened by 0.1, 1 and 5 % of its length, its
    (u,v) curve and its model-space curve alike (the last curve of a composite
    drawn back), and a hole's (the second 142) by 5 %."""
    out = []
    found = [k for k in range(len(g.entries)) if _safe_type(g, k) == 142]
    for which, fractions in ((0, (0.001, 0.01, 0.05)), (1, (0.05,))):
        if len(found) <= which:
            break
        t = g.tokens(found[which])
        if t is None or len(t) < 5:
            continue
        for fraction in fractions:
            params = {}
            for pointer in (t[3], t[4]):
                try:
                    k = (int(pointer) - 1) // 2
                except ValueError:
                    params = None
                    break
                if k < 0 or k >= len(g.entries):
                    continue
                members = [k]
                if _safe_type(g, k) == 102:
                    c = g.tokens(k)
                    try:
                        members = [(int(x) - 1) // 2 for x in c[2:2 + int(c[1])]]
                    except (ValueError, TypeError, IndexError):
                        params = None
                        break
                lengths = [_curve_length(g, j) if 0 <= j < len(g.entries) else None for j in members]
                if any(x is None for x in lengths):
                    params = None
                    break
                changed = _shortened(g, members[-1], fraction * sum(lengths))
                if changed is None:
                    params = None
                    break
                params[members[-1]] = changed
            if params:
                name = f"open{fraction * 100:g}" + ("-142" if which == 0 else "-hole")
                out.append(Mutant(name, False, g.write(params=params)))
    return out


def _safe_type(g, k):
    try:
        return g.type_of(k)
    except ValueError:
        return None


# Millimetres in each IGES unit (by its flag), and the name written with it.
UNITS = {1: (25.4, "INCH"), 2: (1.0, "MM"), 6: (1000.0, "M"), 9: (0.001, "UM")}


def unit_variants(g):
    """The part in another unit: the flag and name changed, the numbers kept."""
    params = split_params(g.glob, g.pd, g.rd)
    if not params or len(params) < 15 or not _is_integer(params[13]) or int(params[13]) not in (1, 2):
        return []
    own = int(params[13])
    out = []
    for flag, name in ((1, "unit-inch"), (2, "unit-mm"), (6, "unit-m"), (9, "unit-um")):
        if flag == own or (own == 1 and flag != 2):
            continue
        changed = list(params)
        changed[13] = str(flag)
        changed[14] = f"{len(UNITS[flag][1])}H{UNITS[flag][1]}"
        out.append(Mutant(name, True, g.write(glob=g.pd.join(changed) + g.rd),
                          unit_scale=UNITS[flag][0] / UNITS[own][0]))
    return out


def variants(g):
    """Copies that mean what the file means."""
    out = [Mutant("start-text", True, g.write(start=["Written again by another system,", "its start section",
                                                      "three lines long."]))]
    params = split_params(g.glob, g.pd, g.rd)
    if params and len(params) >= 12:
        names = list(params)
        for i, text in ((2, "other part"), (3, "other/file name.igs"), (4, "another system"),
                        (5, "version 2"), (11, "received part")):
            names[i] = f"{len(text)}H{text}"
        if len(names) > 21:
            names[20], names[21] = "6HAuthor", "12HOrganisation"
        out.append(Mutant("global-names", True, g.write(glob=g.pd.join(names) + g.rd)))
        if params[0].strip() == "1H," and params[1].strip() == "1H;":
            out.append(Mutant("global-defaults", True, g.write(glob=",".join(["", ""] + params[2:]) + ";")))
        dated = [f"15H20{p.strip()[3:]}" if re.fullmatch(r"13H\d{6}\.\d{6}", p.strip()) else p for p in params]
        if dated != params:
            out.append(Mutant("date-long", True, g.write(glob=g.pd.join(dated) + g.rd)))
    out.append(Mutant("seq-zeros" if not g.zeros else "seq-blanks", True, g.write(zeros=not g.zeros)))
    # Exponents written with D, the letter of double precision, in place.
    lines = g.layout.lines
    swapped = [l[:64].replace("E+", "D+").replace("E-", "D-") + l[64:] if section(l) == "P" else l for l in lines]
    if swapped != lines and not any(re.search(r"\d+H", l[:64]) for l in lines if section(l) == "P"):
        out.append(Mutant("reals-double", True, g.layout.join(swapped)))
    # Every entity's parameters laid out anew, up to the line's end.
    relaid = {}
    for k in range(len(g.entries)):
        t = g.tokens(k)
        if t is None:
            relaid = None
            break
        relaid[k] = g.lay_params([x.lstrip() if re.match(r"\s*\d+H", x) else x.strip() for x in t])
    if relaid:
        out.append(Mutant("p-relaid", True, g.write(params=relaid)))
    return out


def mutants(data):
    out = damage_records(data, records(data), stars)
    try:
        g = Iges(data)
    except (ValueError, IndexError):
        g = None
    if g is not None:
        out += entity_mutants(g)
        out += field_damage(g)
        out += opened_loops(g)
        out += variants(g)
        out += unit_variants(g)
    out += name_variants(data, ".igs")
    out += moved_copy(data)
    if not Layout(data).unbroken:
        out += line_end_variants(data)
    return out
