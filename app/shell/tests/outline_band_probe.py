"""Compares a smoothed blank outline with the raw one, both DXF files written by
the document; prints one line each:
   AUDIT <errors>        ezdxf's audit of the smoothed file
   VERTICES <count>      points of the smoothed outline (layer "0"; arcs flattened)
   OUTWARD <distance>    largest distance of a smoothed vertex from the raw outline
   INWARD <distance>     largest distance of a raw vertex from the smoothed outline
Only x and y count: the smoothed outline lies in z = 0, the raw one at the
blank's level."""
import math
import sys

import ezdxf


def polylines(path, layer):
    doc = ezdxf.readfile(path)
    lines = []
    for e in doc.modelspace():
        if e.dxf.layer != layer:
            continue
        if e.dxftype() == "POLYLINE":
            points = [(v.dxf.location[0], v.dxf.location[1]) for v in e.vertices]
            if e.is_closed and points:
                points.append(points[0])
            lines.append(points)
        elif e.dxftype() == "LINE":
            lines.append([(e.dxf.start[0], e.dxf.start[1]), (e.dxf.end[0], e.dxf.end[1])])
        elif e.dxftype() == "ARC":
            lines.append([(p[0], p[1]) for p in e.flattening(1e-5)])
    return doc, lines


def distance(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / length))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


def farthest(points, lines):
    segments = [(l[i], l[i + 1]) for l in lines for i in range(len(l) - 1)]
    return max(min(distance(p, a, b) for a, b in segments) for p in points)


smoothed_doc, smoothed = polylines(sys.argv[1], "0")
_, raw = polylines(sys.argv[2], "0")
print("AUDIT", len(smoothed_doc.audit().errors))
vertices = [p for l in smoothed for p in l]
print("VERTICES", len(vertices))
# The raw outer loop: the first polyline of the raw file.
print("OUTWARD", farthest(vertices, raw[:1]))
print("INWARD", farthest(raw[0], smoothed))
