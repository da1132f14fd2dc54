#pragma once

#include "ResultRecords.h"

#include <array>
#include <memory>
#include <vector>

class DisplayMesh;
class QZVFEModel;
class StandardCutHolder;
struct ViewState;

// The labels and colour bands of the current contour legend, as the view's
// legend display gives them.
struct LegendLayout {
    int labelCount = 0;       // -1: the legend has no label array
    int bandCount = 0;
    std::vector<int> labelLengths;  // characters per label, in the legend's order
};

// The integration-point record an element gives its k-th node (0-based) in the
// nodal values: the k-th of a quadrilateral with four, the one of an element
// with one; null for any other element, which gives its nodes nothing.
const ResultRange* NodalPoint(const ElementResult& element, int k);

// The results of one solver run as the desktop program shows them: one
// record per node (array position i - 1 for node i) and per element, the
// edge topology of the mesh, the data and display ranges of the 37
// quantities, the z range of the part and the level of the blank.
class ResultData {
public:
    ResultData();
    ResultData(const ResultData&) = delete;
    ResultData& operator=(const ResultData&) = delete;
    virtual ~ResultData();

    // Records and topology of the mesh.
    void Build(const DisplayMesh& mesh);
    // After the result file's values were copied in: averages the
    // integration points to the nodes (status 0 and mode not 1), the largest
    // thinning and the z range.
    void FinishLoading(int status, int mode);
    // The height at which the developed blank is drawn: one blank offset below the
    // lowest part z, so the blank never cuts through the part.
    double BlankDisplayLevel() const { return static_cast<double>(lowestZ) - blankOffset; }
    // Where a node of the developed blank is drawn: flat, at its developed
    // position on the blank display level; or, laid onto the curved binder, at
    // its position on the binder (the result file's "on binder" columns, held
    // as the initial position), moved along z so that the highest of these
    // comes to lie at that level. The result file's further vector holds no
    // position: a blank drawn from it lay in one point.
    std::array<double, 3> BlankDrawnPosition(const NodeResult& node, bool onBinder) const;
    void ComputeRanges();
    void ComputeSpringbackRanges();
    // The data range of one quantity from the node values; its display
    // (user) range stays.
    void ComputeDataRange(int quantity);
    // Forming-zone and formability codes of every element (its material's
    // forming limit), then of the nodes.
    void ComputeFormingLimitValues(const QZVFEModel& part);
    // Value of a quantity at local (r, s) of element (1-based).
    float EvaluateAtPoint(int quantity, int element, double r, double s) const;
    // Mean over the element's integration points; 0 without points.
    float GetElementAverage(int elementIndex, int quantity) const;
    void ComputeZRange();

    void ProjectToScreen(const ViewState& view);
    int FindNearestBlankNode(int x, int y) const;
    double BlankNodeDistance(int a, int b) const;
    float BlankNodeAngle(int a, int b, int c) const;

    // Legend hit tests; the picked entry is -1 when nothing was hit.
    int PickLegendEntry(int x, int y, int width, int height, const LegendLayout& legend);
    void Release();

    // The current standard cut around the developed blank. MakeStandardCut clears
    // the cut and, for a blank part, makes the cut of the type (0..4); the cut's own
    // exceptions pass through. Without a cut the queries give 0 or zeros.
    void MakeStandardCut(QZVFEModel* blank, int type);
    double GetCutArea() const;
    double GetCutUtilisation() const;  // per cent
    void GetRectangleCutSides(float& shorter, float& longer) const;
    void GetCutBoundingBox(double& xmin, double& xmax, double& ymin, double& ymax) const;
    bool HasRectangleCut() const;

private:
    // Data and display range of quantities first..last from the node values.
    void ComputeRangesOf(int firstQuantity, int lastQuantity);

public:
    int elementCount = 0;
    int nodeCount = 0;
    int edgeCount = 0;
    int boundaryEdgeCount = 0;
    float largestThinning = -3.4028235e38f;
    int flags[kResultQuantities];
    float longestEdge = -3.4028235e38f;
    float shortestEdge = 3.4028235e38f;
    std::vector<std::unique_ptr<NodeResult>> nodes;
    std::vector<std::unique_ptr<ElementResult>> elements;
    std::vector<std::unique_ptr<ResultEdge>> edges;
    std::vector<ResultEdge*> boundaryEdges;
    std::vector<int> boundaryChain;
    ResultRange dataMax;
    ResultRange dataMin;
    ResultRange displayMax;
    ResultRange displayMin;
    float lowestZ = 3.4028235e38f;
    float highestZ = -3.4028235e38f;
    float highestInitialZ = -3.4028235e38f;
    float blankOffset = 0.0f;
    int pickedLegendEntry = -1;
    // The window point (y from the bottom) of the last click on the shown
    // result; (-1, -1) before the first.
    std::array<int, 2> probePoint{-1, -1};
    std::unique_ptr<StandardCutHolder> standardCut;
    int standardCutState = 0;
};

bool IsPointOnLegend(int x, int y, int width, int height);
// The factor from the held unit of result quantity q to what unit system units
// shows: lengths (0, 19..27) 25.4 in millimetres; equivalent stress (3) from
// psi to MPa in millimetres and to ksi otherwise; 1 for everything else.
double ResultDisplayFactor(int q, int units);
float Distance3f(const float a[3], const float b[3]);
