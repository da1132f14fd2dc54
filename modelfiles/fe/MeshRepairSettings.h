#pragma once

#include "QZVObject.h"

// Which of the 20 mesh-check kinds are examined, and the ten thresholds. The
// field order is also the line order of the mesh-repair settings file. The
// hanging nodes (kind 19) are examined with the connectivity, whose flag they
// share: the file keeps its lines.
class MeshRepairSettings : public QZVObject {
public:
    MeshRepairSettings() { SetDefaults(); }

    // Every flag on; thresholds: aspect ratio 5, area ratio 5, curvature 0.5,
    // jacobian ratio 0.25, folded angle 165, warpage angle 25, triangle angles
    // 15 and 150, quadrilateral angles 15 and 150 (degrees).
    void SetDefaults();

    // Each setter takes a value strictly between its bounds and returns 0;
    // otherwise it returns 1 and keeps the old value.
    int SetAspectRatio(double v);    // 3 < v < 1e6
    int SetAreaRatio(double v);      // 1 < v < 1e6
    int SetCurvature(double v);      // 0 < v < 1
    int SetJacobianRatio(double v);  // 0 < v < 1
    int SetFoldedAngle(double v);    // 90 < v < 180
    int SetWarpageAngle(double v);   // 0 < v < 180
    int SetTriMinAngle(double v);    // 0 < v < 180
    int SetTriMaxAngle(double v);
    int SetQuadMinAngle(double v);
    int SetQuadMaxAngle(double v);

    // The enable flag of a check kind (0..19); false outside.
    bool IsCheckEnabled(int kind) const;

    bool operator==(const MeshRepairSettings& o) const;

    // Fields in file order.
    unsigned char m_checkConnectivitySplit = 1;
    unsigned char m_checkBifurcationEdge = 1;
    unsigned char m_checkMultipleMeshes = 1;
    unsigned char m_checkIllShapedElement = 1;
    unsigned char m_checkDuplicateElement = 1;
    unsigned char m_checkDuplicateNode = 1;
    unsigned char m_checkFreeNode = 1;
    unsigned char m_checkCoincidentNode = 1;
    unsigned char m_checkOrientation = 1;
    unsigned char m_aspectRatioFlag = 1;
    unsigned char m_areaRatioFlag = 1;
    unsigned char m_curvatureFlag = 1;
    unsigned char m_jacobianRatioFlag = 1;
    double m_aspectRatio = 5.0;
    double m_areaRatio = 5.0;
    double m_curvature = 0.5;
    double m_jacobianRatio = 0.25;
    unsigned char m_foldedAngleFlag = 1;
    unsigned char m_warpageAngleFlag = 1;
    unsigned char m_triMinAngleFlag = 1;
    unsigned char m_triMaxAngleFlag = 1;
    unsigned char m_quadMinAngleFlag = 1;
    unsigned char m_quadMaxAngleFlag = 1;
    double m_foldedAngle = 165.0;
    double m_warpageAngle = 25.0;
    double m_triMinAngle = 15.0;
    double m_triMaxAngle = 150.0;
    double m_quadMinAngle = 15.0;
    double m_quadMaxAngle = 150.0;
};
