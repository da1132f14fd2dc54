#pragma once

#include "Polygon2D.h"

// A standard cut around the blank outline: the cut polygon in the outline's
// coordinates, its signed area, the utilisation (outline area / cut area, a
// ratio) and the width, length and angle (degrees) its shape search reports.
// A concrete cut is complete when its constructor returns.
//
// The outline is checked first: at least three vertices, finite coordinates
// within kMaxCutCoordinate, not all on one line and not crossing itself;
// otherwise QZVExceptionInput with a text that says which.
class StandardCut {
public:
    explicit StandardCut(const Polygon2D& outline);
    StandardCut(const StandardCut&) = delete;
    StandardCut& operator=(const StandardCut&) = delete;
    virtual ~StandardCut();

    virtual void SetOutline(const Polygon2D& outline);
    virtual void Compute() = 0;
    virtual const double* GetArea() const { return &m_area; }
    virtual const double* GetUtilisation() const { return &m_utilisation; }
    virtual const double* GetWidth() const { return &m_width; }
    virtual const double* GetLength() const { return &m_length; }
    virtual const double* GetAngle() const { return &m_angle; }
    virtual const Polygon2D* GetCutPolygon() const { return m_cut; }
    virtual void Clear();
    virtual void Init();

protected:
    // Runs a class's chain: the shape search fills cut and record; then the
    // common numbers are set.
    void Finish(const struct CutResult& record);
    Polygon2D& NewCut();
    const Polygon2D& Outline() const { return *m_outline; }

private:
    Polygon2D* m_outline = nullptr;
    Polygon2D* m_cut = nullptr;
    double m_utilisation = 0.0;
    double m_width = 0.0;
    double m_length = 0.0;
    double m_angle = 0.0;
    double m_area = 0.0;
};

// Largest outline coordinate the cuts accept (model units): the searches cut
// with half-planes reaching 1e10.
constexpr double kMaxCutCoordinate = 1e8;

// Throws QZVExceptionInput when the outline cannot carry a cut.
void CheckCutOutline(const Polygon2D& outline);
