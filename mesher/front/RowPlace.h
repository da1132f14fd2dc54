// Row placement along the sides of a front loop: the loop is cut into sides
// at its corners; for every side one candidate row point is placed inside
// the loop at each front vertex (three at a strongly reflex one), the row is
// marked for widening and narrowing by its length, and MESH_ROW makes it.
// The new nodes form the new loop of the next pass.
#pragma once

#include "MeshSurf.h"
#include "RowHandover.h"
#include "SurfaceHost.h"

namespace pellum::front {

constexpr float kCosMax = 0.6427875f;     // cos 50 deg
constexpr float kCosCorner = 0.8191519f;  // cos 35 deg

class RowPlace {
public:
    // failFlag: MESH_ROW's end-step failure flag, kept across the loops of a surface.
    RowPlace(SurfaceHost& h, surf::FrontLists& f, int& failFlag) : h_(h), f_(f), failFlag_(failFlag) {}
    virtual ~RowPlace() = default;

    // Lays the rows of front loop f.ifront; status above 0 on a failure.
    // f.rowResult: 0 the new loop was closed (or the loop closed directly),
    // 1 a split, -1 a merge, -10 the loop could not be advanced (its open
    // region is then left as a completed new loop).
    int run();

protected:
    // Makes the row of one side (MESH_ROW); tests stand in for it.
    virtual void meshRow(RowPoints& row, RowSide& side, float size, int& status);

private:
    SurfaceHost& h_;
    surf::FrontLists& f_;
    int& failFlag_;
    RowPoints row_;
    RowSide side_;
    int sideStart_ = 0, sideNext_ = 0, nsides_ = 1;
    int cornerPending_ = 0, givenUp_ = 0;
    // The side merged the new loop's last node into its corner, which now
    // ends the new loop on the front.
    bool cornerMerged_ = false;
    bool ended_ = false;  // the loop's sides ended (split, merge, closure)
    float sense_ = 1;     // +1 when elements turn counter-clockwise in (u, v)

    int side(int sideNo);
    int caseA();
    bool fits(const int* q);
    void caseB(int sideNo);
    int caseC(int sideNo, float H1, float DH, float L1, float DL, float F1, float F2, int angleFlag);
    int afterSide(int sideNo, int before);
    int closeNewLoop();
    int giveUp(int k, int start);
    bool appendNew(int id, float u, float v);
    bool moveNode(int id, float u, float v, float& su, float& sv);
    int derivedTag();
    float d3(int a, int b);
};

// The end of a side's row: a widening mark next to the middle point of a
// reflex corner's fan moves two places away from it, or is dropped when
// that place is taken.
void moveFanMarks(RowPoints& row);

// The row placement of front loop f.ifront with MESH_ROW.
int LAY_ROWS(SurfaceHost& h, surf::FrontLists& f, int& failFlag);

}  // namespace pellum::front
