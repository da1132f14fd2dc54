#pragma once

#include <vector>

class BSplineSurface;
class ModelCurve;
class ModelPoint;

// What the geometry edit tools need of the application's selection set and of
// the view's pick buffer. The application model binds it to its selection set;
// tests script it.
class GeometryEditSelection {
public:
    virtual ~GeometryEditSelection() = default;

    // The editing mode of the geometry panel (0 to 10 select a tool).
    virtual int GetMode() const = 0;
    // Sets the editing mode and its pick kind again; every selection list is emptied.
    virtual void SetMode(int mode) = 0;
    // The selected free points (or picked surface points), lines and surfaces, in pick order.
    virtual std::vector<ModelPoint*> GetPoints() const = 0;
    virtual std::vector<ModelCurve*> GetLines() const = 0;
    virtual std::vector<BSplineSurface*> GetSurfaces() const = 0;
    // Frees the list of surfaces of the chosen sheet side.
    virtual void ClearSheetSideList() = 0;
    // Clears the view's pick counters and picked ids.
    virtual void ResetPickBuffer() = 0;
};
