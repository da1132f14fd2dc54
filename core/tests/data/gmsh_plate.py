"""Meshes a 100 x 60 plate with three round holes with gmsh and writes it
for the core topology tests.

usage: gmsh_plate.py <output> <recombine 0|1>

Output (text): "nodes elements loops", one "x y z" line per node, one
"n1 n2 n3 n4" line per element (1-based; a triangle repeats n1 as n4), then
per curve loop of the plate (outer first) the number of mesh nodes gmsh put
on it.
"""
import sys

import gmsh

out, recombine = sys.argv[1], sys.argv[2] == "1"
gmsh.initialize()
gmsh.option.setNumber("General.Terminal", 0)
gmsh.model.add("plate")
occ = gmsh.model.occ
plate = occ.addRectangle(0, 0, 0, 100, 60)
holes = [occ.addDisk(x, y, 0, r, r) for x, y, r in ((20, 30, 8), (50, 20, 6), (78, 38, 10))]
occ.cut([(2, plate)], [(2, h) for h in holes])
occ.synchronize()
gmsh.option.setNumber("Mesh.MeshSizeMax", 6.0)
if recombine:
    gmsh.option.setNumber("Mesh.RecombineAll", 1)
gmsh.model.mesh.generate(2)
gmsh.model.mesh.renumberNodes()

tags, coords, _ = gmsh.model.mesh.getNodes()
index = {int(t): i + 1 for i, t in enumerate(tags)}
elements = []
for etype, _, enodes in zip(*gmsh.model.mesh.getElements(2)):
    n = gmsh.model.mesh.getElementProperties(etype)[3]
    for k in range(0, len(enodes), n):
        ids = [index[int(t)] for t in enodes[k:k + n]]
        elements.append(ids + [ids[0]] if n == 3 else ids)

surface = gmsh.model.getEntities(2)[0][1]
# Group the boundary curves into loops through their shared end nodes.
loops = []
for _, curve in gmsh.model.getBoundary([(2, surface)], oriented=False):
    ctags, _, _ = gmsh.model.mesh.getNodes(1, abs(curve), includeBoundary=True)
    nodes = set(int(t) for t in ctags)
    touching = [loop for loop in loops if loop & nodes]
    for loop in touching:
        loops.remove(loop)
        nodes |= loop
    loops.append(nodes)
loops = [len(loop) for loop in loops]
loops.sort(reverse=True)  # the outer rim has the most nodes at this size

with open(out, "w") as f:
    f.write(f"{len(tags)} {len(elements)} {len(loops)}\n")
    for i in range(len(tags)):
        f.write(f"{coords[3*i]!r} {coords[3*i+1]!r} {coords[3*i+2]!r}\n")
    for e in elements:
        f.write(" ".join(map(str, e)) + "\n")
    for n in loops:
        f.write(f"{n}\n")
gmsh.finalize()
