"""How the sweep runs each program on a copy, and what it reads from the run.

A run gives: how it ended ("exit" status, or "crash" with the signal, or
"hang" at the time limit), the losses and notes it named, and its measures:
"mesh" (the mesh's area, or the surfaces a translation wrote) and "blank" (the
blank's area), each None where the run gave none.

    pellum-l   pellum -q -l part.lin <sizes>       losses and notes from velt.msg's
    pellum-i   pellum -q -i part.igs <sizes>       summary (surfaces not meshed, LIN
    pellum-d   pellum -q -d part.vda <sizes>       records not used, not translated)
    velquor    VELQUOR -i part.igs / -d part.vda   its summary lines; mesh: surfaces written
    kolvex     kolvex -pzvi part.zvi               mesh: part area, blank: blank size
    headless   scripts/headless-mesh.sh with the   "lost:" and "note:" lines; mesh: the
               solver (drevanto_headless part.*)   mesher's mesh, blank: "blank size" area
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
             ".stp": ("headless",), ".step": ("headless",), ".zvi": ("kolvex", "headless")}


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


def _read(path):
    try:
        with open(path, "r", encoding="latin-1") as f:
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


def velquor_summary(out):
    losses = sum(_count(p, out) for p in (re.compile(x, re.M) for x in VELQUOR_LOSSES))
    for m in re.finditer(r"^only (\d+) surface\(s\) written for the (\d+) faces", out, re.M):
        losses += int(m.group(2)) - int(m.group(1))
    notes = _count(re.compile(r"^(\d+) transformation matri", re.M), out)
    written = re.search(r"^(\d+) surface\(s\) and \d+ line\(s\) written", out, re.M)
    return losses, notes, (int(written.group(1)) if written else None)


def _number(pattern, text):
    m = re.search(pattern, text)
    return float(m.group(1)) if m else None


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
        argv = [os.path.join(bin_, "VELQUOR"), "-d" if part.endswith(".vda") else "-i", part]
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
        r.losses, r.notes = pellum_summary(_read(os.path.join(folder, "velt.msg")))
        r.mesh_file = os.path.join(folder, "velt.dat")
    elif program == "velquor":
        r.losses, r.notes, r.mesh = velquor_summary(out)
    elif program == "kolvex":
        # The solver catches a crash and ends with status 1, saying so.
        if "Program Exit Signal" in out and r.end == "exit":
            r.end, r.status = "crash", int(_number(r"Program Exit Signal (\d+)", out) or 0)
        r.mesh = _number(r"The calculated part surface area is\s+([-\d.Ee+]+)", out)
        r.blank = _number(r"The blank size is\s+([-\d.Ee+]+)", out)
    else:
        said = _read(os.path.join(folder, "headless.out"))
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
        blank = re.search(r"^blank size: .* area ([-\d.Ee+]+)", said, re.M)
        r.blank = float(blank.group(1)) if blank else None
        r.mesh_file = os.path.join(folder, "mesher.dat")
        if not os.path.exists(r.mesh_file):
            r.mesh_file = None
            r.mesh = _number(r"part surface area\s+is:\s*([-\d.Ee+]+)", _read(os.path.join(folder, "part.sum")))
    if r.mesh_file:
        if os.path.exists(r.mesh_file) and os.path.getsize(r.mesh_file) > 0:
            try:
                r.mesh = meshes.area(meshes.read(r.mesh_file))
            except (ValueError, IndexError, KeyError):
                r.mesh = None
        else:
            r.mesh_file = None
    return r
