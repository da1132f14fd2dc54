#pragma once

#include <array>

class Polyline;
class QZVFEModel;
class QZVPoint3D;
class QZVProcessEntity;

namespace gl {
class GlApi;
}

namespace viewdisplay {

// What the view draws for one process entity or section line: the entity's
// polyline with markers at its vertices and, by kind, a picture of the
// condition. Holds the polyline and the entity without owning them.
class EntityDisplay {
public:
    using Rgb = std::array<int, 3>;

    EntityDisplay(QZVProcessEntity* entity, Polyline* line) : line_(line), entity_(entity) {}
    EntityDisplay(const EntityDisplay&) = delete;
    EntityDisplay& operator=(const EntityDisplay&) = delete;
    virtual ~EntityDisplay() = default;

    // dark is set only for the picture export.
    virtual void Draw(const gl::GlApi& gl, QZVFEModel* part, const bool* showOutline, const bool* dark) const;
    virtual bool IsActive() const;
    virtual bool IsFor(const QZVProcessEntity* entity) const { return entity == entity_; }
    // The entity type it draws (0 for a section line).
    virtual int GetKind() const { return 0; }

    void SetColours(const int highlighted[3], const int line[3], const int lastVertex[3], const int vertex[3]);
    Polyline* GetPolyline() const { return line_; }
    QZVProcessEntity* GetEntity() const { return entity_; }

    // The polyline (when shown) and the markers of its vertices; a size below
    // 1e-10 means one pixel.
    void DrawLineAndMarkers(const gl::GlApi& gl, double size, const bool* allSegments) const;

    Rgb highlightedColour{0, 0, 255};
    Rgb lineColour{150, 50, 185};
    Rgb lastVertexColour{255, 0, 128};
    Rgb vertexColour{235, 235, 0};

protected:
    Polyline* line_;
    QZVProcessEntity* entity_;
};

// The allSegments argument of DrawLineAndMarkers that draws every segment.
inline constexpr bool kAllSegments = true;

// The model length of one window pixel at the viewport's corner, from the
// current matrices; 1 for an empty viewport.
double PixelSize(const gl::GlApi& gl);
// Three filled squares through the point, one in each coordinate plane, of
// half side 2 s (|s| below 1e-6 counts as 1e-6).
void DrawPointMarker(const gl::GlApi& gl, double x, double y, double z, double s);
void SetColour(const gl::GlApi& gl, const EntityDisplay::Rgb& c);

}  // namespace viewdisplay
