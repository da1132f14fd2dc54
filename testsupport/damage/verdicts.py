"""The sweep's verdicts on one run of a copy, against the undamaged file's run of
the same program and build, and against the reference build's run of the copy.

A copy is damaged, harmless (it means what the file means: the same result, its
areas scaled as the copy scales the part) or an option copy (an analysis option
of a deck switched on: sound, its blank other than the file's by design).

    SILENT       exit 0 and no loss named, but the mesh or the blank differs from
                 the undamaged file's by more than 0.5 % (a translation: another
                 count of surfaces written; an option copy: its blank by more than
                 a tenth, or not a positive number), or mesh nodes lie off the
                 undamaged file's mesh by more than a fifth of its median element side
    REFUSED      a harmless or option copy refused (an exit status other than 0
                 and 3), where the undamaged file was not
    CALLED-LOSS  a harmless or option copy with more losses named than the undamaged file
    HANG         the run hit its time limit
    CRASH        the run ended on a signal (the solver's own "Program Exit Signal")
    CHANGED      the run wrote over the copy, where it left the undamaged file as it was
    WORSE        a flag the reference build's run of the copy does not have, or the
                 reference read the copy as it read the undamaged file and this
                 build neither does nor ends it as well (a loss named where the
                 reference read it whole, refused where the reference read it), or
                 both read it whole and the build's result lies farther from the
                 undamaged file's than the reference's (by more than 0.5 %), or
                 the reference named the damage of a copy (a loss, or a note the
                 undamaged file did not get) and the build reads it whole and
                 names nothing (not even a note);
                 on the undamaged file's line: it ends worse than in the reference
    DIFFERS      an undamaged file, harmless copy or option copy whose result is not
                 the reference build's: another exit, another count of losses or
                 notes named, another mesh or blank area (beyond a millionth),
                 better or worse; a copy that departs from its undamaged file alike
                 in both builds (the same end, as many losses and notes more, its
                 measures the file's as it scales them) is not flagged again where
                 that file's line is
    NAMED        instead of WORSE, on a damaged copy: the build names a loss where the
                 reference read the copy as the undamaged file, with the same result
                 (a record or entry missing that the result did not need); not counted
    KNOWN        instead of WORSE and DIFFERS: the reference's result of the file or
                 copy is known wrong and the build gives the result reference-wrong.txt
                 names for it (its class and exit status, a word of what it said of a
                 refusal, loss or note, and its mesh and blank where the run has
                 them; or, "as-undamaged", its own result of the undamaged file,
                 with words given: that result or one note more naming the copy), with
                 the reason and the decision it rests on; instead of REFUSED and
                 CALLED-LOSS too where the entry names the refusal or loss right, and of SILENT where it
                 names the whole result with its figures (other flags the reference's
                 run has as well stay on the line)
"""

import math

AREA_TOLERANCE = 0.005
OPTION_TOLERANCE = 0.10   # an option copy's blank against the undamaged file's
RESULT_TOLERANCE = 1e-6   # a result against the reference build's result
OFF_TOLERANCE = 0.2  # of the undamaged mesh's median element side

FLAGS = ("SILENT", "REFUSED", "CALLED-LOSS", "HANG", "CRASH", "CHANGED", "WORSE", "DIFFERS")
SOUND = ("harmless", "option")


def outcome(run):
    """"whole" (exit 0), "loss" (exit 3, or a loss named) or "refused"."""
    if run.end != "exit" or run.status not in (0, 3):
        return "refused"
    return "loss" if run.status == 3 or run.losses > 0 else "whole"


def differs(a, b, exact=False, tolerance=AREA_TOLERANCE, absolute=0.0):
    """Whether a measure differs: one missing where the other is there, not a
    number where the other is one, or apart by more than the tolerance (of the
    larger) and the absolute amount (what the printed digits cannot tell)."""
    if a is None or b is None:
        return a is not None or b is not None
    if exact:
        return a != b
    if not (math.isfinite(a) and math.isfinite(b)):
        return not (a == b or (math.isnan(a) and math.isnan(b)))
    scale = max(abs(a), abs(b))
    return scale > 0 and abs(a - b) > tolerance * scale + absolute


class Expect:
    """How a copy's measures relate to the undamaged file's: the factors of its mesh
    and blank areas (a copy that scales the part), and the tolerance of its blank."""

    def __init__(self, mesh=1.0, blank=1.0, sound=None):
        self.mesh, self.blank, self.sound = mesh, blank, sound
        self.blank_tolerance = OPTION_TOLERANCE if sound == "option" else AREA_TOLERANCE


SAME = Expect()


def _times(value, factor):
    return None if value is None else value * factor


def unread(run, undamaged, measure, factor):
    """What the printed digits of the two measures cannot tell apart."""
    steps = getattr(run, "steps", {}), getattr(undamaged, "steps", {})
    return 0.5 * (steps[0].get(measure, 0.0) + steps[1].get(measure, 0.0) * factor)


def measures_differ(program, run, undamaged, expect=SAME):
    exact = program == "velquor"
    if undamaged.mesh is not None and differs(run.mesh, _times(undamaged.mesh, 1.0 if exact else expect.mesh),
                                              exact=exact, absolute=unread(run, undamaged, "mesh", expect.mesh)):
        return True
    if expect.sound == "option" and run.blank is not None and not run.blank > 0:
        return True
    return undamaged.blank is not None and differs(run.blank, _times(undamaged.blank, expect.blank),
                                                   tolerance=expect.blank_tolerance,
                                                   absolute=unread(run, undamaged, "blank", expect.blank))


def own_flags(program, run, undamaged, expect=SAME):
    """The flags of a run measured against its build's undamaged run."""
    if "nostart" in (run.end, undamaged.end):
        return []
    flags = []
    if run.end == "hang":
        flags.append("HANG")
    if run.end == "crash":
        flags.append("CRASH")
    if run.changed and not undamaged.changed:
        flags.append("CHANGED")
    if run.end == "exit" and outcome(run) == "whole" and (measures_differ(program, run, undamaged, expect) or run.off > 0):
        flags.append("SILENT")
    if expect.sound in SOUND and run.end == "exit":
        if outcome(run) == "refused" and outcome(undamaged) != "refused":
            flags.append("REFUSED")
        elif outcome(run) != "refused" and (run.losses > undamaged.losses or
                                            (outcome(run) == "loss" and outcome(undamaged) == "whole")):
            flags.append("CALLED-LOSS")
    return flags


def read_as_undamaged(program, run, undamaged, expect=SAME):
    return (run.end == "exit" and run.status == undamaged.status and run.losses <= undamaged.losses
            and not measures_differ(program, run, undamaged, expect))


RANK = {"whole": 2, "loss": 1, "refused": 0}


def undamaged_worse(new, old):
    """Whether the undamaged file's run ends worse in the build than in the reference
    (a hang or crash it had not, or a loss or refusal where the reference read it)."""
    if "nostart" in (new.end, old.end):
        return False
    if new.end in ("hang", "crash") and new.end != old.end:
        return True
    return RANK[outcome(new)] < RANK[outcome(old)]


def result_changed(program, new, old):
    """Whether a run's result is not the reference's: how it ended, the losses and
    notes it named, its mesh and blank areas (a translation: its count of surfaces)."""
    if "nostart" in (new.end, old.end):
        return False
    if (new.end, new.status, new.losses, new.notes) != (old.end, old.status, old.losses, old.notes):
        return True
    return (differs(new.mesh, old.mesh, exact=program == "velquor", tolerance=RESULT_TOLERANCE)
            or differs(new.blank, old.blank, tolerance=RESULT_TOLERANCE))


def follows(program, run, undamaged, expect):
    """Whether a sound copy's run gives its build's result of the undamaged file:
    the same end, losses and notes, the measures as the copy scales them."""
    return ((run.end, run.status, run.losses, run.notes) ==
            (undamaged.end, undamaged.status, undamaged.losses, undamaged.notes)
            and not measures_differ(program, run, undamaged, expect))


def noted_as(program, run, undamaged, expect):
    """Whether a sound copy's run gives its build's result of the undamaged file and
    names the copy in one note more than that run's: the same end, losses and
    measures as the copy scales them (a comment a reader passes over with a note)."""
    return ((run.end, run.status, run.losses) == (undamaged.end, undamaged.status, undamaged.losses)
            and run.notes == undamaged.notes + 1
            and not measures_differ(program, run, undamaged, expect))


def departs_alike(program, new, new_undamaged, old, old_undamaged, expect):
    """Whether a sound copy departs from its undamaged file alike in both builds: in
    each it ends as its undamaged run (end and status), names as many losses and
    notes more (or fewer) than that run in the one build as in the other, and its
    measures are that run's as the copy scales them. A comment copy that both
    builds rightly give one note more departs alike."""
    def same_end(run, undamaged):
        return (run.end, run.status) == (undamaged.end, undamaged.status)

    return (same_end(new, new_undamaged) and same_end(old, old_undamaged)
            and new.losses - new_undamaged.losses == old.losses - old_undamaged.losses
            and new.notes - new_undamaged.notes == old.notes - old_undamaged.notes
            and not measures_differ(program, new, new_undamaged, expect)
            and not measures_differ(program, old, old_undamaged, expect))


def copy_differs(program, new, new_undamaged, old, old_undamaged, expect):
    """Whether a sound copy's result changed from the reference's other than as its
    undamaged file's did (that file's line names a change the copy departs from
    alike in both builds)."""
    if not result_changed(program, new, old):
        return False
    return not (result_changed(program, new_undamaged, old_undamaged)
                and departs_alike(program, new, new_undamaged, old, old_undamaged, expect))


def named_only(program, new, new_undamaged, old, old_undamaged):
    """Whether the build names a loss of a damaged copy that the reference read as it
    read the undamaged file, with its program's result the same as the reference's:
    the damage (a directory entry or a record missing) may have held geometry the
    translation did not need, and the build names it rather than say nothing. Said
    on the copy's line (NAMED), not counted as worse."""
    return (new.end == "exit" and old.end == "exit" and outcome(new) == "loss"
            and read_as_undamaged(program, old, old_undamaged)
            and not measures_differ(program, new, old))


def _deviation(value, undamaged):
    if value is None or undamaged is None or undamaged == 0 or not math.isfinite(value):
        return None
    return abs(value - undamaged) / abs(undamaged)


def farther(program, new, new_undamaged, old, old_undamaged):
    """Whether both builds read a damaged copy whole and the build's result lies
    farther from its undamaged file's than the reference's does from its own."""
    if program == "velquor" or not all(r.end == "exit" and outcome(r) == "whole" for r in (new, old)):
        return False
    for measure in ("mesh", "blank"):
        a = _deviation(getattr(new, measure), getattr(new_undamaged, measure))
        b = _deviation(getattr(old, measure), getattr(old_undamaged, measure))
        if a is not None and b is not None and a > b + AREA_TOLERANCE:
            return True
    return False


def unnamed(new, new_undamaged, old, old_undamaged):
    """Whether the reference named the damage of a copy (a loss, or a note the
    undamaged file did not get) and went on, where it read the undamaged file
    whole, and the build reads the copy whole and says nothing more than of the
    undamaged file: the damage (a gap closed, a record passed over) is no longer
    named."""
    named = outcome(old) == "loss" or (outcome(old) == "whole" and old.notes > old_undamaged.notes)
    return (new.end == "exit" and old.end == "exit" and named and outcome(old_undamaged) == "whole"
            and outcome(new) == "whole" and new.notes <= new_undamaged.notes)


def worse(program, new, new_undamaged, new_flags, old, old_undamaged, old_flags, expect=SAME):
    """Whether the copy fares worse in the build than in the reference build. A copy
    the build reads as it reads the undamaged file is not: where that is worse than
    the reference, the undamaged file's line says so, once."""
    if "nostart" in (new.end, new_undamaged.end, old.end, old_undamaged.end):
        return False
    if any(f not in old_flags for f in new_flags):
        return True
    if expect.sound is None and (farther(program, new, new_undamaged, old, old_undamaged)
                                 or unnamed(new, new_undamaged, old, old_undamaged)):
        return True
    return (read_as_undamaged(program, old, old_undamaged, expect)
            and not read_as_undamaged(program, new, new_undamaged, expect)
            and RANK[outcome(new)] < RANK[outcome(old)])


# The reference results known wrong (reference-wrong.txt): what the build gives instead.
AS_UNDAMAGED = "as-undamaged"


class Known:
    """An entry: "whole", "loss" or "refused", then the exit status and, where the
    build's run has them, its mesh and blank areas, its counts of losses and notes,
    and words its messages hold: "whole,exit=0,mesh=25027,blank=19870.4",
    "refused,exit=1,said=Einheitenkennung". An entry that names a refusal, a loss
    or notes pins a word of what the build said of it (said=, each word given so
    found in a line of what the run said, in that case): an exit status alone takes
    any refusal, wider than the reason given. Or "as-undamaged" (a copy only):
    the build reads the copy as it reads its own undamaged file (follows); with
    words ("as-undamaged,said=NOTE"), also where it names the copy in one note
    more than the undamaged file's, each word found in what it said. The
    reason ends with the decision it rests on, in brackets: the beginning of its
    heading in docs/decisions.md ("[An IGES file drawn in another unit]")."""

    KEYS = ("exit", "mesh", "blank", "losses", "notes", "said")

    TOLERANCE = 1e-5  # the sweep's figures are printed with six digits

    def __init__(self, end, why, decisions=None):
        """decisions: the headings of docs/decisions.md an entry may name (None: not
        checked)."""
        parts = end.split(",")
        self.outcome, self.values, self.why, self.decision = parts[0], {}, why, None
        self._decision(why, decisions)
        if parts[0] == AS_UNDAMAGED:
            for p in parts[1:]:
                key, _, value = p.partition("=")
                if key != "said" or not value:
                    raise ValueError(f"{end}: an {AS_UNDAMAGED} entry gives no figures: its undamaged file's run "
                                     f"gives them (said= only, for the notes it names the copy in)")
                self.values.setdefault(key, []).append(value)
            return
        if parts[0] not in RANK:
            raise ValueError(f"{end}: the end is whole, loss, refused or {AS_UNDAMAGED}")
        for p in parts[1:]:
            key, _, value = p.partition("=")
            if key not in self.KEYS or not value:
                raise ValueError(f"{end}: {p} is none of {', '.join(k + '=' for k in self.KEYS)}")
            if key == "said":
                self.values.setdefault(key, []).append(value)
            elif key in self.values:
                raise ValueError(f"{end}: {key}= given twice")
            else:
                self.values[key] = None if value == "-" else float(value)
        if "exit" not in self.values:
            raise ValueError(f"{end}: an entry names the build's exit status (exit=)")
        if "said" not in self.values and (self.outcome != "whole" or self.values.get("notes")):
            raise ValueError(f"{end}: an entry of a refusal, a loss or notes pins a word of what the build "
                             f"said (said=)")

    def _decision(self, why, decisions):
        """The decision the reason ends with, "[beginning of its heading]"."""
        text = why.rstrip()
        if not text.endswith("]") or "[" not in text:
            raise ValueError(f"{why}: an entry ends with the decision it rests on, "
                             f"[the beginning of its heading in docs/decisions.md]")
        name = text[text.rindex("[") + 1:-1].strip()
        self.why = text[:text.rindex("[")].rstrip()
        if decisions is None:
            self.decision = name
            return
        named = [d for d in decisions if d.startswith(name)] if name else []
        if len(named) != 1:
            raise ValueError(f"[{name}]: " + ("no decision's heading begins so" if not named else
                                              f"{len(named)} decisions' headings begin so: name one"))
        self.decision = named[0]

    @property
    def as_undamaged(self):
        return self.outcome == AS_UNDAMAGED

    def holds(self, run):
        """Whether the run ends as the entry says: its class and exit status, and each
        figure and word the entry gives."""
        if run.end != "exit" or outcome(run) != self.outcome or run.status != self.values["exit"]:
            return False
        for key in ("losses", "notes"):
            if key in self.values and getattr(run, key) != self.values[key]:
                return False
        if not self.says(run):
            return False
        return not any(key in self.values and differs(getattr(run, key), self.values[key], tolerance=self.TOLERANCE)
                       for key in ("mesh", "blank"))

    def says(self, run):
        """Whether each word the entry gives is found in a line of what the run said."""
        return all(any(word in line for line in run.said) for word in self.values.get("said", []))

    def pins(self, run):
        """Whether the entry names every figure of the run's result (for a changed
        result: a class alone does not say which result is right)."""
        return all(key in self.values for key in ("mesh", "blank") if getattr(run, key) is not None)

    def explains(self, program, run, undamaged, expect, flags):
        """Whether the entry explains the run's change from the reference's, or its
        departure from the undamaged file's result: the run holds the result the
        entry pins (or, as-undamaged, gives its undamaged file's result), and has no
        flag (flags: those the reference's run has not, and SILENT) but a refusal
        or a loss (CALLED-LOSS) the entry names right, or a whole result other than
        the file's that the entry names with its figures (SILENT)."""
        if any(not (f == "REFUSED" and self.outcome == "refused") and not (f == "SILENT" and self.outcome == "whole")
               and not (f == "CALLED-LOSS" and self.outcome == "loss") for f in flags):
            return False
        if self.as_undamaged:
            if undamaged is None:
                return False
            return follows(program, run, undamaged, expect) or (
                "said" in self.values and noted_as(program, run, undamaged, expect) and self.says(run))
        return self.holds(run) and self.pins(run)
