"""The sweep's verdicts on one run of a copy, against the undamaged file's run of
the same program and build, and against the reference build's run of the copy.

    SILENT       exit 0 and no loss named, but the mesh or the blank differs from
                 the undamaged file's by more than 0.5 % (a translation: another
                 count of surfaces written), or mesh nodes lie off the undamaged
                 file's mesh by more than a fifth of its median element side
    REFUSED      a harmless copy (it means what the file means) refused (an exit
                 status other than 0 and 3), where the undamaged file was not
    CALLED-LOSS  a harmless copy with more losses named than the undamaged file
    HANG         the run hit its time limit
    CRASH        the run ended on a signal (the solver's own "Program Exit Signal")
    CHANGED      the run wrote over the copy, where it left the undamaged file as it was
    WORSE        a flag the reference build's run of the copy does not have, or the
                 reference read the copy as it read the undamaged file and this
                 build neither does nor ends it as well (a loss named where the
                 reference read it whole, refused where the reference read it);
                 on the undamaged file's line: it ends worse than in the reference
    NAMED        instead of WORSE, on a damaged copy: the build names a loss where the
                 reference read the copy as the undamaged file, with the same result
                 (a record or entry missing that the result did not need); not counted
    KNOWN        instead of WORSE: the reference's result of the file or copy is known
                 wrong (reference-wrong.txt) and the build ends as listed there
"""

AREA_TOLERANCE = 0.005
OFF_TOLERANCE = 0.2  # of the undamaged mesh's median element side

FLAGS = ("SILENT", "REFUSED", "CALLED-LOSS", "HANG", "CRASH", "CHANGED", "WORSE")


def outcome(run):
    """"whole" (exit 0), "loss" (exit 3, or a loss named) or "refused"."""
    if run.end != "exit" or run.status not in (0, 3):
        return "refused"
    return "loss" if run.status == 3 or run.losses > 0 else "whole"


def differs(a, b, exact=False):
    """Whether a measure differs: one missing where the other is there, or apart by
    more than the tolerance."""
    if a is None or b is None:
        return a is not None or b is not None
    if exact:
        return a != b
    scale = max(abs(a), abs(b))
    return scale > 0 and abs(a - b) > AREA_TOLERANCE * scale


def measures_differ(program, run, undamaged):
    if undamaged.mesh is not None and differs(run.mesh, undamaged.mesh, exact=program == "velquor"):
        return True
    return undamaged.blank is not None and differs(run.blank, undamaged.blank)


def own_flags(program, run, undamaged, harmless):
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
    if run.end == "exit" and outcome(run) == "whole" and (measures_differ(program, run, undamaged) or run.off > 0):
        flags.append("SILENT")
    if harmless and run.end == "exit":
        if outcome(run) == "refused" and outcome(undamaged) != "refused":
            flags.append("REFUSED")
        elif outcome(run) != "refused" and (run.losses > undamaged.losses or
                                            (outcome(run) == "loss" and outcome(undamaged) == "whole")):
            flags.append("CALLED-LOSS")
    return flags


def read_as_undamaged(program, run, undamaged):
    return (run.end == "exit" and run.status == undamaged.status and run.losses <= undamaged.losses
            and not measures_differ(program, run, undamaged))


RANK = {"whole": 2, "loss": 1, "refused": 0}


def undamaged_worse(new, old):
    """Whether the undamaged file's run ends worse in the build than in the reference
    (a hang or crash it had not, or a loss or refusal where the reference read it)."""
    if "nostart" in (new.end, old.end):
        return False
    if new.end in ("hang", "crash") and new.end != old.end:
        return True
    return RANK[outcome(new)] < RANK[outcome(old)]


def named_only(program, new, new_undamaged, old, old_undamaged):
    """Whether the build names a loss of a damaged copy that the reference read as it
    read the undamaged file, with its program's result the same as the reference's:
    the damage (a directory entry or a record missing) may have held geometry the
    translation did not need, and the build names it rather than say nothing. Said
    on the copy's line (NAMED), not counted as worse."""
    return (new.end == "exit" and old.end == "exit" and outcome(new) == "loss"
            and read_as_undamaged(program, old, old_undamaged)
            and not measures_differ(program, new, old))


def worse(program, new, new_undamaged, new_flags, old, old_undamaged, old_flags):
    """Whether the copy fares worse in the build than in the reference build. A copy
    the build reads as it reads the undamaged file is not: where that is worse than
    the reference, the undamaged file's line says so, once."""
    if "nostart" in (new.end, new_undamaged.end, old.end, old_undamaged.end):
        return False
    if any(f not in old_flags for f in new_flags):
        return True
    return (read_as_undamaged(program, old, old_undamaged) and not read_as_undamaged(program, new, new_undamaged)
            and RANK[outcome(new)] < RANK[outcome(old)])
