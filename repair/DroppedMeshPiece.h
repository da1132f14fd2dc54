// What the mesh repair deleted of a mesh: the pieces apart from its largest.
#pragma once

// A piece of the mesh that the repair deleted (RepairMultipleMesh): joined to
// the largest piece by no side, and not merged onto it: its elements, their
// area and its box, in the mesh's units. The box names the piece: the element
// numbers of a mesh read from a deck are not the deck's.
struct DroppedMeshPiece {
    int elements = 0;
    double area = 0.0;
    double lo[3] = {0.0, 0.0, 0.0}, hi[3] = {0.0, 0.0, 0.0};
};
