// What the result panels ask of the main frame: the document, the result
// displays, the springback preparation and the task-pane steps. The frame
// fills it; tests put a recorder in its place.
#pragma once

class CDrevantoDoc;

class ResultPanelHost {
public:
    virtual ~ResultPanelHost() = default;

    // The document of the active view; null when none.
    virtual CDrevantoDoc* Document() = 0;
    // The contour of a result quantity (the solver runs first when results are outdated).
    virtual int ShowResult(int quantity) = 0;
    // The material colours of the part (quantity 9) without a solver run.
    virtual void ShowMaterialType() = 0;
    // The vector displays: 0 draw-in, 1 lines, 2 principal strain directions.
    virtual void ShowVectors(int kind) = 0;
    // Runs the springback solver when its results are outdated; 0 when they are current.
    virtual int EnsureSpringbackResults() = 0;
    virtual void ShowSpringbackResultsPanel() = 0;
    virtual void GoBack() = 0;
    virtual void ActivateView() = 0;
};
