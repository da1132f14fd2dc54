#pragma once

#include <list>
#include <vector>

class Polyline;
class PolylinePoint;
class QZVFEModel;
class QZVEdge;
class QZVElement;

// Lays the straight stretch between the first and the last point of a polyline
// onto the part mesh: the mesh is cut with the plane through the stretch and the
// projection direction, the cut is followed from element to element, clipped to
// the stretch, and where layers lie behind each other the one nearest to the
// viewer is kept. The crossing points go into the polyline between its two
// points. The view direction of a trace is the projection direction of the
// polyline's first point.
class MeshLineTracer {
public:
    MeshLineTracer(Polyline& target, const QZVFEModel& part);
    virtual ~MeshLineTracer() = default;
    MeshLineTracer(const MeshLineTracer&) = delete;
    MeshLineTracer& operator=(const MeshLineTracer&) = delete;

    // One mesh edge that meets the cutting plane.
    struct EdgeCrossing {
        const QZVEdge* edge = nullptr;
        std::vector<int> elements; // ids of the elements holding the crossing
        int edgeIndex = 0;
        int node = 0; // node the crossing coincides with, 0 inside the edge
        int endNode = 0;
        int startNode = 0;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        float t = 0.0f; // 0 at the end node, 1 at the start node
    };
    // The part of the cut inside one element.
    struct ElementSegment {
        const QZVElement* element = nullptr;
        int elementId = 0;
        double a[3] = {0, 0, 0};
        double aLocal[3] = {0, 0, 0};
        double b[3] = {0, 0, 0};
        double bLocal[3] = {0, 0, 0};
        int closed = 0;
    };
    // Consecutive segments of one chain between the picked points.
    struct SegmentRun {
        std::vector<ElementSegment> segments;
        bool kept = false;
    };
    struct SegmentParams {
        double u0 = 0.0, u1 = 0.0;
        int valid = 0;
    };

    void Trace();
    // The traced path from p0 to p1 in order; empty when none.
    std::vector<ElementSegment> TraceAcrossMesh(PolylinePoint& p0, const PolylinePoint& p1);
    void InsertTracedPoint(int flags, double x, double y, double z, int element);
    int Finish();

private:
    void CheckViewDirection(PolylinePoint& p0) const;
    void CollectCrossingElements(EdgeCrossing& c) const;
    static int CommonElement(const EdgeCrossing& r, const EdgeCrossing& current);
    ElementSegment MakeSegment(const EdgeCrossing& from, const EdgeCrossing& to, int elementId) const;
    const SegmentParams& SegmentParameters(const double a[3], const double b[3]);
    static void EdgePointLocalCoords(const EdgeCrossing& c, const QZVElement* element, double local[3]);
    std::vector<double> AddBreakpoints(const std::list<SegmentRun>& runs) const;
    static void AddMidpoints(std::vector<double>& values);
    double RunDepthAt(const SegmentRun& run, double c) const;

    Polyline& m_target;
    const QZVFEModel& m_part;
    double m_view[3] = {0.0, 0.0, 1.0};
    double m_p0[3] = {0, 0, 0}, m_p1[3] = {0, 0, 0};
    double m_l[3] = {0, 0, 0}; // direction along the line across the screen
    SegmentParams m_params;
};
