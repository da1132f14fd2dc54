#pragma once

#include <array>

class Polyline;
class QZVProcessEntity;

// What the 3-D view draws for one process entity or one line: the kind of
// drawing, the entity (null for a plain line), its polyline and colours. The
// display refers to the entity and the line without owning them.
class EntityDisplayRecord {
public:
    enum class Kind {
        BlankHolder,
        DrawBead,
        PressurePad,
        Symmetry,
        Constraint,
        SpringbackConstraint,
        WeldedBlank,
        TrimArea,
        Line
    };
    using Colour = std::array<unsigned char, 3>;

    EntityDisplayRecord(Kind kind, QZVProcessEntity* entity, Polyline* line) : m_kind(kind), m_entity(entity), m_line(line) {}
    // A line display; the view draws it only on the display side equal to the tag.
    EntityDisplayRecord(Polyline* line, int tag) : m_kind(Kind::Line), m_line(line), m_tag(tag) {}
    EntityDisplayRecord(const EntityDisplayRecord&) = delete;
    EntityDisplayRecord& operator=(const EntityDisplayRecord&) = delete;
    virtual ~EntityDisplayRecord() = default;

    bool IsFor(const QZVProcessEntity* entity) const { return m_entity && m_entity == entity; }
    Kind GetKind() const { return m_kind; }
    QZVProcessEntity* GetEntity() const { return m_entity; }
    Polyline* GetPolyline() const { return m_line; }
    int GetTag() const { return m_tag; }
    // Sets the line, active line, selected point and point colours to one value.
    void SetAllColours(const Colour& c) { lineColour = activeLineColour = selectedPointColour = pointColour = c; }

    Colour lineColour{0, 0, 255};
    Colour activeLineColour{255, 255, 0};
    Colour selectedPointColour{255, 0, 255};
    Colour pointColour{0, 0, 255};
    // A welded blank's elements are filled in it: the part's grey until the
    // material legend gives the blank its material's colour.
    Colour fillColour{216, 216, 216};
    // Set for a result line drawn with its extra marks; cleared by default.
    bool extraFlag = false;

private:
    Kind m_kind;
    QZVProcessEntity* m_entity = nullptr;
    Polyline* m_line = nullptr;
    int m_tag = 0;
};
