// A piece of a mesh: elements joined to one another and to no other piece.
#pragma once

// Its elements, their area and its box, in the mesh's units. The box names the
// piece to the user: the element numbers of a mesh read from a deck are not
// the deck's. The repair describes so each piece it deletes
// (RepairMultipleMesh: joined to the largest piece by no side, and not merged
// onto it); the document so each piece of a part it will not develop.
struct MeshPiece {
    int elements = 0;
    double area = 0.0;
    double lo[3] = {0.0, 0.0, 0.0}, hi[3] = {0.0, 0.0, 0.0};
};
