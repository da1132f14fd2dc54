"""VDA-FS files: their records and the damage and variants of their own.

A record is a statement with its continuation lines (a header with its lines
of text, a comment line); its kind is the statement's keyword ("HEADER",
"POINT", "SURF", "CONS", "FACE", ...) or "comment". Beside the record damage:
the largest number of the first statement of each kind nudged, its first value
made NaN, infinite or 300 characters long and its first value that is not 0 of
the other sign, a surface's or curve's parameter values exchanged with its
first coefficients (all of them, or the first half), and variants that mean
the same: other header text, a comment line after the header and in front of
the first statement of each kind and at the end, numbers with an exponent, a
statement's values continued over more lines. A VDA-FS file is in
millimetres by definition: no copy in other units.
"""

import re

from records import BAD_VALUES, Mutant, Record, damage_records, line_end_variants, negated, nudged, numbers, overlong

_STATEMENT = re.compile(r"^(\S[^=]{0,7}?)\s*=\s*([A-Z]*)")


def statements(lines):
    """(first line, last line + 1, keyword) of every statement."""
    out, i = [], 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("$$"):
            out.append((i, i + 1, "comment"))
            i += 1
            continue
        m = _STATEMENT.match(line)
        keyword = m.group(2) if m and m.group(2) else "other"
        j = i + 1
        if keyword == "HEADER":
            count = re.search(r"/\s*(\d+)", line)
            j = min(len(lines), i + 1 + (int(count.group(1)) if count else 0))
        else:
            while j < len(lines) and not _STATEMENT.match(lines[j]) and not lines[j].startswith("$$"):
                j += 1
        out.append((i, j, keyword))
        i = j
    return out


def _values(text):
    """The text after the statement's slash: its values."""
    slash = text.find("/")
    return slash


def mutants(data):
    text = data.decode("latin-1")
    lines = text.splitlines(keepends=True)
    offsets = [0]
    for l in lines:
        offsets.append(offsets[-1] + len(l))
    stm = statements([l.rstrip("\r\n") for l in lines])
    recs = [Record(k, offsets[a], offsets[b]) for a, b, k in stm]
    out = damage_records(data, recs)
    eol = "\r\n" if "\r\n" in text[:4096] else "\n"

    def replaced(a, b, new):
        return (text[:offsets[a]] + new + text[offsets[b]:]).encode("latin-1")

    seen = set()
    for a, b, k in stm:
        if k in seen or k in ("comment", "HEADER", "other"):
            continue
        seen.add(k)
        body = "".join(lines[a:b])
        slash = _values(body)
        if slash < 0:
            continue
        found = [(s, e, t) for s, e, t in numbers(body.encode("latin-1")) if s > slash and b"." in t]
        if found:
            s, e, t = max(found, key=lambda x: abs(float(x[2])))
            out.append(Mutant(f"nudge-{k}", False, replaced(a, b, body[:s] + nudged(t).decode() + body[e:])))
        values = [(s, e, t.decode()) for s, e, t in numbers(body.encode("latin-1")) if s > slash]
        if values:
            s, e, t = values[0]
            for name, bad in BAD_VALUES + (("long", overlong(t)),):
                out.append(Mutant(f"{name}-{k}", False, replaced(a, b, body[:s] + bad + body[e:])))
            for s, e, t in values:
                if negated(t) is not None:
                    out.append(Mutant(f"sign-{k}", False, replaced(a, b, body[:s] + negated(t) + body[e:])))
                    break
        if k in ("SURF", "CURVE"):
            # SURF / nps, npt, s values, t values, then per patch: orders and coefficients.
            # CURVE / n, n + 1 parameter values, then per segment: order and coefficients.
            nums = [(s, e, t) for s, e, t in numbers(body.encode("latin-1")) if s > slash]
            try:
                if k == "SURF":
                    nps, npt = int(nums[0][2]), int(nums[1][2])
                    params = nums[2:2 + nps + npt + 2]
                    coefficients = nums[2 + nps + npt + 2 + 2:]
                else:
                    n = int(nums[0][2])
                    params = nums[1:1 + n + 1]
                    coefficients = nums[1 + n + 1 + 1:]
            except (ValueError, IndexError):
                continue
            if len(coefficients) < len(params) or not params:
                continue
            for name, count in ((f"knots-{k}", len(params)), (f"knots-half-{k}", len(params) // 2)):
                if count == 0:
                    continue
                pieces = {}
                for p, c in zip(params[:count], coefficients):
                    pieces[p[0]] = (p[1], c[2].decode())
                    pieces[c[0]] = (c[1], p[2].decode())
                new, pos = "", 0
                for s in sorted(pieces):
                    e, t = pieces[s]
                    new += body[pos:s] + t
                    pos = e
                new += body[pos:]
                out.append(Mutant(name, False, replaced(a, b, new)))
    # Variants that lose nothing.
    header = [(a, b) for a, b, k in stm if k == "HEADER"]
    if header:
        a, b = header[0]
        first = lines[a]
        count = b - a - 1
        new = first + "".join(f"{'another text of the header, line %d' % (i + 1):<72}{eol}" for i in range(count))
        out.append(Mutant("header-text", True, replaced(a, b, new)))
        out.append(Mutant("comment", True, replaced(b, b, "$$ a comment of the writer's" + eol)))
    made = {m.data for m in out if m.harmless}
    where = {}
    for a, b, k in stm:
        if k not in ("comment", "HEADER"):
            where.setdefault(k, a)
    where["end"] = len(lines)
    for k, at in where.items():
        copy = replaced(at, at, "$$ a comment of the writer's" + eol)
        if copy not in made:
            made.add(copy)
            out.append(Mutant(f"comment-{k}", True, copy))
    exponents = re.sub(r"(?<![\w.])([-+]?\d+\.\d*)(?![\d.EeDd])",
                       lambda m: m.group(1) + "E+00", text)
    if exponents != text and all(len(l.rstrip("\r\n")) <= 72 for l in exponents.splitlines()):
        out.append(Mutant("reals-exponent", True, exponents.encode("latin-1")))
    # The first statement of values broken after each comma onto lines of its own.
    for a, b, k in stm:
        if k in ("SURF", "CURVE", "FACE", "CONS") and b - a == 1 and lines[a].count(",") > 2 and \
                len(lines[a].rstrip("\r\n")) <= 72:
            body = lines[a].rstrip("\r\n")
            slash = body.find("/")
            head, values = body[:slash + 1], body[slash + 1:].split(",")
            new = head + values[0] + "," + eol + ("," + eol).join("   " + v.strip() for v in values[1:]) + eol
            out.append(Mutant("continued", True, replaced(a, b, new)))
            break
    out += line_end_variants(data)
    return out
