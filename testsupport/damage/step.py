"""STEP files: their records and the damage and variants of their own.

A record is a statement up to its semicolon: the sections' words ("section"),
the header's statements ("header") and each data instance, whose kind is its
entity's name (a complex instance: "complex"). Beside the record damage: the
largest number of a point nudged, and variants that mean the same: two
neighbouring instances in the other order, the instances numbered anew, other
header text, a comment, the instances written one a line.
"""

import re

from records import RECORD_DAMAGE, Mutant, Record, damage_records, line_end_variants, nudged, numbers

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
    out += line_end_variants(data)
    return out


def _renumber(body):
    """Every instance name in a statement moved on by 100000, strings left alone."""
    parts = re.split(rb"('(?:[^']|'')*')", body)
    return b"".join(p if p.startswith(b"'") else re.sub(rb"#(\d+)", lambda m: b"#%d" % (int(m.group(1)) + 100000), p)
                    for p in parts)
