"""Meshes in NASTRAN bulk data (the mesher's "velt.dat"): their area, and how far
the nodes of one mesh lie off another."""

import numpy as np


def _num(text):
    text = text.strip().replace("D", "E")
    if not text:
        return 0.0
    # NASTRAN's short exponent: "1.5-3" is 1.5E-3.
    for i in range(len(text) - 1, 0, -1):
        if text[i] in "+-" and text[i - 1] not in "eE":
            text = text[:i] + "E" + text[i:]
            break
    return float(text)


def read(path):
    """(nodes as an n x 3 array, triangles as an m x 3 array of row indices)."""
    index, xyz, elements, last = {}, [], [], None
    with open(path, "r", encoding="latin-1") as f:
        for line in f:
            if line.startswith("GRID*"):
                last = int(line[8:24])
                index[last] = len(xyz)
                xyz.append([_num(line[40:56]), _num(line[56:72]), 0.0])
            elif line.startswith("*") and last is not None and last in index:
                xyz[index[last]][2] = _num(line[8:24])
            elif line.startswith("GRID"):
                g = int(line[8:16])
                index[g] = len(xyz)
                xyz.append([_num(line[24:32]), _num(line[32:40]), _num(line[40:48])])
            elif line.startswith("CTRIA3"):
                elements.append([int(line[24:32]), int(line[32:40]), int(line[40:48])])
            elif line.startswith("CQUAD4"):
                a, b, c, d = (int(line[k:k + 8]) for k in (24, 32, 40, 48))
                elements += [[a, b, c], [a, c, d]]
    nodes = np.array(xyz, dtype=float).reshape(-1, 3)
    tris = np.array([[index[n] for n in e] for e in elements if all(n in index for n in e)], dtype=int).reshape(-1, 3)
    return nodes, tris


def area(mesh):
    nodes, tris = mesh
    if len(tris) == 0:
        return 0.0
    a, b, c = nodes[tris[:, 0]], nodes[tris[:, 1]], nodes[tris[:, 2]]
    return float(0.5 * np.linalg.norm(np.cross(b - a, c - a), axis=1).sum())


def median_edge(mesh):
    nodes, tris = mesh
    if len(tris) == 0:
        return 0.0
    return float(np.median(np.linalg.norm(nodes[tris[:, 1]] - nodes[tris[:, 0]], axis=1)))


def _point_triangle(p, a, b, c):
    """Distances of points p (k x 3) to triangles (a, b, c each k x 3), pairwise."""
    ab, ac, ap = b - a, c - a, p - a
    d1, d2 = (ab * ap).sum(1), (ac * ap).sum(1)
    bp = p - b
    d3, d4 = (ab * bp).sum(1), (ac * bp).sum(1)
    cp = p - c
    d5, d6 = (ab * cp).sum(1), (ac * cp).sum(1)
    va, vb, vc = d3 * d6 - d5 * d4, d5 * d2 - d1 * d6, d1 * d4 - d3 * d2
    with np.errstate(divide="ignore", invalid="ignore"):
        denom = va + vb + vc
        v = np.where(denom != 0, vb / denom, 0.0)
        w = np.where(denom != 0, vc / denom, 0.0)
        q = a + ab * v[:, None] + ac * w[:, None]  # inside the face
        # The regions outside: the nearest point of each edge, and the corners.
        def seg(x, y):
            xy = y - x
            t = np.clip(((p - x) * xy).sum(1) / np.maximum((xy * xy).sum(1), 1e-300), 0.0, 1.0)
            return x + xy * t[:, None]
        inside = (va >= 0) & (vb >= 0) & (vc >= 0) & (denom > 0)
        best = np.where(inside[:, None], q, seg(a, b))
        dist = np.linalg.norm(p - best, axis=1)
        for x, y in ((b, c), (c, a)):
            dist = np.minimum(dist, np.where(inside, dist, np.linalg.norm(p - seg(x, y), axis=1)))
    return dist


def nodes_off(mesh, reference, tolerance):
    """The count of the mesh's nodes farther than tolerance from every triangle of
    the reference mesh, and the largest such distance."""
    nodes, _ = mesh
    rnodes, rtris = reference
    if len(nodes) == 0:
        return 0, 0.0
    if len(rtris) == 0:
        return len(nodes), float("inf")
    # Nodes where the reference has a node are on it.
    known = set(map(tuple, np.round(rnodes / tolerance).astype(np.int64)))
    rest = [n for n, key in enumerate(map(tuple, np.round(nodes / tolerance).astype(np.int64))) if key not in known]
    if not rest:
        return 0, 0.0
    a, b, c = rnodes[rtris[:, 0]], rnodes[rtris[:, 1]], rnodes[rtris[:, 2]]
    lo = np.minimum(np.minimum(a, b), c) - tolerance
    hi = np.maximum(np.maximum(a, b), c) + tolerance
    cell = max(float(np.percentile(np.max(hi - lo, axis=1), 90)), tolerance, 1e-9)
    # Each triangle listed in every cell its box (grown by the tolerance) touches.
    grid = {}
    ilo, ihi = np.floor(lo / cell).astype(np.int64), np.floor(hi / cell).astype(np.int64)
    for t in range(len(rtris)):
        for i in range(ilo[t, 0], ihi[t, 0] + 1):
            for j in range(ilo[t, 1], ihi[t, 1] + 1):
                for k in range(ilo[t, 2], ihi[t, 2] + 1):
                    grid.setdefault((i, j, k), []).append(t)
    rest = np.array(rest)
    keys, inverse = np.unique(np.floor(nodes[rest] / cell).astype(np.int64), axis=0, return_inverse=True)
    inverse = inverse.reshape(-1)
    order = np.argsort(inverse, kind="stable")
    bounds = np.searchsorted(inverse[order], np.arange(len(keys) + 1))
    # Every node paired with the triangles of its cell, measured at once.
    pn, pt, lost = [], [], []
    for g, key in enumerate(map(tuple, keys)):
        members = rest[order[bounds[g]:bounds[g + 1]]]
        cands = grid.get(key)
        if not cands:
            lost.append(members)
            continue
        pn.append(np.repeat(members, len(cands)))
        pt.append(np.tile(np.array(cands), len(members)))
    off = int(sum(len(m) for m in lost))
    worst = float("inf") if off else 0.0
    if pn:
        pn, pt = np.concatenate(pn), np.concatenate(pt)
        d = _point_triangle(nodes[pn], a[pt], b[pt], c[pt])
        starts = np.flatnonzero(np.r_[True, pn[1:] != pn[:-1]])
        nearest = np.minimum.reduceat(d, starts)
        far = nearest > tolerance
        off += int(far.sum())
        if far.any():
            worst = max(worst, float(nearest[far].max()))
    return off, worst
