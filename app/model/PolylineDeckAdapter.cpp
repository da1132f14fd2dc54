/*
 * Copies a polyline's kind, flags and points into a deck line by value, and builds a new Polyline
 * from such a line the other way.
 */
#include "PolylineDeckAdapter.h"

#include "Polyline.h"

ZviLine PolylineDeckAdapter::ToDeck(const QZVObject* line) const
{
    const auto* p = static_cast<const Polyline*>(line);
    ZviLine z;
    z.kind = p->GetEntityType();
    z.flags = (p->GetClosedFlag() ? 1 : 0) | (p->IsTraceRequired() ? 2 : 0);
    for (int i = 0; i < p->GetPointCount(); ++i) {
        const PolylinePoint* q = p->GetPoint(i);
        z.points.push_back({q->vertex ? 1 : 0, q->GetX(), q->GetY(), q->GetZ()});
    }
    return z;
}

QZVObject* PolylineDeckAdapter::FromDeck(const ZviLine& line) const
{
    auto* p = new Polyline;
    p->SetEntityType(line.kind);
    p->SetClosedFlag((line.flags & 1) != 0);
    p->SetTraceRequired((line.flags & 2) != 0);
    for (const ZviLinePoint& z : line.points) {
        auto* q = new PolylinePoint(z.x, z.y, z.z);
        // Any positive flag reads as a vertex, so a deck value of 5 comes back as 1; zero and
        // negatives give 0.
        q->vertex = z.flag > 0 ? 1 : 0;
        q->marker = q->vertex ? 1 : 0;
        p->AddPoint(q);
    }
    return p;
}
