"""STEP files: their records and the damage and variants of their own.

A record is a statement up to its semicolon: the sections' words ("section"),
the header's statements ("header") and each data instance, whose kind is its
entity's name (a complex instance: "complex"). Beside the record damage: the
largest number of a point nudged; a point's coordinate made NaN, infinite or
300 characters long, the first integer of a B-spline (its degree) of the other
sign and overlong, a name 2000 characters long, a reference written with 300
digits; and variants that mean the same: two neighbouring instances in the
other order, the instances numbered anew, other header text, a comment in the
header, before the data, inside an instance and at the data's end, the
instances written one a line, the file name in upper and mixed case, the
project folder moved, and the part in metres, micrometres and inches (the
length unit changed, the numbers kept: the part scaled by 1e3, 1e-3 and 25.4).
"""

import re

from records import (BAD_VALUES, RECORD_DAMAGE, Mutant, Record, damage_records, line_end_variants, moved_copy,
                     name_variants, negated, nudged, numbers, overlong)

_INSTANCE = re.compile(rb"\s*#(\d+)\s*=\s*([A-Z0-9_]*)\s*\(")


def statements(data):
    """(start, end, text) of each statement; a string's semicolon is no end."""
    out, start, i, n = [], 0, 0, len(data)
    quoted = False
    comment = False
    while i < n:
        c = data[i:i + 1]
        if comment:
            if data[i:i + 2] == b"*/":
                comment = False
                i += 1
        elif quoted:
            if c == b"'":
                if data[i + 1:i + 2] == b"'":  # a quote inside the string
                    i += 1
                else:
                    quoted = False
        elif data[i:i + 2] == b"/*":
            comment = True
            i += 1
        elif c == b"'":
            quoted = True
        elif c == b";":
            end = i + 1
            while end < n and data[end:end + 1] in (b"\r", b"\n"):
                end += 1
            out.append((start, end))
            start = end
            i = end - 1
        i += 1
    if start < n:
        out.append((start, n))
    return out


def kind(text, in_data):
    m = _INSTANCE.match(text)
    if m:
        return m.group(2).decode() or "complex"
    word = text.strip().split(b"(")[0].strip().decode("latin-1", "replace")
    if word in ("ISO-10303-21", "HEADER", "ENDSEC", "DATA", "END-ISO-10303-21"):
        return "section"
    return "header" if not in_data else "other"


def mutants(data):
    spans = statements(data)
    recs, in_data = [], False
    for a, b in spans:
        text = data[a:b]
        k = kind(text, in_data)
        if text.strip().startswith(b"DATA"):
            in_data = True
        recs.append(Record(k, a, b))
    # Instances in another order mean the same: no swap among the damage.
    out = damage_records(data, recs, damages=[d for d in RECORD_DAMAGE if d[0] != "swap"])
    eol = b"\r\n" if b"\r\n" in data[:4096] else b"\n"
    # A point's largest coordinate nudged.
    points = [r for r in recs if r.kind == "CARTESIAN_POINT"]
    if points:
        r = points[0]
        body = data[r.start:r.end]
        found = [(s, e, t) for s, e, t in numbers(body) if b"." in t and s > body.find(b"(")]
        if found:
            s, e, t = max(found, key=lambda x: abs(float(x[2])))
            out.append(Mutant("nudge-CARTESIAN_POINT", False,
                              data[:r.start] + body[:s] + nudged(t) + body[e:] + data[r.end:]))
    # Variants that lose nothing.
    instances = [i for i, r in enumerate(recs) if _INSTANCE.match(data[r.start:r.end])]
    if len(instances) >= 2:
        a, b = recs[instances[0]], recs[instances[1]]
        if b.start == a.end:
            out.append(Mutant("instances-swapped", True,
                              data[:a.start] + data[b.start:b.end] + data[a.start:a.end] + data[b.end:]))
        renumbered = bytearray()
        pos = 0
        for r in recs:
            renumbered += data[pos:r.start]
            body = data[r.start:r.end]
            if r.kind not in ("section", "header"):
                body = _renumber(body)
            renumbered += body
            pos = r.end
        renumbered += data[pos:]
        out.append(Mutant("renumbered", True, bytes(renumbered)))
        first = recs[instances[0]]
        out.append(Mutant("comment", True, data[:first.start] + b"/* written by another system */" + eol +
                          data[first.start:]))
    header = [r for r in recs if r.kind == "header"]
    for r in header:
        body = data[r.start:r.end]
        if body.strip().startswith(b"FILE_NAME"):
            new = re.sub(rb"'(?:[^']|'')*'", lambda m: b"'another name'", body)
            out.append(Mutant("header-text", True, data[:r.start] + new + data[r.end:]))
            break
    # Every statement on one line of its own (a line break inside a string is no part of it).
    joined = bytearray()
    for a, b in spans:
        joined += re.sub(rb"[\r\n]+", b"", data[a:b]).strip() + eol
    if bytes(joined) != data:
        out.append(Mutant("one-a-line", True, bytes(joined)))
    out += comments(data, recs, eol)
    out += field_damage(data, recs)
    out += unit_variants(data, recs, eol)
    out += name_variants(data, ".stp")
    out += moved_copy(data)
    out += line_end_variants(data)
    return out


def comments(data, recs, eol):
    """A comment after the header's first statement, before DATA, inside the first
    instance that has parameters (after its first comma) and before the data's ENDSEC."""
    out = []
    comment = b"/* written by another system */"
    header = next((r for r in recs if r.kind == "header"), None)
    data_at = next((r for r in recs if data[r.start:r.end].strip().startswith(b"DATA")), None)
    ends = [r for r in recs if data[r.start:r.end].strip().startswith(b"ENDSEC")]
    for name, at in (("comment-header", header.end if header else None), ("comment-before-data", data_at.start if data_at else None),
                     ("comment-end", ends[-1].start if len(ends) > 1 else None)):
        if at is not None:
            out.append(Mutant(name, True, data[:at] + comment + eol + data[at:]))
    for r in recs:
        body = data[r.start:r.end]
        if _INSTANCE.match(body) and b"," in body:
            at = r.start + body.index(b",") + 1
            out.append(Mutant("comment-inside", True, data[:at] + comment + data[at:]))
            break
    return out


def _params(body):
    """(start, end, text) of the top-level parameters of a simple instance."""
    m = _INSTANCE.match(body)
    if not m:
        return []
    out, depth, start, i, quoted = [], 0, m.end(), m.end(), False
    while i < len(body):
        c = body[i:i + 1]
        if quoted:
            if c == b"'":
                if body[i + 1:i + 2] == b"'":
                    i += 1
                else:
                    quoted = False
        elif c == b"'":
            quoted = True
        elif c == b"(":
            depth += 1
        elif c in (b",", b")") and depth == 0:
            out.append((start, i, body[start:i]))
            start = i + 1
            if c == b")":
                break
        elif c == b")":
            depth -= 1
        i += 1
    return out


def field_damage(data, recs):
    out = []

    def edit(name, r, a, b, text):
        out.append(Mutant(name, False, data[:r.start + a] + text + data[r.start + b:]))

    point = next((r for r in recs if r.kind == "CARTESIAN_POINT"), None)
    if point is not None:
        body = data[point.start:point.end]
        found = [(s, e, t) for s, e, t in numbers(body) if b"." in t and s > body.find(b"(")]
        if found:
            s, e, t = found[0]
            for name, bad in BAD_VALUES + (("long", overlong(t.decode())),):
                edit(f"{name}-CARTESIAN_POINT", point, s, e, bad.encode())
    spline = next((r for r in recs if r.kind.startswith("B_SPLINE_")), None)
    if spline is not None:
        params = _params(data[spline.start:spline.end])
        if len(params) > 1 and params[1][2].strip().isdigit():
            s, e, t = params[1]
            edit(f"sign-{spline.kind}", spline, s, e, negated(t.decode()).encode() if negated(t.decode()) else t)
            edit(f"long-{spline.kind}", spline, s, e, overlong(t.decode()).encode())
    for r in recs:
        params = _params(data[r.start:r.end])
        strings = [p for p in params if p[2].strip().startswith(b"'")]
        refs = [p for p in params if re.fullmatch(rb"\s*#\d+\s*", p[2])]
        if strings and not any(m.name == "long-string" for m in out):
            s, e, _ = strings[0]
            edit("long-string", r, s, e, b"'" + b"x" * 2000 + b"'")
        if refs and not any(m.name == "long-reference" for m in out):
            s, e, t = refs[0]
            edit("long-reference", r, s, e, b"#" + t.strip()[1:].rjust(300, b"0"))
        if any(m.name == "long-string" for m in out) and any(m.name == "long-reference" for m in out):
            break
    return out


_LENGTH_UNIT = re.compile(rb"SI_UNIT\(\s*\.MILLI\.\s*,\s*\.METRE\.\s*\)")


def unit_variants(data, recs, eol):
    """The part in metres, micrometres and inches: the length unit changed where it
    is a millimetre, the numbers kept."""
    units = [r for r in recs if b"LENGTH_UNIT" in data[r.start:r.end] and _LENGTH_UNIT.search(data[r.start:r.end])]
    if len(units) != 1:
        return []
    r = units[0]
    body = data[r.start:r.end]
    m = _LENGTH_UNIT.search(body)
    out = []
    for name, prefix, scale in (("unit-m", b"$", 1e3), ("unit-um", b".MICRO.", 1e-3)):
        new = body[:m.start()] + b"SI_UNIT(" + prefix + b",.METRE.)" + body[m.end():]
        out.append(Mutant(name, True, data[:r.start] + new + data[r.end:], scale=scale))
    # Inches: the unit a conversion of the millimetre, written as a new instance.
    ids = [int(x) for x in re.findall(rb"#(\d+)\s*=", data)]
    ends = [x for x in recs if data[x.start:x.end].strip().startswith(b"ENDSEC")]
    own = _INSTANCE.match(body)
    if ids and len(ends) > 1 and own:
        n = max(ids)
        mm, dim, measure = n + 1, n + 2, n + 3
        inch = (b"#%s = ( CONVERSION_BASED_UNIT('INCH',#%d) LENGTH_UNIT() NAMED_UNIT(#%d) );" %
                (own.group(1), measure, dim)) + eol
        added = (b"#%d = ( LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.) );" % mm + eol +
                 b"#%d = DIMENSIONAL_EXPONENTS(1.,0.,0.,0.,0.,0.,0.);" % dim + eol +
                 b"#%d = LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#%d);" % (measure, mm) + eol)
        at = ends[-1].start
        copy = data[:r.start] + inch + data[r.end:at] + added + data[at:]
        out.append(Mutant("unit-inch", True, copy, scale=25.4))
    return out


def _renumber(body):
    """Every instance name in a statement moved on by 100000, strings left alone."""
    parts = re.split(rb"('(?:[^']|'')*')", body)
    return b"".join(p if p.startswith(b"'") else re.sub(rb"#(\d+)", lambda m: b"#%d" % (int(m.group(1)) + 100000), p)
                    for p in parts)
