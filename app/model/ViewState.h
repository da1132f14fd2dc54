#pragma once

// The view's projection as a value: model-view and projection matrices
// (column-major, as OpenGL returns them) and the viewport (x, y, width,
// height). The model's picking works on this value; the view fills it from
// its current OpenGL state.
struct ViewState {
    double modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int viewport[4] = {0, 0, 1, 1};

    // Window x, y and depth (0 near .. 1 far) of a model point, as gluProject
    // computes them; false when the point projects to w = 0.
    bool Project(double x, double y, double z, double& wx, double& wy, double& wz) const;
    // Model point of a window point and depth, as gluUnProject; false when
    // the combined matrix is singular or w = 0.
    bool UnProject(double wx, double wy, double wz, double& x, double& y, double& z) const;
    // Integer window position of a point given in single precision: x and y
    // truncated, depth = normalised device depth x 1073741823.5 truncated.
    // False (outputs 0) when the point projects to w = 0.
    bool ProjectToWindow(const float point[3], int out[3]) const;
};
