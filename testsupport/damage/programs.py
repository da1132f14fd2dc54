"""How the sweep runs each program on a copy, and what it reads from the run.

A run gives: how it ended ("exit" status, or "crash" with the signal, or
"hang" at the time limit), the losses and notes it named (and the lines that
named them, to be shown), and its measures: "mesh" (the mesh's area, or the
surfaces a translation wrote) and "blank" (the blank's area), each None where
the run gave none.

    pellum-l   pellum -q -l part.lin <sizes>       losses and notes from velt.msg's
    pellum-i   pellum -q -i part.igs <sizes>       summary (surfaces not meshed, LIN
    pellum-d   pellum -q -d part.vda <sizes>       records not used, not translated)
    velquor    VELQUOR -i part.igs / -d part.vda   its summary lines; mesh: surfaces written
    kolvex     kolvex -pzvi part.zvi               mesh: part area, blank: blank size (of
                                                   the summary part.sum; its final step's
                                                   where it writes a block a step; none of
                                                   a run that failed); losses: its results
                                                   to confirm (punch force not computed,
                                                   elements beyond the sheet)
    headless   scripts/headless-mesh.sh with the   "lost:" and "note:" lines; mesh: the
               solver (drevanto_headless part.*)   mesher's mesh (the part's area of the
                                                   summary where no mesher ran: a deck,
                                                   a NASTRAN mesh), blank: "blank size"
"""

import os
import re
import signal
import subprocess
import time

import meshes

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The programs run on each format.
BY_FORMAT = {".lin": ("pellum-l", "headless"), ".igs": ("velquor", "pellum-i", "headless"),
             ".iges": ("velquor", "pellum-i", "headless"), ".vda": ("velquor", "pellum-d", "headless"),
             ".stp": ("headless",), ".step": ("headless",), ".zvi": ("kolvex", "headless"),
             ".bdf": ("headless",), ".nas": ("headless",)}
PROGRAMS = ("pellum-l", "pellum-i", "pellum-d", "velquor", "kolvex", "headless")
# The programs that take a file's numbers as they stand, whatever unit it names:
# the geometry translator and the mesher measure a copy in another unit as the file.
UNITLESS = ("velquor", "pellum-i", "pellum-d", "pellum-l")
# Lines kept of what a run said, each cut to a length: all of them are searched
# for the word a list entry pins, the first ones shown beside a flagged result.
SAID_KEPT, SAID_WIDTH = 40, 400
SAID_LINES, SAID_SHOWN_WIDTH = 4, 160


class NotStarted(Exception):
    """The program could not be started (not there, not executable)."""


class Run:
    def __init__(self):
        self.end = "exit"     # "exit", "crash", "hang", or "nostart" (the sweep could not run it)
        self.why = ""         # why it could not be run
        self.status = None    # the exit status, or the signal of a crash
        self.losses = 0
        self.notes = 0
        self.mesh = None
        self.blank = None
        self.seconds = 0.0
        self.changed = False  # the copy itself was written by the run
        self.off = 0          # mesh nodes off the undamaged file's mesh (set by the sweep)
        self.said = []        # the lines that named its losses and notes, or its reason to stop
        self.steps = {}       # the last printed digit of a measure read from text ("blank": 0.1)
        self.mesh_file = None

    def code(self):
        """How it ended, in one word: the exit status, "sig11", "hang"."""
        if self.end == "crash":
            return f"sig{self.status}"
        return self.end if self.end in ("hang", "nostart") else str(self.status)

    def to_dict(self):
        return {k: v for k, v in self.__dict__.items() if k != "mesh_file"}

    @staticmethod
    def from_dict(d):
        r = Run()
        r.__dict__.update(d)
        return r


def _count(pattern, text):
    return sum(int(m.group(1)) for m in re.finditer(pattern, text))


def _read(path, encoding="latin-1"):
    """The file's text ("" where there is none); a byte the encoding does not
    take is read as a mark of its own."""
    try:
        with open(path, "r", encoding=encoding, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def pellum_summary(msg):
    """Losses and notes of the mesher's summary in velt.msg."""
    losses = sum(_count(p, msg) for p in (r"SURFACES NOT MESHED:\s*(\d+)", r"LIN RECORDS NOT USED:\s*(\d+)",
                                          r"NOT TRANSLATED FROM THE INPUT:\s*(\d+)"))
    return losses, _count(r"NOTES ON THE LIN FILE:\s*(\d+)", msg)


# The translator's summary lines that name geometry lost, and the one that names a note.
VELQUOR_LOSSES = (r"^(\d+) surface\(s\) could not be translated", r"^(\d+) other entit",
                  r"^(\d+) surface\(s\) written without some of their loops", r"^(\d+) hidden surface",
                  r"^(\d+) loop\(s\) open in the file written closed")


def said_lines(lines):
    """The first lines of those given, blanks trimmed, each cut to its width."""
    out = []
    for line in lines:
        line = " ".join(line.split())
        if line and line not in out:
            out.append(line[:SAID_WIDTH])
        if len(out) == SAID_KEPT:
            break
    return out


# The counts of velt.msg's closing list of what the mesher did not mesh, use or
# translate, and its notes: each list's first line.
PELLUM_LISTS = re.compile(r"^\s*(SURFACES NOT MESHED|LIN RECORDS NOT USED|NOT TRANSLATED FROM THE INPUT|"
                          r"NOTES ON THE LIN FILE):", re.M)


def pellum_said(msg):
    """The closing lists of velt.msg (what the mesher did not mesh, use or
    translate, its notes), or where it has none its last lines (why it stopped)."""
    first = PELLUM_LISTS.search(msg)
    return said_lines(msg[first.start():].splitlines() if first else msg.splitlines()[-3:])


# The solver summary's lines that are no message: its heading, counts and figures.
SUMMARY_FIGURES = re.compile(r"\s*(Kolv_3D|Maximum|Auto bending|The calculated|--->|merror)")


def summary_said(summary):
    """The solver summary's messages: its lines other than its heading, counts
    and figures."""
    return [l for l in summary.splitlines() if l.strip() and not SUMMARY_FIGURES.match(l)]


def velquor_summary(out):
    losses = sum(_count(p, out) for p in (re.compile(x, re.M) for x in VELQUOR_LOSSES))
    for m in re.finditer(r"^only (\d+) surface\(s\) written for the (\d+) faces", out, re.M):
        losses += int(m.group(2)) - int(m.group(1))
    notes = _count(re.compile(r"^(\d+) transformation matri", re.M), out)
    written = re.search(r"^(\d+) surface\(s\) and \d+ line\(s\) written", out, re.M)
    return losses, notes, (int(written.group(1)) if written else None)


def _number(pattern, text, run=None, measure=None):
    """The number the pattern finds last (the solver writes its figures once a step
    where the deck asks for the step files: the final step's are the result); the
    run keeps its last printed digit's value."""
    m = None
    for m in re.finditer(pattern, text):
        pass
    if not m:
        return None
    if run is not None:
        run.steps[measure] = _step(m.group(1))
    return float(m.group(1))


def _step(text):
    """The value of a printed number's last digit: 0.1 for "9033.7", 1 for "50"."""
    mantissa, _, exponent = text.lower().partition("e")
    decimals = len(mantissa.partition(".")[2])
    return 10.0 ** (-decimals + (int(exponent) if exponent.lstrip("+-").isdigit() else 0))


def _own_processes(token):
    """The processes started for a run, found by the mark in their environment."""
    mine = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if token in f.read().split(b"\0"):
                    mine.append(int(pid))
        except OSError:
            continue
    return mine


def _execute(argv, folder, limit, env=None):
    """Runs argv in folder; (status or None, signal or None, hung, seconds)."""
    token = f"DAMAGE_SWEEP_RUN={os.getpid()}-{time.monotonic_ns()}"
    environment = dict(os.environ, **(env or {}))
    environment["DAMAGE_SWEEP_RUN"] = token.split("=", 1)[1]
    start = time.monotonic()
    with open(os.path.join(folder, "run.out"), "wb") as out:
        try:
            child = subprocess.Popen(argv, cwd=folder, stdout=out, stderr=subprocess.STDOUT,
                                     stdin=subprocess.DEVNULL, env=environment, start_new_session=True)
        except OSError as e:
            raise NotStarted(f"{argv[0]}: {e.strerror}")
        try:
            rc = child.wait(timeout=limit)
            hung = False
        except subprocess.TimeoutExpired:
            hung = True
            for pid in [child.pid] + _own_processes(token.encode()):
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass
            rc = child.wait()
    seconds = time.monotonic() - start
    if hung:
        return None, None, True, seconds
    if rc < 0:
        return None, -rc, False, seconds
    return rc, None, False, seconds


def run(program, build, folder, part, sizes, limit):
    """Runs the program of the build on folder/part; a Run."""
    r = Run()
    bin_ = os.path.join(build, "bin")
    if program.startswith("pellum"):
        argv = [os.path.join(bin_, "pellum"), "-q", "-" + program[-1], part] + sizes
    elif program == "velquor":
        argv = [os.path.join(bin_, "VELQUOR"), "-d" if part.lower().endswith((".vda", ".vdafs")) else "-i", part]
    elif program == "kolvex":
        argv = [os.path.join(bin_, "kolvex"), "-pzvi", part]
    else:
        argv = ["bash", os.path.join(ROOT, "scripts", "headless-mesh.sh"), build, "."]
    env = {"HEADLESS_SOLVE": "1", "HEADLESS_TIMEOUT": str(int(limit) + 60)} if program == "headless" else None
    with open(os.path.join(folder, part), "rb") as f:
        before = f.read()
    status, sig, hung, r.seconds = _execute(argv, folder, limit, env)
    with open(os.path.join(folder, part), "rb") as f:
        r.changed = f.read() != before
    out = _read(os.path.join(folder, "run.out"))
    if hung:
        r.end = "hang"
    elif sig is not None:
        r.end, r.status = "crash", sig
    else:
        r.status = status
    if program.startswith("pellum"):
        msg = _read(os.path.join(folder, "velt.msg"))
        r.losses, r.notes = pellum_summary(msg)
        r.said = pellum_said(msg)
        r.mesh_file = os.path.join(folder, "velt.dat")
    elif program == "velquor":
        r.losses, r.notes, r.mesh = velquor_summary(out)
        r.said = said_lines([l for l in out.splitlines() if any(re.match(p, l) for p in VELQUOR_LOSSES)] +
                            ([out.strip().splitlines()[-1]] if status and out.strip() else []))
    elif program == "kolvex":
        # The solver catches a crash and ends with status 1, saying so.
        if "Program Exit Signal" in out and r.end == "exit":
            r.end, r.status = "crash", int(_number(r"Program Exit Signal (\d+)", out) or 0)
        # The summary's figures (the console leaves them out in the step convergence mode);
        # a run that failed gives none, whatever figures of its steps the console showed.
        summary = _read(os.path.join(folder, os.path.splitext(part)[0] + ".sum"))
        r.mesh = _number(r"part surface area\s+is:\s*([-\d.Ee+]+)", summary, r, "mesh")
        r.blank = _number(r"blank\s+size\s+is:[\s.]*?([-\d][-\d.Ee+]*)", summary, r, "blank")
        if r.mesh is None and status == 0:
            r.mesh = _number(r"The calculated part surface area is\s+([-\d.Ee+]+)", out, r, "mesh")
        if r.blank is None and status == 0:
            r.blank = _number(r"The blank size is\s+([-\d.Ee+]+)", out, r, "blank")
        # Results that stand but are not whole (a punch force not computed,
        # elements beyond what the sheet can take) are losses to confirm, as the
        # document takes them.
        confirm = re.findall(r"(?m)^ --->(?:Estimated Punch Force: not computed: |Results to confirm: ).*$", summary)
        if status == 0 and confirm:
            r.losses = len(confirm)
            r.said = said_lines([line.strip() for line in confirm])
        if status:
            # The console's lines of the refusal, and the summary's, which alone
            # names what it could not read in the deck.
            told = [l for l in out.splitlines() if re.search(r"error|refus|fail|wrong|cannot", l, re.I)]
            r.said = said_lines((told or out.strip().splitlines()[-2:]) + summary_said(summary))
    else:
        said = _read(os.path.join(folder, "headless.out"), "utf-8")  # the document writes UTF-8
        rc = _read(os.path.join(folder, "headless.rc")).strip()
        if r.end == "exit":
            code = int(rc) if rc.lstrip("-").isdigit() else None
            mesher = _read(os.path.join(folder, "mesher.rc")).strip()
            if code is None:
                r.status = 1 if status == 0 else status
            elif code == 124:  # the script's own time limit
                r.end = "hang"
            elif code >= 128:
                r.end, r.status = "crash", code - 128
            else:
                r.status = code
            # The mesher the document started crashed.
            if mesher.isdigit() and int(mesher) >= 128 and r.end == "exit":
                r.end, r.status = "crash", int(mesher) - 128
        r.losses = len(re.findall(r"^lost: ", said, re.M))
        r.notes = len(re.findall(r"^note: ", said, re.M))
        r.said = said_lines(re.findall(r"^(?:lost|note|mesher|drevanto_headless): .*$", said, re.M))
        r.blank = _number(r"(?m)^blank size: .* area ([-\d.Ee+]+)", said, r, "blank")
        r.mesh_file = os.path.join(folder, "mesher.dat")
        if not os.path.exists(r.mesh_file):
            # No mesher ran (a deck, a NASTRAN mesh): the part's area of the summary.
            r.mesh_file = None
            summary = os.path.join(folder, os.path.splitext(part)[0] + ".sum")
            r.mesh = _number(r"part surface area\s+is:\s*([-\d.Ee+]+)", _read(summary), r, "mesh")
    if r.mesh_file:
        if os.path.exists(r.mesh_file) and os.path.getsize(r.mesh_file) > 0:
            try:
                r.mesh = meshes.area(meshes.read(r.mesh_file))
            except (ValueError, IndexError, KeyError):
                r.mesh = None
        else:
            r.mesh_file = None
    return r
