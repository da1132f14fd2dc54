// The curved-binder core: the records a binder construction works on (the part
// mesh with its chain of result records, section profiles, spline surfaces), the
// picked points and the result codes. All positions and parameters are floats.
#pragma once

#include <memory>
#include <vector>

#include "MeshRecord.h"

// Result codes of the binder core (0 success).
enum BinderCode {
    kBinderOk = 0,
    kBinderFailed = 1,           // memory, a missing record or a failed step
    kBinderNoInput = 2,          // batch input cannot be opened or read
    kBinderDegenerateLine = 3,   // the two picks coincide in plan
    kBinderNoCrossing = 4,       // no edges, or the section line misses the mesh
    kBinderNoProfile = 5,        // no profile, or one too short for slopes
    kBinderProfileEnd = 6,       // profile matching ran off a profile
    kBinderNoOutput = 7,         // the output file cannot be written
    kBinderBadAngle = 8,         // binder angle outside 0..90 degrees
    kBinderTooSteep = 9,         // fewer than 2 segments after the angle trim
};

struct ChainPoint {
    int number = 0;
    float s = 0.0f;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float slope = 0.0f;  // dz/ds on a profile; u in a parameter loop
    float v = 0.0f;
};

// A polyline (section profile, trim loop, grid row).
struct PointChain {
    int number = 0;
    int pointCount = 0;
    int active = 1;
    std::vector<ChainPoint> points;
    // Smallest and largest x, y, z; kept only for chains made from a model curve.
    float minX = 0.0f, minY = 0.0f, minZ = 0.0f, maxX = 0.0f, maxY = 0.0f, maxZ = 0.0f;
};

struct SplineSurfaceRecord {
    int number = 0;
    int loopCounter = 0, pointCounter = 0;
    int header[4] = {1, 0, 1, 0};
    int kind = 1;
    int countU = 0, countV = 0;
    int degreeU = 3, degreeV = 3;
    std::vector<float> knotsU, knotsV;
    std::vector<float> weights;
    std::vector<float> control;  // x, y, z per point, u fastest
    std::vector<PointChain> trimLoops;
    std::vector<PointChain> parameterLoops;
};

struct BinderResult {
    int surfaceCounter = 0, loopCounter = 0, pointCounter = 0;
    std::vector<SplineSurfaceRecord> surfaces;
    std::vector<PointChain> sections;
    std::vector<ChainPoint> limitPoints;  // 2n / 2n+1 replace the ends of section n
};

// The part mesh (head of a chain) or a result record after it.
struct BinderRecord {
    MeshRecord mesh;
    std::unique_ptr<BinderResult> result;
    float minX = -10.0f, minY = -10.0f, minZ = -10.0f, maxX = 10.0f, maxY = 10.0f, maxZ = 10.0f;
    std::unique_ptr<BinderRecord> next;  // a record owns the rest of its chain
    BinderRecord* prev = nullptr;
};

// P1 .. P6 as x, y, z each.
struct BinderPicks {
    float p[18] = {};
    float X(int k) const { return p[3 * (k - 1)]; }
    float Y(int k) const { return p[3 * (k - 1) + 1]; }
    float Z(int k) const { return p[3 * (k - 1) + 2]; }
};

// A new record; with link it is inserted directly after previous (which then owns it).
BinderRecord* NewBinderRecord(BinderRecord* previous, bool link);
// Nodes and elements from arrays (4 node numbers per element, a triangle repeating its
// first node), the bounding box, the topology. 1 on failure.
int FillBinderRecord(BinderRecord& record, const int* elementNodes, const float* nodeXYZ, int nodeCount,
                     int elementCount, const int* nodeIds, const int* elementIds);
// A new head record with the mesh and its topology; null on failure (message given).
std::unique_ptr<BinderRecord> BuildBinderRecord(const int* elementNodes, const float* nodeXYZ, int nodeCount,
                                                int elementCount, const int* nodeIds, const int* elementIds);
BinderResult* EnsureBinderResult(BinderRecord& record);

// The current picks of the running construction.
void SetCurrentPicks(const BinderPicks& picks);
const BinderPicks& CurrentPicks();

// Plan orientation determinant of A against the line B-C.
double PlanOrientation(double ax, double ay, double bx, double by, double cx, double cy);
// Foot of the perpendicular from p on the 3-D line through a and b; false when a and b
// are closer than 0.0001 in squared distance.
bool FootOnLine(const float p[3], const float a[3], const float b[3], float foot[3]);
// Mean of the node positions.
void NodeCentroid(const MeshRecord& mesh, double& x, double& y);
