#pragma once

class DisplayMesh;

// The undercut of the part mesh as it stands, drawn along +z (the part turned
// into its draw direction): the elements whose normal, taken in single
// precision and normalised, has a z component below -0.001, that is faces
// down by more than about 0.06 degrees past the vertical. A straight wall
// that the mesh leaves a few hundredths of a degree off the vertical is no
// undercut. The orientation panel counts these elements, the view's undercut
// highlight outlines them and the document keeps their count after a turn, so
// that all three name the same elements.
bool IsUndercutNormal(const double normal[3]);
bool IsUndercutElement(const DisplayMesh& mesh, int element);
int CountUndercutElements(const DisplayMesh& mesh);
