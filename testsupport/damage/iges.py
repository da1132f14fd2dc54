"""IGES files: their records and the damage and variants of their own.

A record is a line of the start, global and terminate sections, an entity's
directory entry (its two lines) or an entity's parameter data (its lines); the
kinds are "S", "G", "T", "D<type>" and "P<type>". Beside the record damage:
an entity made the null entity (type 0, the standard's way to delete one, the
file otherwise sound), the largest number of an entity nudged, the knots of a
B-spline curve or surface exchanged with its first control-point coordinates,
and variants that mean the same: another start section, other names in the
global section, the delimiters left to their defaults, the long date form,
sequence numbers with leading zeros or blanks, exponents written with D, the
parameter data laid out anew.
"""

import re

from records import Mutant, Record, damage_records, line_end_variants, nudged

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


def entity_mutants(g):
    mutants = []
    first = {}
    for k in range(len(g.entries)):
        try:
            first.setdefault(g.type_of(k), k)
        except ValueError:
            continue
    for kind, k in first.items():
        tokens = g.tokens(k)
        if tokens is None or kind == 0:
            continue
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
            if points + count <= len(tokens):
                swapped = list(tokens)
                swapped[at:at + count], swapped[points:points + count] = tokens[points:points + count], tokens[at:at + count]
                mutants.append(Mutant(f"knots-{kind}", False, g.write(params={k: g.lay_params(swapped)})))
    return mutants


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
        out += variants(g)
    if not Layout(data).unbroken:
        out += line_end_variants(data)
    return out
