"""Reads the exports of the main job with the peers, one line each:
   AUDIT <errors>           ezdxf's audit of the blank's DXF
   POLYLINES <count>        closed polylines in it
   UNITS <code>             its header's $INSUNITS (1 inch, 4 mm; 0 none)
   MESHIO <points> <cells>  meshio's reading of the results' NASTRAN
   GMSH <nodes> <elements>  gmsh's reading of the same file
meshio takes every field of an element card after the property as a node,
thicknesses on a continuation card (TFLAG, T1..T4) too: it reads a copy without
the element cards' continuations."""
import os
import sys
import tempfile

import ezdxf
import gmsh
import meshio

dxf, nas = sys.argv[1], sys.argv[2]
doc = ezdxf.readfile(dxf)
auditor = doc.audit()
print("AUDIT", len(auditor.errors))
print("POLYLINES", sum(1 for e in doc.modelspace() if e.dxftype() == "POLYLINE" and e.is_closed))
print("UNITS", doc.header.get("$INSUNITS", 0))

with open(nas) as f:
    lines = f.read().splitlines()
plain = []
for line in lines:
    if line.startswith(("CQUAD4", "CTRIA3")) and len(line) > 72:
        plain.append(line[:72].rstrip())
    elif line.startswith("+E"):
        continue
    else:
        plain.append(line)
with tempfile.NamedTemporaryFile("w", suffix=".nas", delete=False) as f:
    f.write("\n".join(plain) + "\n")
mesh = meshio.read(f.name, file_format="nastran")
os.unlink(f.name)
print("MESHIO", len(mesh.points), sum(len(block.data) for block in mesh.cells))

gmsh.initialize(["gmsh", "-v", "0"])
gmsh.open(nas)
nodes = gmsh.model.mesh.getNodes()[0]
elements = sum(len(tags) for tags in gmsh.model.mesh.getElements(2)[1])
print("GMSH", len(nodes), elements)
gmsh.finalize()
