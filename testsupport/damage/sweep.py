"""The damage sweep (scripts/damage-sweep.sh): damaged copies of every sample and
real CAD file through the programs of a build, each run against the undamaged
file's run of the same build and against the reference build's run of the copy.
The rules of the verdicts are in verdicts.py, the programs' runs in programs.py,
the copies in mutants.py.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import sys
import tempfile
import time

import lin
import meshes
import mutants
import programs
import verdicts
from programs import Run

ROOT = programs.ROOT
MAX_INPUT_BYTES = 1 << 20
UNDAMAGED = "undamaged"
# Copies of a file in the full sweep: on 8 cores its two builds' runs take under
# 40 minutes at this count (-n changes it, -n 0 makes every copy).
DEFAULT_COUNT = 50
# A file's damaging copies are as many as take about this long at the pace of its
# slowest undamaged run (and at most -n); its sound copies all run.
FILE_SECONDS = 300
# Undamaged files whose reference result was wrong, with the end this build gives
# them instead and why: their line says KNOWN, not WORSE, while the build ends so.
KNOWN_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "reference-wrong.txt")
# The decisions an entry of that list rests on, by their headings.
DECISIONS_FILE = os.path.join(ROOT, "docs", "decisions.md")


class Input:
    def __init__(self, name, path):
        self.name, self.path = name, path
        self.ext = os.path.splitext(path)[1].lower()
        with open(path, "rb") as f:
            self.data = f.read()
        self.sha = hashlib.sha1(self.data).hexdigest()
        self.copies = []  # Copy
        self.sizes = []


class Copy:
    """A copy of an input written into the work folder (a mutants.Mutant without its data)."""

    def __init__(self, m, path):
        self.name, self.harmless, self.option = m.name, m.harmless, m.option
        self.scale, self.unit_scale = m.scale, m.unit_scale
        self.filename, self.programs, self.moved = m.filename, m.programs, m.moved
        self.path, self.sha = path, hashlib.sha1(m.data).hexdigest()

    @property
    def sound(self):
        return "harmless" if self.harmless else "option" if self.option else None

    def runs(self, program):
        return not self.programs or program in self.programs

    def expect(self, program):
        """How its run's areas relate to the undamaged file's run of the program."""
        unit = 1.0 if program in programs.UNITLESS else self.unit_scale
        blank = (self.scale * unit) ** 2
        mesh = self.scale ** 2 * (1.0 if program == "headless" else unit ** 2)
        return verdicts.Expect(mesh=mesh, blank=blank, sound=self.sound)

    def sizes(self, sizes):
        """The mesher's sizes for the copy: lengths scaled as its numbers are."""
        if self.scale == 1.0 or len(sizes) != 2:
            return sizes
        values = sizes[1].split(",")
        lengths = values if sizes[0] == "-u" else values[:2]
        scaled = ["%.6g" % (float(v) * self.scale) for v in lengths] + values[len(lengths):]
        return [sizes[0], ",".join(scaled)]


def sample_inputs():
    """The sample files of the source tree: examples/, the fuzz corpora, the tests' data."""
    found = []
    for folder, dirs, files in os.walk(ROOT):
        rel = os.path.relpath(folder, ROOT)
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not (rel == "." and d.startswith("build")))
        if not (rel.startswith("examples") or rel.startswith("fuzz/corpus") or rel.endswith("tests/data")):
            continue
        for f in sorted(files):
            if mutants.format_of(f) is not None:
                path = os.path.join(folder, f)
                found.append((display_name(path), path))
    return found


def other_inputs():
    out = []
    realcad = os.environ.get("REALCAD_DIR", "/work/shared/realcad")
    if os.path.isdir(realcad):
        for f in sorted(os.listdir(realcad)):
            if f.lower().endswith((".igs", ".iges")):
                out.append((display_name(os.path.join(realcad, f)), os.path.join(realcad, f)))
    occ = os.path.join(os.environ.get("OCC_DATA_DIR", "/usr/share/opencascade/data"), "step")
    if os.path.isdir(occ):
        for f in sorted(os.listdir(occ)):
            if f.lower().endswith((".stp", ".step")):
                out.append((display_name(os.path.join(occ, f)), os.path.join(occ, f)))
    return out


def display_name(file):
    """A file's name in the sweep: its path from the source root (the fuzz corpora's
    folder left out), or its folder's name and its own."""
    path = file if os.path.isabs(file) else os.path.join(ROOT, file)
    rel = os.path.relpath(os.path.abspath(path), ROOT)
    if rel.startswith(".."):
        return os.path.join(os.path.basename(os.path.dirname(path)), os.path.basename(path))
    return rel.replace("fuzz/corpus/", "")


def read_slice(path):
    """(input path, mutation) of each line of a slice file."""
    wanted = []
    with open(path) as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                file, mutation = line.split()
                wanted.append((file, mutation))
    return wanted


def gather(args):
    """The inputs, their copies written into the work folder."""
    chosen = {}
    if args.slice:
        wanted = read_slice(args.slice)
        for file, _ in wanted:
            path = file if os.path.isabs(file) else os.path.join(ROOT, file)
            chosen.setdefault(file, path)
        wanted = [(display_name(f), m) for f, m in wanted]
        chosen = {display_name(f): p for f, p in chosen.items()}
        pairs = list(chosen.items())
    else:
        wanted = None
        pairs = sample_inputs() + other_inputs()
    inputs, seen = [], {}
    for name, path in pairs:
        if args.only and name not in args.only and os.path.basename(name) not in args.only:
            continue
        if os.path.getsize(path) > MAX_INPUT_BYTES:
            print(f"{name}: left out, larger than {MAX_INPUT_BYTES >> 20} MB", file=sys.stderr)
            continue
        item = Input(name, path)
        if item.sha in seen:
            continue  # the same file under another name
        seen[item.sha] = name
        inputs.append(item)
    for k, item in enumerate(inputs):
        folder = os.path.join(args.work, f"{k:03d}-{re.sub(r'[^A-Za-z0-9_.-]', '_', os.path.basename(item.name))}")
        os.makedirs(folder, exist_ok=True)
        item.folder = folder
        names = {m for f, m in wanted if f == item.name} if wanted is not None else None
        try:
            made = mutants.mutants(item.path)
            if names is None:
                made = mutants.chosen(made, args.count)
            made.sort(key=lambda m: not (m.harmless or m.option))  # the sound copies first
        except (ValueError, IndexError, UnicodeError) as e:
            print(f"{item.name}: no copies made: {e}", file=sys.stderr)
            made = []
        for m in made:
            if names is not None and m.name not in names:
                continue
            path = os.path.join(folder, "copy-" + m.name + item.ext)
            with open(path, "wb") as f:
                f.write(m.data)
            item.copies.append(Copy(m, path))
        if names is not None:
            for missing in sorted(names - {c.name for c in item.copies}):
                print(f"{item.name}: the slice's copy {missing} is not made from this file", file=sys.stderr)
    return inputs


# A worker's undamaged meshes, read once.
_MESHES = {}


def do_run(task):
    """One program of one build on one file (a worker's task): the Run as a dict. A run
    the sweep could not make ends "nostart", with the reason."""
    try:
        return run_task(task)
    except Exception as e:  # the sweep goes on; the run's line says what went wrong
        r = Run()
        r.end, r.why = "nostart", f"{type(e).__name__}: {e}"
        if not task["keep"]:
            shutil.rmtree(task["folder"], ignore_errors=True)
        return r.to_dict()


def run_task(task):
    folder = task["folder"]
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    part = task.get("filename") or "part" + task["ext"]
    if task.get("moved"):
        # The project made in one folder, the folder moved, the part opened again.
        first = os.path.join(folder, "first")
        os.makedirs(first)
        shutil.copyfile(task["file"], os.path.join(first, part))
        programs.run(task["program"], task["build"], first, part, task["sizes"], task["limit"])
        moved = os.path.join(folder, "moved")
        os.rename(first, moved)
        r = programs.run(task["program"], task["build"], moved, part, task["sizes"], task["limit"])
    else:
        shutil.copyfile(task["file"], os.path.join(folder, part))
        r = programs.run(task["program"], task["build"], folder, part, task["sizes"], task["limit"])
    reference = task.get("undamaged_mesh")
    if r.mesh_file and task.get("keep_mesh"):
        shutil.copyfile(r.mesh_file, task["keep_mesh"])
    if task.get("keep_lin") and os.path.exists(os.path.join(folder, "part.lin")):
        shutil.copyfile(os.path.join(folder, "part.lin"), task["keep_lin"])
    if task.get("keep_cmd") and os.path.exists(os.path.join(folder, "mesher.cmd")):
        shutil.copyfile(os.path.join(folder, "mesher.cmd"), task["keep_cmd"])
    if reference and r.mesh_file and r.end == "exit" and verdicts.outcome(r) == "whole":
        if reference not in _MESHES:
            m = meshes.read(reference)
            _MESHES[reference] = (m, verdicts.OFF_TOLERANCE * meshes.median_edge(m))
        m, tolerance = _MESHES[reference]
        try:
            nodes, tris = meshes.read(r.mesh_file)
            r.off, _ = meshes.nodes_off((nodes / task.get("mesh_scale", 1.0), tris), m, tolerance)
        except (ValueError, IndexError, KeyError):
            r.off = 0
    # Kept (-k): the undamaged file's runs and the runs flagged against them.
    undamaged = task.get("undamaged")
    flagged = undamaged is None or verdicts.own_flags(task["program"], r, Run.from_dict(undamaged),
                                                      verdicts.Expect(**task["expect"]))
    if not (task["keep"] and flagged):
        shutil.rmtree(folder, ignore_errors=True)
    return r.to_dict()


def sizes_from(command):
    """The element sizes of a mesher command line ("-v a,b,c" or "-u h")."""
    m = re.search(r"(-[uv]) (\S+)", command)
    return [m.group(1), m.group(2)] if m else []


def lin_diagonal_size(path):
    """A fiftieth of the diagonal of the points of a LIN file, or None."""
    try:
        with open(path, "r", encoding="latin-1") as f:
            lines = f.read().splitlines()
    except OSError:
        return None
    kinds, width = lin.kinds(lines)
    lo, hi = [float("inf")] * 3, [float("-inf")] * 3
    for line, kind in zip(lines, kinds):
        if kind not in ("ctrl-point", "point", "bpoint"):
            continue
        try:
            xyz = [float(line[k * width:(k + 1) * width]) for k in range(3)]
        except ValueError:
            continue
        lo = [min(a, b) for a, b in zip(lo, xyz)]
        hi = [max(a, b) for a, b in zip(hi, xyz)]
    if lo[0] == float("inf"):
        return None
    diagonal = sum((b - a) ** 2 for a, b in zip(lo, hi)) ** 0.5
    return diagonal / 50 if diagonal > 0 else None


def fmt(x):
    return "-" if x is None else ("%.6g" % x)


def cell(r):
    if r is None:
        return f"{'':>5} {'':>5} {'':>10} {'':>10}"
    return f"{r.code():>5} {r.losses:>2}/{r.notes:<2} {fmt(r.mesh):>10} {fmt(r.blank):>10}"


def main(argv):
    p = argparse.ArgumentParser(prog="damage-sweep.sh", description=__doc__)
    p.add_argument("builds", nargs="+", help="the build, and the reference build to compare with")
    p.add_argument("-j", type=int, default=4, dest="jobs")
    p.add_argument("-k", dest="keep", help="keep the copies, the undamaged files' runs and the runs flagged "
                   "in this folder")
    p.add_argument("-n", type=int, default=DEFAULT_COUNT, dest="count",
                   help="at most this many copies of a file (0: all of them)")
    p.add_argument("-o", dest="only", default="", help="only the files of these names")
    p.add_argument("-r", dest="cache", help="keep the reference build's runs of the copies in this file")
    p.add_argument("-s", dest="slice", help="only the copies listed in this file (lines: file mutation)")
    p.add_argument("-t", type=float, default=120, dest="limit", help="time limit of a run in seconds")
    p.add_argument("-w", dest="known", default=KNOWN_FILE,
                   help="the list of reference results known wrong (reference-wrong.txt unless given)")
    args = p.parse_args(argv)
    if len(args.builds) > 2:
        p.error("one build and at most one reference build")
    args.only = args.only.split()
    try:
        known = known_changes(args.known)  # read first: a fault in the list ends the sweep before its runs
    except ValueError as e:
        print(e, file=sys.stderr)
        return 2
    if args.count is not None and args.count <= 0:
        args.count = None
    new = os.path.abspath(args.builds[0])
    old = os.path.abspath(args.builds[1]) if len(args.builds) == 2 else None
    builds = [("new", new)] + ([("old", old)] if old else [])
    if args.keep:
        args.work = os.path.abspath(args.keep)
        os.makedirs(args.work, exist_ok=True)
    else:
        args.work = tempfile.mkdtemp(prefix="damage-sweep.")
    started = time.monotonic()
    try:
        return sweep(args, builds, started, known)
    finally:
        if not args.keep:
            shutil.rmtree(args.work, ignore_errors=True)


def sweep(args, builds, started, known):
    inputs = gather(args)
    cache = {}
    if args.cache and os.path.exists(args.cache):
        with open(args.cache) as f:
            for line in f:
                entry = json.loads(line)
                cache[entry["key"]] = Run.from_dict(entry["run"])

    def task(item, program, tag, build, file, name, sizes, limit, **extra):
        t = {"key": (item.name, name, program, tag), "program": program, "build": build, "file": file,
             "ext": item.ext, "sizes": sizes, "limit": limit, "keep": bool(args.keep),
             "folder": os.path.join(item.folder, f"{name}-{program}-{tag}")}
        t.update(extra)
        return t

    def mesh_of(item, program, tag):
        path = os.path.join(item.folder, f"undamaged-{program}-{tag}.dat")
        return path if os.path.exists(path) else None

    def key_of(item, copy, program):
        """A reference run's key in -r's file: the copy's content, name and way of
        running, the program, the sizes."""
        key = f"{program} {copy.sha} {' '.join(copy.sizes(item.sizes))}"
        return key + (f" name={copy.filename}" if copy.filename else "") + (" moved" if copy.moved else "")

    def undamaged_tasks(item, pellum):
        """The undamaged file's runs: pellum's (at the sizes found), or the others'."""
        out = []
        for program in programs.BY_FORMAT[item.ext]:
            if program.startswith("pellum") != pellum:
                continue
            for tag, build in builds:
                extra = {"keep_mesh": os.path.join(item.folder, f"undamaged-{program}-{tag}.dat")}
                if program == "velquor" and tag == "new":
                    extra["keep_lin"] = os.path.join(item.folder, "undamaged.lin")
                if program == "headless":
                    extra["keep_cmd"] = os.path.join(item.folder, f"undamaged-headless-{tag}.cmd")
                out.append(task(item, program, tag, build, item.path, UNDAMAGED, item.sizes, args.limit * 5, **extra))
        return out

    def find_sizes(item):
        """The sizes drevanto_headless chose for the undamaged file, else a fiftieth of its diagonal."""
        for tag, _ in builds:
            cmd = os.path.join(item.folder, f"undamaged-headless-{tag}.cmd")
            if not item.sizes and os.path.exists(cmd):
                with open(cmd) as f:
                    item.sizes = sizes_from(f.read())
        if not item.sizes:
            lin_file = item.path if item.ext == ".lin" else os.path.join(item.folder, "undamaged.lin")
            size = lin_diagonal_size(lin_file)
            item.sizes = ["-u", "%.4g" % (size if size else 10.0)]

    counted = {"copies": 0, "cached": 0}

    trimmed = []

    def copy_tasks(item):
        out = []
        # A slow file gets fewer damaging copies: each copy costs about the slowest
        # run of the undamaged file. Its sound copies all run.
        slowest = max((results[(item.name, UNDAMAGED, program, tag)].seconds
                       for program in programs.BY_FORMAT[item.ext] for tag, _ in builds), default=0)
        sound = [c for c in item.copies if c.sound]
        damaging = [c for c in item.copies if not c.sound]
        allowed = max(1, int(FILE_SECONDS / slowest)) if slowest > 0 else len(damaging)
        if allowed < len(damaging) and not args.slice:
            trimmed.append(f"{item.name} ({allowed} of {len(damaging)} damaging copies: its undamaged run "
                           f"took {slowest:.0f} s)")
            item.copies = sound + damaging[:allowed]
        for copy in item.copies:
            for program in programs.BY_FORMAT[item.ext]:
                if not copy.runs(program):
                    continue
                expect = copy.expect(program)
                for tag, build in builds:
                    undamaged = results[(item.name, UNDAMAGED, program, tag)]
                    if undamaged.end == "hang":
                        continue  # each copy would hang as well: the undamaged file's line says it
                    if tag == "old" and key_of(item, copy, program) in cache:
                        results[(item.name, copy.name, program, tag)] = cache[key_of(item, copy, program)]
                        counted["cached"] += 1
                        continue
                    limit = min(1200.0, max(args.limit, 10 * undamaged.seconds))
                    out.append(task(item, program, tag, build, copy.path, copy.name, copy.sizes(item.sizes), limit,
                                    undamaged_mesh=mesh_of(item, program, tag),
                                    expect={"mesh": expect.mesh, "blank": expect.blank, "sound": expect.sound},
                                    mesh_scale=expect.mesh ** 0.5, filename=copy.filename, moved=copy.moved,
                                    undamaged=undamaged.to_dict()))
        counted["copies"] += len(out)
        return out

    keep_reference = None
    if args.cache and len(builds) == 2:
        shas = {}

        def keep_reference(item, key):
            if not shas.get(item.name):
                shas[item.name] = {c.name: c for c in item.copies}
            k = key_of(item, shas[item.name][key[1]], key[2])
            with open(args.cache, "a") as f:
                f.write(json.dumps({"key": k, "run": results[key].to_dict()}) + "\n")

    # Each file's undamaged runs first (their sizes, meshes and times are what its
    # copies are measured by), then its copies; the files go on side by side.
    results = {}
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
        pending, left, done = {}, {}, 0

        def submit(item, stage, tasks):
            left[item.name] = len(tasks)
            for t in tasks:
                pending[pool.submit(do_run, t)] = (item, stage, t["key"])
            if not tasks:
                advance(item, stage)

        def advance(item, stage):
            if stage == "undamaged":
                find_sizes(item)
                submit(item, "pellum", undamaged_tasks(item, True))
            elif stage == "pellum":
                submit(item, "copies", copy_tasks(item))

        for item in inputs:
            submit(item, "undamaged", undamaged_tasks(item, False))
        while pending:
            finished, _ = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for f in finished:
                item, stage, key = pending.pop(f)
                results[key] = Run.from_dict(f.result())
                if keep_reference and key[3] == "old" and key[1] != UNDAMAGED and results[key].end != "nostart":
                    keep_reference(item, key)
                left[item.name] -= 1
                done += 1
                if done % 500 == 0:
                    print(f"{done} runs done, {len(pending)} waiting, {time.monotonic() - started:.0f} s",
                          file=sys.stderr)
                if left[item.name] == 0:
                    advance(item, stage)
    for line in trimmed:
        print("copies cut to the time: " + line, file=sys.stderr)
    return report(inputs, builds, results, counted["copies"], counted["cached"], started, trimmed, known,
                  os.path.basename(args.known))


def decision_headings(path=DECISIONS_FILE):
    """The headings of the decisions ("## ..."), their marks left out."""
    with open(path, encoding="utf-8") as f:
        return [line[3:].strip() for line in f if line.startswith("## ")]


def known_changes(path=KNOWN_FILE, decisions_path=DECISIONS_FILE):
    """{(file, program): verdicts.Known} from the list of reference results known
    wrong: lines "file program end why [decision]" for an undamaged file,
    "file:copy program end why [decision]" for a copy, "*:copy program end why
    [decision]" for that copy of every file (its end as-undamaged, or a class and
    exit status without the file's own areas); end as verdicts.Known reads it,
    the decision the beginning of one heading of docs/decisions.md."""
    known = {}
    if os.path.exists(path):
        try:
            decisions = decision_headings(decisions_path)
        except OSError as e:
            raise ValueError(f"{decisions_path}: the decisions the list's entries rest on cannot be read: "
                             f"{e.strerror}") from None
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.strip()
                if line and not line.startswith("#"):
                    try:
                        fields = line.split(None, 3)
                        if len(fields) < 4:
                            raise ValueError("an entry reads: file program end why [decision]")
                        file, program, end, why = fields
                        if program not in programs.PROGRAMS:
                            raise ValueError(f"{program}: no program of the sweep "
                                             f"({', '.join(programs.PROGRAMS)})")
                        entry = verdicts.Known(end, why, decisions)
                        if entry.as_undamaged and ":" not in file:
                            raise ValueError(f"{file}: an undamaged file is not read as itself: "
                                             f"{verdicts.AS_UNDAMAGED} is for a copy")
                        if file.startswith("*") and (not file.startswith("*:") or
                                                     any(k in entry.values for k in ("mesh", "blank"))):
                            raise ValueError(f"{file}: an entry for every file names a copy (*:copy) "
                                             f"and no file's areas")
                        if (file, program) in known:
                            raise ValueError(f"{file} {program}: listed twice")
                        known[(file, program)] = entry
                    except ValueError as e:
                        raise ValueError(f"{path}:{number}: {e}") from None
    return known


def said(r):
    """The first lines of what a run said, to be shown."""
    shown = [line[:programs.SAID_SHOWN_WIDTH] for line in r.said[:programs.SAID_LINES]]
    return "; ".join(shown) if shown else "nothing"


def report(inputs, builds, results, runs, cached, started, trimmed, known, known_name):
    two = len(builds) == 2
    known_lines, changed_lines, silent_lines = [], [], []
    named = 0
    counts = {f: 0 for f in verdicts.FLAGS}
    old_counts = {f: 0 for f in verdicts.FLAGS}
    better = silent_both = 0
    head = f"{'file':<40} {'copy':<26} {'program':<9} "
    sub = "exit L/N       mesh      blank"
    print(head + (f"reference: {sub:<30}  " if two else "") + f"build: {sub:<30}  flags")
    copies = harmless = options = skipped = 0

    def explained(file, copy, program, new, undamaged, expect, flags):
        """Whether an entry of the list explains the run's change (the file's or
        copy's own entry first, then the copy's entry for every file); its line
        printed at the end."""
        keys = [(file, program)] if copy is None else [(f"{file}:{copy}", program), (f"*:{copy}", program)]
        entry = next((known[k] for k in keys if k in known), None)
        if entry and entry.explains(program, new, undamaged, expect, flags):
            known_lines.append((f"{file} {copy} {program}" if copy else f"{file} {program}") +
                               f": {entry.why} (decision: {entry.decision})")
            return entry
        return None

    for item in inputs:
        copies += len(item.copies)
        harmless += sum(1 for c in item.copies if c.harmless)
        options += sum(1 for c in item.copies if c.option)
        for copy in [None] + item.copies:
            name = copy.name if copy else UNDAMAGED
            for program in programs.BY_FORMAT[item.ext]:
                if copy and not copy.runs(program):
                    continue
                new = results.get((item.name, name, program, "new"))
                old = results.get((item.name, name, program, "old"))
                if new is None:
                    skipped += 1
                    continue
                flags, oflags = [], []
                if copy is None:
                    # The undamaged file's own run: only a hang or a crash is its fault.
                    def own(r):
                        return [f for f, e in (("HANG", "hang"), ("CRASH", "crash")) if r.end == e]
                    flags = own(new)
                    if two:
                        for f in own(old):
                            old_counts[f] += 1
                        is_worse = verdicts.undamaged_worse(new, old)
                        changed = verdicts.result_changed(program, new, old)
                        if (is_worse or changed) and explained(item.name, None, program, new, None, None, []):
                            flags.append("KNOWN")
                        else:
                            flags += (["WORSE"] if is_worse else []) + (["DIFFERS"] if changed else [])
                else:
                    nu = results[(item.name, UNDAMAGED, program, "new")]
                    expect = copy.expect(program)
                    flags = verdicts.own_flags(program, new, nu, expect)
                    # One build: a flag the list explains (the copy's result other
                    # than the file's is right) is known, as against a reference.
                    if not two and flags and explained(item.name, name, program, new, nu, expect, flags):
                        flags = ["KNOWN"]
                    if two and old is None:
                        skipped += 1
                    elif two:
                        ou = results[(item.name, UNDAMAGED, program, "old")]
                        oflags = verdicts.own_flags(program, old, ou, expect)
                        for f in oflags:
                            old_counts[f] += 1
                        is_worse = verdicts.worse(program, new, nu, flags, old, ou, oflags, expect)
                        changed = copy.sound is not None and verdicts.copy_differs(program, new, nu, old, ou, expect)
                        silent = "SILENT" in flags
                        if is_worse and not changed and not copy.sound and not flags and \
                                verdicts.named_only(program, new, nu, old, ou):
                            flags.append("NAMED")
                            named += 1
                        elif (is_worse or changed or silent) and (entry := explained(
                                item.name, name, program, new, nu, expect,
                                [f for f in flags if f not in oflags or f == "SILENT"])):
                            # The flags the reference's run has too stay; a refusal or a
                            # loss the entry names right is none, nor a whole result it pins.
                            flags = [f for f in flags if f in oflags and f != "SILENT" and
                                     not (f == "REFUSED" and entry.outcome == "refused") and
                                     not (f == "CALLED-LOSS" and entry.outcome == "loss")] + ["KNOWN"]
                        else:
                            flags += (["WORSE"] if is_worse else []) + (["DIFFERS"] if changed else [])
                            if not is_worse and not changed and oflags and not flags:
                                flags.append("better")
                                better += 1
                for f in flags:
                    if f in counts:
                        counts[f] += 1
                line = f"{item.name[-40:]:<40} {name[:26]:<26} {program:<9} "
                if two:
                    line += f"{cell(old):<41}  "
                print(line + f"{cell(new):<30}  {' '.join(flags)}".rstrip())
                both = (f"{item.name} {name} {program}\n" +
                        (f"    reference: {cell(old).strip()}  said: {said(old)}\n" if two and old else "") +
                        f"    build:     {cell(new).strip()}  said: {said(new)}")
                if "DIFFERS" in flags:
                    changed_lines.append(both)
                if "SILENT" in flags:
                    silent_both += "SILENT" in oflags
                    e = copy.expect(program)
                    silent_lines.append(both + f"\n    undamaged: {cell(results[(item.name, UNDAMAGED, program, 'new')]).strip()}"
                                        + (f" (the copy's mesh x{e.mesh:.6g}, blank x{e.blank:.6g})"
                                           if (e.mesh, e.blank) != (1, 1) else ""))
    programs_runs = sum(len(programs.BY_FORMAT[i.ext]) for i in inputs)
    minutes, seconds = divmod(int(time.monotonic() - started), 60)
    print(f"{len(inputs)} files, {copies} copies ({harmless} harmless, {options} option copies), "
          f"{programs_runs * len(builds) + runs} runs ({cached} of the reference's from its file), "
          f"{minutes} min {seconds} s")
    if trimmed:
        print(f"{len(trimmed)} slow files had fewer damaging copies: " + "; ".join(trimmed))
    if skipped:
        print(f"{skipped} copy runs not made: the undamaged file's run of that program hit its time limit")
    unstarted = [(k, r) for k, r in results.items() if r.end == "nostart"]
    for (file, name, program, tag), r in unstarted[:20]:
        print(f"not run: {file} {name} {program} ({'reference' if tag == 'old' else 'build'}): {r.why}")
    if unstarted:
        print(f"{len(unstarted)} runs could not be made: the sweep is not complete")
    own = [f for f in verdicts.FLAGS if f not in ("WORSE", "DIFFERS")]
    print("flags in the build: " + ", ".join(f"{f} {counts[f]}" for f in own))
    if two:
        print("flags in the reference: " + ", ".join(f"{f} {old_counts[f]}" for f in own))
        for line in known_lines:
            print("known, the reference was wrong: " + line)
    if silent_lines:
        print(f"exit 0 and no loss named with a result not the file's (SILENT), each to be mended or explained "
              f"in {known_name} where the build is right:")
        for line in silent_lines:
            print("  " + line)
    if two:
        if changed_lines:
            print(f"results changed from the reference's on sound input (DIFFERS), each to be read before "
                  f"it lands and explained in {known_name} where the build is right:")
            for line in changed_lines:
                print("  " + line)
        print(f"{counts['WORSE']} runs got worse than in the reference, {better} better, "
              f"{counts['DIFFERS']} results on sound input changed (not explained), "
              f"{counts['SILENT']} runs gave exit 0 and a result not the file's (SILENT, not explained; "
              f"{silent_both} of them in the reference too), "
              f"{named} damaged copies named as a loss where the reference said nothing, with the same result")
        return 2 if unstarted else 1 if counts["WORSE"] or counts["DIFFERS"] or counts["SILENT"] else 0
    return 2 if unstarted else 1 if any(counts.values()) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
