"""A file as a run of records of named kinds, and the damage done to records.

Each format splits its file into records (byte spans that cover the file in
order) and names each record's kind; the damage below is the same for every
format: a run of one, two or three records dropped, of one or two doubled, a
record swapped with its neighbour, overwritten with asterisks, or the file cut
in the middle of it. Each kind is damaged at its first record.
"""

from dataclasses import dataclass
import re


@dataclass
class Record:
    kind: str
    start: int  # byte offset of the record in the file
    end: int    # one past its last byte, its line end included


@dataclass
class Mutant:
    name: str         # one word: "<damage>-<kind>" or the name of a variant
    harmless: bool    # the copy means what the file means: nothing may be lost
    data: bytes
    # An analysis option switched on, or a slit cut in a curved deck: the copy is
    # sound, its result differs from the file's by design (not harmless, not damaged).
    option: bool = False
    # The copy is the file's part scaled by this (its areas by the square): its
    # numbers are scaled (scale), or the unit it names is (unit_scale: the
    # programs that take the numbers as they stand measure the file's areas).
    scale: float = 1.0
    unit_scale: float = 1.0
    # The copy's own file name in its run folder ("" : "part" and the file's
    # extension), for a name in another case.
    filename: str = ""
    # Only these programs run it (empty: every program of its format).
    programs: tuple = ()
    # drevanto_headless runs it twice: the second time after its folder moved.
    moved: bool = False


# The damage done to the first record of each kind: name, records in the run.
RECORD_DAMAGE = (("drop", 1), ("drop2", 2), ("drop3", 3), ("double", 1), ("double2", 2),
                 ("swap", 1), ("stars", 1), ("cut", 1))


def line_end(data):
    """The line end the file uses."""
    return b"\r\n" if b"\r\n" in data[:4096] else b"\n"


def text_lines(data):
    """The file's lines as text, and how to write lines again with its line end and
    its final line end (or none, as it has none)."""
    text = data.decode("latin-1")
    eol = "\r\n" if "\r\n" in text[:4096] else "\n"
    final = eol if text.endswith("\n") else ""
    return text.splitlines(), lambda lines: (eol.join(lines) + final).encode("latin-1")


def line_records(data, kind_of_line):
    """One record a line; kind_of_line(index, line without its end) names its kind."""
    records, pos = [], 0
    for index, line in enumerate(data.splitlines(keepends=True)):
        records.append(Record(kind_of_line(index, line.rstrip(b"\r\n")), pos, pos + len(line)))
        pos += len(line)
    return records


def content_end(data, record):
    """Where the record's text ends, its line end left out."""
    end = record.end
    while end > record.start and data[end - 1:end] in (b"\n", b"\r"):
        end -= 1
    return end


def overwrite_stars(text):
    """Every printable character of a record's text made an asterisk."""
    return bytes(b if b in b"\r\n" else ord("*") for b in text)


def damage_records(data, records, stars=overwrite_stars, damages=RECORD_DAMAGE):
    """The record damage of every kind at its first record."""
    first = {}
    for i, r in enumerate(records):
        first.setdefault(r.kind, i)
    mutants = []
    for kind, i in first.items():
        for name, run in damages:
            last = i + run
            if last > len(records):
                continue
            a, b = records[i].start, records[last - 1].end
            if name.startswith("drop"):
                copy = data[:a] + data[b:]
            elif name.startswith("double"):
                block = data[a:b]
                if not block.endswith(b"\n"):  # the last record of a file without a final line end
                    block += line_end(data)
                copy = data[:a] + block + data[a:]
            elif name == "swap":
                if i + 1 >= len(records):
                    continue
                n = records[i + 1]
                mine, theirs = data[a:b], data[n.start:n.end]
                if not theirs.endswith(b"\n") and mine.endswith(b"\n"):
                    theirs, mine = theirs + line_end(data), mine.rstrip(b"\r\n")
                copy = data[:a] + theirs + mine + data[n.end:]
            elif name == "stars":
                copy = data[:a] + stars(data[a:b]) + data[b:]
            else:  # cut: the file ends in the middle of the record's text
                end = content_end(data, records[i])
                copy = data[:a + max(1, (end - a) // 2)]
            if copy != data:
                mutants.append(Mutant(f"{name}-{kind}", False, copy))
    return mutants


# Line ends: the same file as Windows writes it, and without the final line end.
def line_end_variants(data):
    mutants = []
    if b"\r\n" not in data:
        mutants.append(Mutant("crlf", True, data.replace(b"\n", b"\r\n")))
    if data.endswith(b"\n"):
        mutants.append(Mutant("no-final-eol", True, data.rstrip(b"\r\n")))
    return mutants


def name_variants(data, ext):
    """The same file under a name in upper case and in mixed case (the user's
    system wrote it so); the copy's content is the file's."""
    return [Mutant("name-upper", True, data, filename="PART" + ext.upper()),
            Mutant("name-mixed", True, data, filename="Part" + ext[:2].upper() + ext[2:].lower())]


def moved_copy(data):
    """The project made from the file in one folder, that folder moved and the part
    opened there again: the document's second run gives the first's result."""
    return [Mutant("folder-moved", True, data, programs=("headless",), moved=True)]


# Values a damaged field holds in place of its number: not a number, infinity,
# and a number far longer than any field or buffer (its value kept where the
# format reads it whole).
BAD_VALUES = (("nan", "NaN"), ("inf", "Inf"))


def overlong(token, width=300):
    """A number's text made width characters long by zeros that keep its value
    (a real's fraction lengthened, an integer's leading zeros)."""
    text = token.strip()
    m = re.fullmatch(r"([-+]?)(\d*)(\.\d*)?([EeDd][-+]?\d+)?", text)
    if not m:
        return text + "0" * max(0, width - len(text))
    sign, whole, frac, exp = m.group(1), m.group(2), m.group(3), m.group(4) or ""
    if frac is None:
        return sign + whole.rjust(width - len(sign), "0")
    return sign + whole + frac + "0" * max(0, width - len(text)) + exp


def negated(token):
    """A number's text with its sign changed; None for a zero."""
    text = token.strip()
    try:
        if float(text.replace("D", "E").replace("d", "e")) == 0.0:
            return None
    except ValueError:
        return None
    return text[1:] if text.startswith("-") else ("-" + text.lstrip("+"))


def fit_number(value, width, like=""):
    """A number in a field of width characters with as many significant digits as
    fit, in the form of like (with an exponent where like has one) unless the
    other form keeps more; None where none fits."""
    exponent = "e" in like.lower() or "d" in like.lower()
    best = None
    for rank, form in enumerate(("%.*E", "%.*f") if exponent else ("%.*f", "%.*E")):
        for digits in range(17, -1, -1):
            text = form % (digits, value)
            if len(text) <= width:
                mantissa = text.upper().split("E")[0]
                significant = len(mantissa.replace("-", "").replace(".", "").lstrip("0")) if value else digits
                if best is None or significant > best[0]:
                    best = (significant, text)
                break
    return best[1].rjust(width) if best else None


_NUMBER = re.compile(rb"[-+]?(?:\d+\.\d*|\.\d+|\d+)(?:[EeDd][-+]?\d+)?")


def nudged(token, relative=1e-6):
    """A number's text moved by a millionth of its value (by a millionth where it is
    0), written in the letter of exponent it had; None where it is no real number."""
    text = token.decode("ascii", "replace")
    if "." not in text and "e" not in text.lower() and "d" not in text.lower():
        return None
    letter = "D" if "d" in text.lower() else "E"
    value = float(text.replace("D", "E").replace("d", "e"))
    moved = value * (1.0 + relative) if value != 0.0 else relative
    return ("%.12E" % moved).replace("E", letter).encode("ascii")


def numbers(text):
    """The spans of the numbers in a text, as (start, end, token)."""
    return [(m.start(), m.end(), m.group(0)) for m in _NUMBER.finditer(text)]
