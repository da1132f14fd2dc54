#pragma once

#include "Polygon2D.h"
#include "StandardCut.h"

#include <filesystem>
#include <functional>
#include <vector>

class QZVFEModel;
class QZVPoint2D;

// The current standard cut of the developed blank: its type (0 rectangle,
// 1 parallelogram, 2 angle cut, 3 chamfered cut, 4 trapezoid, 5 none) and the
// owned cut object. Accessors other than GetRectangleSides answer zeros (and
// no vertices) while no cut is held.
class StandardCutHolder {
public:
    StandardCutHolder() { Init(); }
    StandardCutHolder(const StandardCutHolder&) = delete;
    StandardCutHolder& operator=(const StandardCutHolder&) = delete;
    virtual ~StandardCutHolder();

    void Init();
    void Clear();
    // Deletes the current cut and, for types 0 to 4, makes the cut of that type
    // around the outline (an exception while it is made leaves no cut).
    void Create(const Polygon2D& outline, unsigned int type);

    double GetArea() const;
    const double* GetUtilisation() const;
    const double* GetWidth() const;
    const double* GetLength() const;
    const double* GetAngle() const;
    // Only for a held rectangle: its longer and shorter side.
    void GetRectangleSides(float& longer, float& shorter) const;
    void GetBoundingBox(double& xmin, double& xmax, double& ymin, double& ymax) const;
    int GetVertexCount() const;
    // A new point owned by the caller.
    QZVPoint2D* GetVertex(const int& index) const;

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    const StandardCut* GetCut() const { return m_cut; }

private:
    int m_type = 5;
    StandardCut* m_cut = nullptr;
};

// Builds the outline polygon from the blank's ordered boundary nodes and lets
// the holder make the cut of the type. QZVExceptionNullPointer for a null part
// or a part without boundary; the cut's own exceptions pass through.
void BuildStandardCut(QZVFEModel* blank, const int& type, StandardCutHolder& holder);

// One line of the outline export: start x, start y, end x, end y.
struct CutExportLine {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
};
// Writes the lines to the file (the application hands in the DXF writer of the
// model files); false when the file could not be written.
using CutExportWriter = std::function<bool(const std::vector<CutExportLine>& lines, const std::filesystem::path& path)>;

// The blank outline closed by its last line, then the cut's edges when a
// holder with a cut is given, handed to the writer. Returns the writer's
// answer. QZVExceptionNullPointer for a null part or a part without boundary.
bool ExportOutlineDxf(const std::filesystem::path& path, QZVFEModel* blank, const StandardCutHolder* holder,
                      const CutExportWriter& writer);
