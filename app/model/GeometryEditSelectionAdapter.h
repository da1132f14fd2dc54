/*
 * Passes the geometry edit tools' calls on to one SelectionSet and its pick buffer. Mode, clearing
 * and reset go straight through, while the three getters share Of, which copies the selected
 * objects of one kind into a new vector of typed pointers.
 */
#pragma once

#include "BSplineSurface.h"
#include "GeometryEditSelection.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "PickBuffer.h"
#include "SelectionSet.h"

#include <vector>

// The selection set and its pick buffer as the geometry edit tools see them.
class GeometryEditSelectionAdapter : public GeometryEditSelection {
public:
    explicit GeometryEditSelectionAdapter(SelectionSet& set) : m_set(set) {}

    int GetMode() const override { return m_set.GetMode(); }
    void SetMode(int mode) override { m_set.SetMode(mode); }
    std::vector<ModelPoint*> GetPoints() const override { return Of<ModelPoint>(10); }
    std::vector<ModelCurve*> GetLines() const override { return Of<ModelCurve>(8); }
    std::vector<BSplineSurface*> GetSurfaces() const override { return Of<BSplineSurface>(7); }
    void ClearSheetSideList() override { m_set.ClearSkinSideList(); }
    void ResetPickBuffer() override { m_set.GetPickBuffer().Reset(); }

private:
    template <class T>
    std::vector<T*> Of(int kind) const
    {
        std::vector<T*> out;
        // The cast is unchecked: each kind number must hold only objects of the type its getter
        // names.
        for (QZVObject* object : m_set.GetSelection(kind)) out.push_back(static_cast<T*>(object));
        return out;
    }

    // Held by reference, so the set must outlive the adapter.
    SelectionSet& m_set;
};
