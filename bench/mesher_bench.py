#!/usr/bin/python3
"""Mesher benchmark: pellum and gmsh mesh the same geometries at the same target size.

For every geometry the script writes the LIN geometry that pellum reads and builds the
same shape in gmsh (python3-gmsh), meshes it with pellum's default route, with its
alternative route ("-a") and with gmsh in one run, and judges the meshes
with the mesher's own final quality check (mesher_quality_probe).  It prints, per
geometry and mesher: wall time, elements, quad share, smallest corner angle, worst aspect
ratio, the share of elements failing the quality check and the area error where the
exact area is known.  A surface that pellum does not
mesh is counted from its "velt.msg".  pellum's time includes its quality improvement.

    /usr/bin/python3 bench/mesher_bench.py [--bin <build>/bin] [--keep <folder>]
"""
import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import gmsh

W = math.sqrt(0.5)


# ---------------------------------------------------------------- LIN writing
def lin_point(p):
    return "%10.5f%10.5f%10.5f\n" % tuple(p)


def lin_values(vals):
    out = ""
    for i in range(0, len(vals), 3):
        out += "".join("%10.6f" % v for v in vals[i:i + 3]) + "\n"
    return out


def lin_surface(sid, k1, k2, m1, m2, kind, uk, vk, weights, cps, lines3, linesuv=()):
    """One SURF record: 3-D boundary lines, then (u, v) lines.  One 3-D line more than
    (u, v) lines makes the first 3-D line the natural boundary."""
    flag = 1 if linesuv else 0
    count = len(lines3) + len(linesuv)
    t = "SURF%7d\n%5d%5d%5d%6d\n%5d%5d%5d%5d%5d\n" % (sid, 1, flag, count, 0, k1, k2, m1, m2,
                                                      kind)
    t += lin_values(uk) + lin_values(vk)
    if kind > 10:
        t += lin_values(weights)
    for c in cps:
        t += lin_point(c)
    t += "%10.6f%10.6f\n%10.6f%10.6f\n" % (0.0, 1.0, 0.0, 1.0)
    for line in list(lines3) + list(linesuv):
        t += "LINE\n" + "".join(lin_point(p) for p in line)
    return t


def circle(cx, cy, r, n=72, z=0.0, clockwise=False):
    pts = []
    for i in range(n + 1):
        a = 2 * math.pi * i / n * (-1 if clockwise else 1)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a), z))
    return pts


def arc(r, a0, a1, z, n):
    return [(r * math.cos(a0 + (a1 - a0) * i / n), r * math.sin(a0 + (a1 - a0) * i / n), z)
            for i in range(n + 1)]


def bilinear(sid, c00, c10, c11, c01):
    """A bilinear patch with its 3-D boundary (untrimmed)."""
    return lin_surface(sid, 1, 1, 1, 1, 1, [0, 0, 1, 1], [0, 0, 1, 1], [],
                       [c00, c10, c01, c11], [[c00, c10, c11, c01, c00]])


# ---------------------------------------------------------------- geometries
PLATE = dict(w=200.0, h=120.0, holes=[(50.0, 60.0, 20.0), (140.0, 40.0, 12.0), (150.0, 90.0, 10.0)])


def plate_lin():
    w, h = PLATE["w"], PLATE["h"]
    corners = [(0, 0, 0), (w, 0, 0), (w, h, 0), (0, h, 0)]
    outer = corners + [corners[0]]
    holes3 = [circle(cx, cy, r, clockwise=True) for cx, cy, r in PLATE["holes"]]
    holesuv = [[(p[0] / w, p[1] / h, 0.0) for p in c] for c in holes3]
    return lin_surface(1, 1, 1, 1, 1, 1, [0, 0, 1, 1], [0, 0, 1, 1], [],
                       [(0, 0, 0), (w, 0, 0), (0, h, 0), (w, h, 0)], [outer] + holes3, holesuv)


def plate_gmsh():
    occ = gmsh.model.occ
    rect = occ.addRectangle(0, 0, 0, PLATE["w"], PLATE["h"])
    disks = [occ.addDisk(cx, cy, 0, r, r) for cx, cy, r in PLATE["holes"]]
    occ.cut([(2, rect)], [(2, d) for d in disks])
    occ.synchronize()


RING = dict(ro=72.0, ri=52.0)


def ring_lin():
    """The flat flange of a drawn cup: a round outer loop and a round hole."""
    ro, ri = RING["ro"], RING["ri"]
    outer = circle(0, 0, ro, n=144)
    hole3 = circle(0, 0, ri, n=104, clockwise=True)
    uv = [[((p[0] + ro) / (2 * ro), (p[1] + ro) / (2 * ro), 0.0) for p in c] for c in (outer, hole3)]
    return lin_surface(1, 1, 1, 1, 1, 1, [0, 0, 1, 1], [0, 0, 1, 1], [],
                       [(-ro, -ro, 0), (ro, -ro, 0), (-ro, ro, 0), (ro, ro, 0)], [outer, hole3], uv)


def ring_gmsh():
    occ = gmsh.model.occ
    outer = occ.addDisk(0, 0, 0, RING["ro"], RING["ro"])
    hole = occ.addDisk(0, 0, 0, RING["ri"], RING["ri"])
    occ.cut([(2, outer)], [(2, hole)])
    occ.synchronize()


CYL = dict(r=50.0, length=100.0)


def quarter_cylinder_patch(sid, r, z0, z1, a0):
    """A rational quarter cylinder from angle a0 to a0 + 90 degrees, z0..z1."""
    c, s = math.cos(a0), math.sin(a0)
    p0 = (r * c, r * s)
    p1 = (r * (c - s), r * (s + c))
    p2 = (-r * s, r * c)
    cps = [(p0[0], p0[1], z0), (p1[0], p1[1], z0), (p2[0], p2[1], z0),
           (p0[0], p0[1], z1), (p1[0], p1[1], z1), (p2[0], p2[1], z1)]
    b = arc(r, a0, a0 + math.pi / 2, z0, 30) + list(reversed(arc(r, a0, a0 + math.pi / 2, z1, 30)))
    b.append(b[0])
    return lin_surface(sid, 2, 1, 2, 1, 11, [0, 0, 0, 1, 1, 1], [0, 0, 1, 1], [1, W, 1, 1, W, 1],
                       cps, [b])


def cylinder_lin():
    return quarter_cylinder_patch(1, CYL["r"], 0.0, CYL["length"], 0.0)


def cylinder_gmsh():
    occ = gmsh.model.occ
    c = occ.addCircle(0, 0, 0, CYL["r"], angle1=0, angle2=math.pi / 2)
    occ.extrude([(1, c)], 0, 0, CYL["length"])
    occ.synchronize()


CUP = dict(rb=40.0, rf=10.0, height=60.0)


def cup_lin():
    rb, rf, hgt = CUP["rb"], CUP["rf"], CUP["height"]
    rw = rb + rf
    t = ""
    # Bottom: a plane trimmed by the circle r = rb.
    bottom = circle(0, 0, rb)
    uv = [((p[0] + rb) / (2 * rb), (p[1] + rb) / (2 * rb), 0.0) for p in bottom]
    t += lin_surface(1, 1, 1, 1, 1, 1, [0, 0, 1, 1], [0, 0, 1, 1], [],
                     [(-rb, -rb, 0), (rb, -rb, 0), (-rb, rb, 0), (rb, rb, 0)], [bottom], [uv])
    sid = 2
    for q in range(4):
        a0 = q * math.pi / 2
        c, s = math.cos(a0), math.sin(a0)
        sweep = [((c, s), 1.0), ((c - s, s + c), W), ((-s, c), 1.0)]
        profile = [((rb, 0.0), 1.0), ((rw, 0.0), W), ((rw, rf), 1.0)]
        cps, wts = [], []
        for (pr, pz), wp in profile:          # v: the profile
            for (sx, sy), ws in sweep:        # u fastest: the sweep
                cps.append((pr * sx, pr * sy, pz))
                wts.append(wp * ws)
        b = arc(rb, a0, a0 + math.pi / 2, 0.0, 20)
        for i in range(1, 11):
            a = math.pi / 2 * i / 10
            r = rb + rf * math.sin(a)
            b.append((r * math.cos(a0 + math.pi / 2), r * math.sin(a0 + math.pi / 2), rf - rf * math.cos(a)))
        b += list(reversed(arc(rw, a0, a0 + math.pi / 2, rf, 20)))[1:]
        for i in range(9, -1, -1):
            a = math.pi / 2 * i / 10
            r = rb + rf * math.sin(a)
            b.append((r * math.cos(a0), r * math.sin(a0), rf - rf * math.cos(a)))
        t += lin_surface(sid, 2, 2, 2, 2, 11, [0, 0, 0, 1, 1, 1], [0, 0, 0, 1, 1, 1], wts, cps, [b])
        sid += 1
        t += quarter_cylinder_patch(sid, rw, rf, hgt, a0)
        sid += 1
    return t


def cup_gmsh():
    occ = gmsh.model.occ
    rb, rf, hgt = CUP["rb"], CUP["rf"], CUP["height"]
    p0 = occ.addPoint(0, 0, 0)
    p1 = occ.addPoint(rb, 0, 0)
    pc = occ.addPoint(rb, 0, rf)
    p2 = occ.addPoint(rb + rf, 0, rf)
    p3 = occ.addPoint(rb + rf, 0, hgt)
    l1 = occ.addLine(p0, p1)
    a = occ.addCircleArc(p1, pc, p2)
    l2 = occ.addLine(p2, p3)
    occ.revolve([(1, l1), (1, a), (1, l2)], 0, 0, 0, 0, 0, 1, 2 * math.pi)
    occ.synchronize()


GRID = dict(n=20, cell=10.0, amp=8.0)


def grid_z(x, y):
    span = GRID["n"] * GRID["cell"]
    return GRID["amp"] * math.sin(math.pi * x / span) * math.sin(math.pi * y / span)


def grid_lin():
    n, d = GRID["n"], GRID["cell"]
    t, sid = "", 1
    for j in range(n):
        for i in range(n):
            pts = [(x, y, grid_z(x, y)) for x, y in
                   [(i * d, j * d), ((i + 1) * d, j * d), ((i + 1) * d, (j + 1) * d), (i * d, (j + 1) * d)]]
            t += bilinear(sid, pts[0], pts[1], pts[2], pts[3])
            sid += 1
    return t


def grid_gmsh():
    geo = gmsh.model.geo
    n, d = GRID["n"], GRID["cell"]
    pid = {}
    for j in range(n + 1):
        for i in range(n + 1):
            pid[i, j] = geo.addPoint(i * d, j * d, grid_z(i * d, j * d))
    hl, vl = {}, {}
    for j in range(n + 1):
        for i in range(n):
            hl[i, j] = geo.addLine(pid[i, j], pid[i + 1, j])
    for j in range(n):
        for i in range(n + 1):
            vl[i, j] = geo.addLine(pid[i, j], pid[i, j + 1])
    for j in range(n):
        for i in range(n):
            loop = geo.addCurveLoop([hl[i, j], vl[i + 1, j], -hl[i, j + 1], -vl[i, j]])
            geo.addSurfaceFilling([loop])
    geo.synchronize()


BOX = dict(a=100.0, b=60.0, c=40.0)


def box_lin():
    """A box of six bilinear faces, each turned outwards."""
    a, b, c = BOX["a"], BOX["b"], BOX["c"]
    p = [(x, y, z) for z in (0, c) for y in (0, b) for x in (0, a)]
    faces = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]
    return "".join(bilinear(i + 1, p[f[0]], p[f[1]], p[f[2]], p[f[3]]) for i, f in enumerate(faces))


def box_gmsh():
    gmsh.model.occ.addBox(0, 0, 0, BOX["a"], BOX["b"], BOX["c"])
    gmsh.model.occ.synchronize()


SADDLE = dict(w=80.0, h=15.0)


def saddle_corners():
    w, h = SADDLE["w"], SADDLE["h"]
    return [(0, 0, h), (w, 0, -h), (w, w, h), (0, w, -h)]


def saddle_lin():
    """A hyperbolic paraboloid: one bilinear patch with its corners up and down."""
    return bilinear(1, *saddle_corners())


def saddle_gmsh():
    geo = gmsh.model.geo
    pts = [geo.addPoint(*c) for c in saddle_corners()]
    lines = [geo.addLine(pts[i], pts[(i + 1) % 4]) for i in range(4)]
    geo.addSurfaceFilling([geo.addCurveLoop(lines)])
    geo.synchronize()


PLATE_AREA = PLATE["w"] * PLATE["h"] - sum(math.pi * r * r for _, _, r in PLATE["holes"])
RING_AREA = math.pi * (RING["ro"] ** 2 - RING["ri"] ** 2)
CYL_AREA = 0.5 * math.pi * CYL["r"] * CYL["length"]
BOX_AREA = 2 * (BOX["a"] * BOX["b"] + BOX["a"] * BOX["c"] + BOX["b"] * BOX["c"])

# title, stem, size, LIN writer, gmsh builder, surfaces, exact area (None: not known here)
GEOMETRIES = [
    ("plate with holes", "plate", 8.0, plate_lin, plate_gmsh, 1, PLATE_AREA),
    ("flat ring", "ring3", 3.0, ring_lin, ring_gmsh, 1, RING_AREA),
    ("flat ring", "ring8", 8.0, ring_lin, ring_gmsh, 1, RING_AREA),
    ("quarter cylinder", "cylinder", 5.0, cylinder_lin, cylinder_gmsh, 1, CYL_AREA),
    ("filleted cup", "cup", 5.0, cup_lin, cup_gmsh, 9, None),
    ("grid of 400 surfaces", "grid400", 2.5, grid_lin, grid_gmsh, 400, None),
    ("box of six faces", "box", 10.0, box_lin, box_gmsh, 6, BOX_AREA),
    ("saddle", "saddle", 8.0, saddle_lin, saddle_gmsh, 1, None),
]

# pellum's routes: the default mesh driver and the alternative one.
ROUTES = [("pellum", []), ("pellum -a", ["-a"])]


# ---------------------------------------------------------------- runs
def probe(probe_exe, mesh, size):
    r = subprocess.run([probe_exe, mesh, "%g" % size],
                       capture_output=True, text=True)
    if r.returncode != 0:
        return None, (r.stderr or r.stdout).strip()
    return dict(kv.split("=") for kv in r.stdout.split()), ""


def run_pellum(pellum, folder, stem, lin, size, extra):
    path = os.path.join(folder, stem + ".lin")
    with open(path, "w") as f:
        f.write("VELT DATA\nPART BENCH\n" + lin)
    t0 = time.perf_counter()
    r = subprocess.run([pellum, "-q", "-l", stem + ".lin", "-u", "%g" % size, "-s", "0"] + extra,
                       cwd=folder, capture_output=True, text=True)
    elapsed = time.perf_counter() - t0
    msg = ""
    msg_path = os.path.join(folder, "velt.msg")
    if os.path.exists(msg_path):
        with open(msg_path, errors="replace") as f:
            msg = f.read()
    skipped = len(set(re.findall(r"SKIP SURFACE\s+(\d+)", msg)))
    dat = os.path.join(folder, "velt.dat")
    return elapsed, r.returncode, (dat if os.path.exists(dat) else None), skipped


def run_gmsh(folder, stem, build, size):
    gmsh.initialize()
    gmsh.option.setNumber("General.Terminal", 0)
    gmsh.model.add(stem)
    build()
    gmsh.option.setNumber("Mesh.MeshSizeMin", size)
    gmsh.option.setNumber("Mesh.MeshSizeMax", size)
    gmsh.option.setNumber("Mesh.Algorithm", 6)  # 8 crashes in gmsh 4.8
    gmsh.option.setNumber("Mesh.RecombineAll", 1)
    gmsh.option.setNumber("Mesh.MshFileVersion", 2.2)
    t0 = time.perf_counter()
    gmsh.model.mesh.generate(2)
    elapsed = time.perf_counter() - t0
    path = os.path.join(folder, stem + "_gmsh.msh")
    gmsh.write(path)
    gmsh.finalize()
    return elapsed, path


def row(geom, mesher, size, seconds, stats, exact, note):
    if stats is None:
        return "| %s | %s | %g | %.3f | - | - | - | - | - | - | %s |" % (geom, mesher, size, seconds, note)
    n = int(stats["elements"])
    q = int(stats["quads"])
    fail = int(stats["failed"])
    err = "%+.2f %%" % (100.0 * (float(stats["area"]) - exact) / exact) if exact else "-"
    return "| %s | %s | %g | %.3f | %d | %.1f %% | %s | %s | %.1f %% | %s | %s |" % (
        geom, mesher, size, seconds, n, 100.0 * q / n if n else 0.0, stats["minangle"],
        stats["maxaspect"], 100.0 * fail / n if n else 0.0, err, note)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default=os.path.join(here, "..", "build", "bin"))
    ap.add_argument("--keep", help="folder to keep the meshes in")
    args = ap.parse_args()
    pellum = os.path.abspath(os.path.join(args.bin, "pellum"))
    probe_exe = os.path.abspath(os.path.join(args.bin, "mesher_quality_probe"))
    for exe in (pellum, probe_exe):
        if not os.access(exe, os.X_OK):
            sys.exit("missing %s: build the targets pellum and mesher_quality_probe" % exe)
    top = args.keep or tempfile.mkdtemp(prefix="mesher_bench_")
    print("| geometry | mesher | size mm | time s | elements | quads | min angle | "
          "worst aspect | failing check | area error | note |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for title, stem, size, lin, build, nsurf, exact in GEOMETRIES:
        folder = os.path.join(top, stem)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name, extra in ROUTES:
            secs, rc, dat, skipped = run_pellum(pellum, folder, stem, lin(), size, extra)
            stats, err = (probe(probe_exe, dat, size) if dat else (None, "no velt.dat"))
            note = "exit %d" % rc
            if skipped:
                note += ", %d of %d surfaces not meshed" % (skipped, nsurf)
            if err:
                note += ", " + err
            if "FILLED" in open(os.path.join(folder, "velt.msg"), errors="replace").read():
                note += ", fall-back fill ran"
            print(row(title, name, size, secs, stats, exact, note), flush=True)
        secs, msh = run_gmsh(folder, stem, build, size)
        stats, err = probe(probe_exe, msh, size)
        print(row(title, "gmsh " + gmsh.__version__, size, secs, stats, exact, err), flush=True)
    if not args.keep:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    main()
