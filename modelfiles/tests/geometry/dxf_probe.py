"""Reads a DXF with ezdxf, audits it and prints its entities, one a line:
   AUDIT <errors> <fixes>
   UNITS <the header's $INSUNITS as ezdxf reads it, 0 when the header names none>
   LINE layer x0 y0 z0 x1 y1 z1 | ARC layer cx cy cz r a0 a1 | POINT layer x y z
   POLYLINE layer closed n x y z x y z ..."""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("AUDIT", len(auditor.errors), len(auditor.fixes))
print("UNITS", doc.header.get("$INSUNITS", 0))
for e in doc.modelspace():
    t = e.dxftype()
    layer = e.dxf.layer
    if t == "LINE":
        print("LINE", layer, *e.dxf.start, *e.dxf.end)
    elif t == "ARC":
        print("ARC", layer, *e.dxf.center, e.dxf.radius, e.dxf.start_angle, e.dxf.end_angle)
    elif t == "POINT":
        print("POINT", layer, *e.dxf.location)
    elif t == "POLYLINE":
        pts = [tuple(v.dxf.location) for v in e.vertices]
        flat = [c for p in pts for c in p]
        print("POLYLINE", layer, int(e.is_closed), len(pts), *flat)
    else:
        print(t, layer)
