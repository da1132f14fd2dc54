#pragma once

#include "QZVObject.h"

#include <cstdint>
#include <vector>

class ModelCurve;

// One trimmed tensor-product B-spline surface of the surface model. Owns its
// trim loops (the first is the outer boundary, the others holes; each closed) and
// its display curves (iso-parameter lines, never written to files).
class BSplineSurface : public QZVObject {
public:
    BSplineSurface();
    // Copies everything but the links; deep-copies both loop lists.
    BSplineSurface(const BSplineSurface& other);
    BSplineSurface& operator=(const BSplineSurface&) = delete;
    ~BSplineSurface() override;

    // Links the loop at the end of the trim-loop list (the surface owns it from now on).
    void AppendLoop(ModelCurve* loop);
    // Deletes both loop lists.
    void ClearLoops();
    // Box of every loop of both lists, surface box = their union.
    void UpdateBounds();
    // Smallest and largest knot in u and in v.
    void GetKnotRange(float* umin, float* umax, float* vmin, float* vmax) const;
    bool IsRational() const { return typeCode > 10; }
    // Control point (i, j) (u index i, v index j).
    const float* ControlPoint(int i, int j) const { return &controlPoints[3 * (i + j * nu)]; }

    int32_t id = 0;
    int32_t headerWord1 = 0;   // first value of the LIN surface record, kept
    int32_t trimmed = 0;       // > 0: own parameter-space trim loops
    int32_t degreeU = 0, degreeV = 0;
    int32_t nu = 0, nv = 0;    // control points in u and v
    int32_t knotCountU = 0, knotCountV = 0;  // nu + degreeU + 1, nv + degreeV + 1
    int32_t loopCounter = 0;   // number of loops and id of the next loop
    int32_t pointCounter = 0;  // id of the next loop point
    int32_t boundaryWord = 0;  // boundary-line count of the LIN record; odd: natural first loop
    ModelCurve* firstLoop = nullptr;
    ModelCurve* lastLoop = nullptr;
    ModelCurve* firstDisplay = nullptr;
    ModelCurve* lastDisplay = nullptr;
    int32_t headerWord4 = 0;   // fourth value of the LIN surface record, kept
    int32_t typeCode = 1;      // 1 open, 2 closed u, 3 closed v, 4 both; +10 rational
    std::vector<float> weights;        // nu x nv, only when rational
    std::vector<float> knotsU, knotsV;
    std::vector<float> controlPoints;  // nu x nv x 3, u index fastest
    float box[6];
    BSplineSurface* next = nullptr;
    BSplineSurface* prev = nullptr;
    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;
    double area = 0.0;
};
