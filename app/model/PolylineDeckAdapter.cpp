#include "PolylineDeckAdapter.h"

#include "Polyline.h"

ZviLine PolylineDeckAdapter::ToDeck(const QZVObject* line) const
{
    const auto* p = static_cast<const Polyline*>(line);
    ZviLine z;
    z.kind = p->lineKind;
    z.flags = (p->closed ? 1 : 0) | (p->trace ? 2 : 0);
    for (const PolylinePoint* q : p->points)
        z.points.push_back({q->vertex ? 1 : 0, q->GetX(), q->GetY(), q->GetZ()});
    return z;
}

QZVObject* PolylineDeckAdapter::FromDeck(const ZviLine& line) const
{
    auto* p = new Polyline;
    p->lineKind = line.kind;
    p->closed = (line.flags & 1) ? 1 : 0;
    p->trace = (line.flags & 2) ? 1 : 0;
    for (const ZviLinePoint& z : line.points) {
        auto* q = new PolylinePoint(z.x, z.y, z.z);
        q->vertex = z.flag > 0 ? 1 : 0;
        q->markerKind = q->vertex ? 1 : 0;
        p->AddPoint(q);
    }
    return p;
}
