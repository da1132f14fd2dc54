/*
 * Builds 3 by 3 rotation matrices from frames, angles, directions or point triples, and moves the
 * nodes of a model with them. Matrices are row-major and act on column vectors, so in a product
 * the right factor is applied first. RotateModelAboutPoint hands its matrix to RotateModel, while
 * AlignByThreePoints derives its own from two triangle frames. Vectors shorter than kZero count as
 * having no direction, which leads to an identity matrix, a failure value or an unmoved model.
 */
#include "RigidTransforms.h"

#include "LocalFrame.h"
#include "QZVFEModel.h"
#include "QZVNode.h"

#include <cmath>

namespace {

constexpr double kDegree = 0.017453292519943295;
constexpr double kZero = 0.00001;

bool IsZeroVector(const QZVPoint3D& v) { return v.Length() < kZero; }

// The product is built in t first, so out may be one of the factors.
void Multiply3(const double a[9], const double b[9], double out[9])
{
    double t[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t[3 * r + c] = a[3 * r] * b[c] + a[3 * r + 1] * b[3 + c] + a[3 * r + 2] * b[6 + c];
    for (int k = 0; k < 9; ++k) out[k] = t[k];
}

void Identity3(double m[9])
{
    for (int k = 0; k < 9; ++k) m[k] = (k % 4 == 0) ? 1.0 : 0.0;
}

// Frame of a triangle: x along p1p2, z the normal, y in the plane towards p3.
bool TriangleFrame(const QZVPoint3D& p1, const QZVPoint3D& p2, const QZVPoint3D& p3, QZVPoint3D& u, QZVPoint3D& v,
                   QZVPoint3D& n)
{
    u = (p2 - p1);
    QZVPoint3D w = (p3 - p1);
    if (IsZeroVector(u) || IsZeroVector(w)) return false;
    u.Normalize();
    w.Normalize();
    // Both sides have unit length by now, so the cross product's length is the sine of the angle
    // between them, and the test catches nearly collinear points whatever the triangle's size.
    const QZVPoint3D c = u.Cross(w);
    if (c.Length() < kZero) return false;
    n = c.Normalized();
    v = n.Cross(u).Normalized();
    return !IsZeroVector(v);
}

}  // namespace

void ComposeFrames(const LocalFrame& a, const LocalFrame& b, LocalFrame& out)
{
    double ma[9];
    double mb[9];
    double m[9];
    a.GetAxes(ma);
    b.GetAxes(mb);
    Multiply3(mb, ma, m);
    LocalFrame result(a);
    result.SetAxes(m);
    out = result;
}

void FrameToFrameMatrix(const LocalFrame& p, const LocalFrame& q, double out[9])
{
    const QZVPoint3D* pa[3] = {&p.GetXAxis(), &p.GetYAxis(), &p.GetZAxis()};
    const QZVPoint3D* qa[3] = {&q.GetXAxis(), &q.GetYAxis(), &q.GetZAxis()};
    for (int k = 0; k < 3; ++k)
        if (IsZeroVector(*pa[k]) || IsZeroVector(*qa[k])) {
            Identity3(out);
            return;
        }
    // Element (i, j) is q's axis i along p's axis j, so the matrix turns components in p into
    // components in q. With q turned 90 degrees about z, (1, 0, 0) in p becomes (0, -1, 0) in q.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[3 * i + j] = qa[i]->Dot(*pa[j]);
}

void SetAxesFromFrames(const LocalFrame& p, const LocalFrame& q, LocalFrame& out)
{
    double m[9];
    FrameToFrameMatrix(p, q, m);
    out.SetAxes(m);
}

// The angles are in degrees and the product is Rx Ry Rz, so z acts first. With ax = az = 90 and ay
// = 0, (1, 0, 0) goes to (0, 1, 0) and then to (0, 0, 1); the reverse order would end at (0, 1,
// 0).
void RotationMatrixXYZ(double ax, double ay, double az, double out[9])
{
    const double cx = std::cos(ax * kDegree), sx = std::sin(ax * kDegree);
    const double cy = std::cos(ay * kDegree), sy = std::sin(ay * kDegree);
    const double cz = std::cos(az * kDegree), sz = std::sin(az * kDegree);
    const double rx[9] = {1, 0, 0, 0, cx, -sx, 0, sx, cx};
    const double ry[9] = {cy, 0, sy, 0, 1, 0, -sy, 0, cy};
    const double rz[9] = {cz, -sz, 0, sz, cz, 0, 0, 0, 1};
    double t[9];
    Multiply3(rx, ry, t);
    Multiply3(t, rz, out);
}

void MultiplyMatrixVector(const double m[9], QZVPoint3D& v)
{
    const double x = v.GetX(), y = v.GetY(), z = v.GetZ();
    v.Set(m[0] * x + m[1] * y + m[2] * z, m[3] * x + m[4] * y + m[5] * z, m[6] * x + m[7] * y + m[8] * z);
}

bool IsDegenerateTriangle(const QZVPoint3D* p1, const QZVPoint3D* p2, const QZVPoint3D* p3)
{
    if (p1 == nullptr || p2 == nullptr || p3 == nullptr) return true;
    QZVPoint3D u, v, n;
    return !TriangleFrame(*p1, *p2, *p3, u, v, n);
}

int DirectionInTrianglePlane(const QZVPoint3D& p1, const QZVPoint3D& p2, const QZVPoint3D& p3, double angle,
                             QZVPoint3D& out)
{
    QZVPoint3D u, v, n;
    if (!TriangleFrame(p1, p2, p3, u, v, n)) {
        out.Set(0, 0, 0);
        return 1;
    }
    // Here the angle is in radians; 0 gives the direction from p1 to p2.
    out = u * std::cos(angle) - v * std::sin(angle);
    return 0;
}

void RotationBetween(const QZVPoint3D& a, const QZVPoint3D& b, double out[9])
{
    // Set first, so that the early returns leave no rotation.
    Identity3(out);
    if (IsZeroVector(a) || IsZeroVector(b)) return;
    LocalFrame fa;
    LocalFrame fb;
    if (!fa.AlignZAxis(a.Normalized()) || !fb.AlignZAxis(b.Normalized())) return;
    LocalFrame global;
    double globalFromA[9];
    double aFromB[9];
    double aFromGlobal[9];
    // With A and B for the matrices that have the frames' axes as columns, the product below is A
    // (A^T B) A^T = B A^T: it takes a onto the common z axis and from there onto b.
    FrameToFrameMatrix(fa, global, globalFromA);
    FrameToFrameMatrix(fb, fa, aFromB);
    FrameToFrameMatrix(global, fa, aFromGlobal);
    double t[9];
    Multiply3(globalFromA, aFromB, t);
    Multiply3(t, aFromGlobal, out);
}

void TranslateModel(QZVFEModel* model, double dx, double dy, double dz)
{
    if (model == nullptr) return;
    for (QZVNode* node : model->GetNodes())
        if (node != nullptr) node->Set(node->GetX() + dx, node->GetY() + dy, node->GetZ() + dz);
}

void RotateModel(QZVFEModel* model, const QZVPoint3D& centre, const double m[9])
{
    if (model == nullptr) return;
    for (QZVNode* node : model->GetNodes()) {
        if (node == nullptr) continue;
        QZVPoint3D d = node->GetPosition() - centre;
        MultiplyMatrixVector(m, d);
        node->SetPosition(centre + d);
    }
}

void RotateModelAboutPoint(QZVFEModel* model, const QZVPoint3D& centre, double ax, double ay, double az)
{
    double m[9];
    RotationMatrixXYZ(ax, ay, az, m);
    RotateModel(model, centre, m);
}

void AlignByThreePoints(QZVFEModel* model, const QZVPoint3D* p1, const QZVPoint3D* p2, const QZVPoint3D* p3,
                        const QZVPoint3D* q1, const QZVPoint3D* q2, const QZVPoint3D* q3)
{
    if (model == nullptr || p1 == nullptr || p2 == nullptr || p3 == nullptr || q1 == nullptr || q2 == nullptr ||
        q3 == nullptr)
        return;
    QZVPoint3D su, sv, sn, tu, tv, tn;
    if (!TriangleFrame(*p1, *p2, *p3, su, sv, sn) || !TriangleFrame(*q1, *q2, *q3, tu, tv, tn)) return;
    // H = T^T S: each axis of S onto the same axis of T.
    const QZVPoint3D* s[3] = {&su, &sv, &sn};
    const QZVPoint3D* t[3] = {&tu, &tv, &tn};
    double h[9] = {};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) h[3 * r + c] += t[k]->GetComponent(r) * s[k]->GetComponent(c);
    // Copied because the points may belong to the model, whose nodes the loop moves.
    const QZVPoint3D source = *p1;
    const QZVPoint3D target = *q1;
    for (QZVNode* node : model->GetNodes()) {
        if (node == nullptr) continue;
        QZVPoint3D d = node->GetPosition() - source;
        MultiplyMatrixVector(h, d);
        // Lengths are kept, so only p1 is sure to meet its target: with p1 (0, 0, 0), p2 (2, 0,
        // 0), q1 (5, 0, 0) and q2 (5, 3, 0), p2 lands on (5, 2, 0).
        node->SetPosition(target + d);
    }
}
