#pragma once

// The composite curves (102) of an IGES file as Open CASCADE reads its
// entities: each member's start and end in model space, its own frame (124)
// applied. Lines and circular arcs; a member of another kind is marked unknown.
#include <IGESControl_Reader.hxx>
#include <IGESData_IGESModel.hxx>
#include <IGESGeom_CircularArc.hxx>
#include <IGESGeom_CompositeCurve.hxx>
#include <IGESGeom_Line.hxx>
#include <gp_Pnt.hxx>

#include <filesystem>
#include <vector>

struct CompositeMember {
    gp_Pnt start, end;
    bool arc = false;
    bool known = false;
};

inline std::vector<std::vector<CompositeMember>> IgesComposites(const std::filesystem::path& path)
{
    std::vector<std::vector<CompositeMember>> composites;
    IGESControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return composites;
    const Handle(IGESData_IGESModel) model = reader.IGESModel();
    for (int i = 1; i <= model->NbEntities(); ++i) {
        const Handle(IGESGeom_CompositeCurve) composite = Handle(IGESGeom_CompositeCurve)::DownCast(model->Entity(i));
        if (composite.IsNull()) continue;
        std::vector<CompositeMember>& members = composites.emplace_back();
        for (int k = 1; k <= composite->NbCurves(); ++k) {
            CompositeMember m;
            const Handle(IGESData_IGESEntity) curve = composite->Curve(k);
            if (const Handle(IGESGeom_Line) line = Handle(IGESGeom_Line)::DownCast(curve)) {
                m = {line->TransformedStartPoint(), line->TransformedEndPoint(), false, true};
            } else if (const Handle(IGESGeom_CircularArc) a = Handle(IGESGeom_CircularArc)::DownCast(curve)) {
                m = {a->TransformedStartPoint(), a->TransformedEndPoint(), true, true};
            }
            members.push_back(m);
        }
    }
    return composites;
}
