"""Chains the outline of a blank DXF file written by the document, entity by
entity in the file's order (layer "0"): a LINE from its start to its end, an
ARC, counterclockwise by definition, entered at whichever end the chain has
reached, a POLYLINE from either end. Prints one line each:
   AUDIT <errors>     ezdxf's audit of the file
   LINES <count>      LINE entities of the outline
   ARCS <count>       ARC entities of the outline
   WORST <distance>   the largest gap between one piece's end and the next one's start
   CLOSING <distance> the gap between the last piece's end and the first one's start"""
import math
import sys

import ezdxf


def ends(e):
    if e.dxftype() == "LINE":
        return (e.dxf.start[0], e.dxf.start[1]), (e.dxf.end[0], e.dxf.end[1])
    if e.dxftype() == "ARC":
        c, r = e.dxf.center, e.dxf.radius
        a, b = math.radians(e.dxf.start_angle), math.radians(e.dxf.end_angle)
        return (c[0] + r * math.cos(a), c[1] + r * math.sin(a)), (c[0] + r * math.cos(b), c[1] + r * math.sin(b))
    points = [(v.dxf.location[0], v.dxf.location[1]) for v in e.vertices]
    return points[0], points[-1]


doc = ezdxf.readfile(sys.argv[1])
print("AUDIT", len(doc.audit().errors))
pieces = [e for e in doc.modelspace() if e.dxf.layer == "0" and e.dxftype() in ("LINE", "ARC", "POLYLINE")]
print("LINES", sum(1 for e in pieces if e.dxftype() == "LINE"))
print("ARCS", sum(1 for e in pieces if e.dxftype() == "ARC"))
pairs = [ends(e) for e in pieces]
# The first piece runs towards the end nearer to the second piece.
a, b = pairs[0]
if len(pairs) > 1 and min(math.dist(a, p) for p in pairs[1]) < min(math.dist(b, p) for p in pairs[1]):
    a, b = b, a
start, at, worst = a, b, 0.0
for p, q in pairs[1:]:
    if math.dist(at, p) <= math.dist(at, q):
        worst, at = max(worst, math.dist(at, p)), q
    else:
        worst, at = max(worst, math.dist(at, q)), p
print("WORST", worst)
print("CLOSING", math.dist(at, start))
