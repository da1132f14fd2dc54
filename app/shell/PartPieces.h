#pragma once

// The pieces of a part's mesh: its elements joined through the nodes they
// share. The solver develops the mesh as one sheet; each piece of a part of
// several is developed where it lies, with nothing to hold it apart from the
// others, so that the blanks of pieces above one another come out on top of
// each other. The document develops a part of one piece only, and names the
// pieces of one it refuses.

#include "MeshPiece.h"

#include <string>
#include <vector>

class QZVFEModel;

// The pieces, the one of most elements first (of as many, the one whose first
// element comes first); none for a part without elements.
std::vector<MeshPiece> PartPieces(const QZVFEModel& part);

// The message that refuses to develop a part of these pieces: their count,
// why, each piece with its elements, area and box in the user's units (unit
// system 2 millimetres, any other inches; at most ten, the others counted)
// and what the user can do.
std::string PartInPiecesMessage(const std::vector<MeshPiece>& pieces, int units);

// A piece's figures as the messages show them, in the user's units (unit
// system 2 millimetres, any other inches): its area to three digits at least,
// its box to a hundredth of a millimetre or a thousandth of an inch.
struct PieceFigures {
    double area = 0.0;
    int areaDigits = 0;
    const char* areaUnit = "";
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    int decimals = 0;
    const char* lengthUnit = "";
};
PieceFigures FiguresOf(const MeshPiece& piece, int units);
