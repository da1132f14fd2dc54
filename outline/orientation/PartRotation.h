#pragma once

class RotatablePart;

// Rotates the whole part model about the centre of its bounding box with a
// row-major 3 x 3 rotation and accumulates it in the model's transform. A
// matrix whose rows or columns are not of unit length within 0.001 is ignored.
// Entries of rotation with abs <= 1e-10 are set to 0.
void RotatePartModel(RotatablePart& part, double rotation[9]);

// out = a b for row-major 4 x 4 matrices; out may be b.
void Matrix4Multiply(const double a[16], const double b[16], double out[16]);

// Recomputes the part's bounding box and centre from the display mesh; returns the node count.
int UpdatePartBounds(RotatablePart& part);
