#pragma once

#include "QZVPoint3D.h"

class LocalFrame;
class QZVFEModel;

// Rotations, frame-to-frame matrices and rigid motions of a kernel mesh. A
// 3x3 matrix is nine doubles row by row applied to column vectors (v' = M v);
// angles are in degrees unless a name says radians; a vector shorter than
// 0.00001 counts as zero.

// out = A (origin, reference point) with axes (B's axes) x (A's axes).
void ComposeFrames(const LocalFrame& a, const LocalFrame& b, LocalFrame& out);
// out[i][j] = (axis i of Q) . (axis j of P); identity when an axis is zero.
void FrameToFrameMatrix(const LocalFrame& p, const LocalFrame& q, double out[9]);
void SetAxesFromFrames(const LocalFrame& p, const LocalFrame& q, LocalFrame& out);
// Rx(ax) Ry(ay) Rz(az).
void RotationMatrixXYZ(double ax, double ay, double az, double out[9]);
void MultiplyMatrixVector(const double m[9], QZVPoint3D& v);
// True when a point is missing or the triangle is degenerate.
bool IsDegenerateTriangle(const QZVPoint3D* p1, const QZVPoint3D* p2, const QZVPoint3D* p3);
// cos(angle) u - sin(angle) v in the triangle's plane (angle in radians);
// 0, or 1 with out zero for a degenerate triangle.
int DirectionInTrianglePlane(const QZVPoint3D& p1, const QZVPoint3D& p2, const QZVPoint3D& p3, double angle,
                             QZVPoint3D& out);
// The rotation taking direction a onto b through the two frames whose z
// axes they are; identity when either is zero or parallel to the global z.
void RotationBetween(const QZVPoint3D& a, const QZVPoint3D& b, double out[9]);
void TranslateModel(QZVFEModel* model, double dx, double dy, double dz);
// Every node p becomes c + M (p - c).
void RotateModel(QZVFEModel* model, const QZVPoint3D& centre, const double m[9]);
void RotateModelAboutPoint(QZVFEModel* model, const QZVPoint3D& centre, double ax, double ay, double az);
// Moves the model rigidly so that P1 lies on Q1, P1->P2 along Q1->Q2 and P3
// on Q3's side of the plane; nothing for missing arguments or a degenerate triangle.
void AlignByThreePoints(QZVFEModel* model, const QZVPoint3D* p1, const QZVPoint3D* p2, const QZVPoint3D* p3,
                        const QZVPoint3D* q1, const QZVPoint3D* q2, const QZVPoint3D* q3);
