/*
 * Applies one edit, picked by the selection's mode number, to the model: deleting points, curves
 * or surfaces, dropping trim loops, or splitting and cutting a surface. ApplyGeometryEdit copies
 * the selected pointers and hands them to one helper for the mode. The delete and trim helpers
 * look each pointer up in the model's linked lists before touching the object. Those that change
 * trimming set the surface's flags first and then call bspline_surface_update, which reads the
 * flags to decide whether the loops stay.
 */
#include "GeometryEdit.h"

#include "BSplineEval.h"
#include "BSplineSurface.h"
#include "GeometryEditSelection.h"
#include "MessageSink.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceModel.h"

namespace {

constexpr int kNaturalSteps = 12;

// Compares addresses along the list and does not read through item, so a pointer the list no
// longer holds can be tested; null gives false.
template <class T>
bool list_holds(const T* first, const T* item) {
    for (const T* p = first; p != nullptr; p = p->next)
        if (p == item) return true;
    return false;
}

// Only what the model's lists hold is deleted, each object once: a selection
// may name an object twice or one the model no longer holds.
void delete_points(SurfaceModel& model, const std::vector<ModelPoint*>& points) {
    for (ModelPoint* p : points) {
        if (!list_holds(model.firstPoint, p)) continue;
        surface_model_remove_point(p, &model.firstPoint, &model.lastPoint);
        // The remove call gets the list's ends but not the model, so the count is lowered here to
        // stay in step.
        --model.pointCount;
    }
}

void delete_lines(SurfaceModel& model, const std::vector<ModelCurve*>& lines) {
    for (ModelCurve* c : lines) {
        if (!list_holds(model.firstCurve, c)) continue;
        surface_model_remove_curve(c, &model.firstCurve, &model.lastCurve);
        --model.curveCount;
    }
}

void delete_surfaces(SurfaceModel& model, const std::vector<BSplineSurface*>& surfaces) {
    for (BSplineSurface* s : surfaces) {
        if (!model_holds_surface(model, s)) continue;
        surface_model_remove_surface(s, &model.firstSurface, &model.lastSurface);
        --model.surfaceCount;
    }
}

// Every trim loop after the first goes; the first stays as a trimmed boundary.
void remove_cutouts(SurfaceModel& model, const std::vector<BSplineSurface*>& surfaces) {
    for (BSplineSurface* s : surfaces) {
        if (!model_holds_surface(model, s) || s->firstLoop == nullptr) continue;
        // Unlinks the second loop until the first stands alone. With loops A, B, C the first pass
        // joins A to C, the second finds C last and moves lastLoop to A, and loopCounter drops
        // from 3 to 1.
        while (s->firstLoop->next != nullptr) {
            ModelCurve* hole = s->firstLoop->next;
            s->firstLoop->next = hole->next;
            if (hole->next != nullptr) hole->next->prev = s->firstLoop;
            if (s->lastLoop == hole) s->lastLoop = s->firstLoop;
            delete hole;
            --s->loopCounter;
        }
        // The value must be even: with an odd one the update would clear trimmed and replace the
        // kept loop by the natural boundary.
        s->boundaryWord = 2;
        s->trimmed = 1;
        bspline_surface_update(s, &model);
    }
}

void remove_trimming(SurfaceModel& model, const std::vector<BSplineSurface*>& surfaces) {
    for (BSplineSurface* s : surfaces) {
        if (!model_holds_surface(model, s) || s->trimmed == 0) continue;
        // Has to be 0 before the update, which then discards the loops, outer one included, and
        // builds a boundary from the knot range.
        s->trimmed = 0;
        s->boundaryWord = 0;
        s->loopCounter = 1;
        bspline_surface_update(s, &model);
    }
}

}  // namespace

bool model_holds_surface(const SurfaceModel& model, const BSplineSurface* surface) {
    return surface != nullptr && list_holds(model.firstSurface, surface);
}

// Returns 0 and leaves message alone when the selection fits, else 1 with the refusal text, its
// first %1 (or, lacking that, %d) replaced by the number selected.
int check_one_surface_and_points(const SurfaceModel& model, const std::vector<BSplineSurface*>& surfaces,
                                 const std::vector<ModelPoint*>& points, int minPoints, const char* surfaceText,
                                 const char* pointText, std::string& message) {
    const auto refuse = [&message](const char* text, std::size_t count) {
        message = text;
        std::size_t at = message.find("%1");
        if (at == std::string::npos) at = message.find("%d");
        if (at != std::string::npos) message.replace(at, 2, std::to_string(count));
        return 1;
    };
    // The size test comes first, so front() is not called on an empty list.
    if (surfaces.size() != 1 || !model_holds_surface(model, surfaces.front())) return refuse(surfaceText, surfaces.size());
    if (points.size() < std::size_t(minPoints)) return refuse(pointText, points.size());
    return 0;
}

int bspline_surface_update(BSplineSurface* surface, SurfaceModel* model) {
    if (surface == nullptr) return 0;
    // An odd boundaryWord overrides trimmed: 1 with word 3 becomes 0, while 1 with word 2 stays.
    if (surface->trimmed >= 1 && surface->boundaryWord % 2 != 0) surface->trimmed = 0;
    if (surface->trimmed == 0) {
        surface->ClearLoops();
        float umin, umax, vmin, vmax;
        surface->GetKnotRange(&umin, &umax, &vmin, &vmax);
        surface->AppendLoop(natural_boundary_loop(umin, vmin, umax, vmax, kNaturalSteps, kNaturalSteps, surface));
    }
    build_display_curves(surface);  // the old display curves go first
    evaluate_loop_points(surface);
    return refine_surface_loops_in_model(surface, model);
}

void ApplyGeometryEdit(SurfaceModel& model, GeometryEditSelection& selection, std::string& message) {
    message.clear();
    const std::vector<ModelPoint*> points = selection.GetPoints();
    const std::vector<ModelCurve*> lines = selection.GetLines();
    const std::vector<BSplineSurface*> surfaces = selection.GetSurfaces();
    // Returns before the mode and pick buffer are touched, with message left empty.
    if (points.empty() && lines.empty() && surfaces.empty()) {
        ShowCoreMessage(QZV_MSG_NOTHING_SELECTED, QZV_TEXT_NOTHING_SELECTED);
        return;
    }
    const int mode = selection.GetMode();
    switch (mode) {
    case 0:
    case 1:
        delete_points(model, points);
        break;
    case 2:
    case 3:
        delete_lines(model, lines);
        break;
    case 4:
    case 9:
        delete_surfaces(model, surfaces);
        break;
    case 5:
        remove_cutouts(model, surfaces);
        break;
    case 6:
        split_surface_along_path(model, surfaces, points, message);
        break;
    case 7:
        cut_out_polygon(model, surfaces, points, message);
        break;
    case 8:
        remove_trimming(model, surfaces);
        break;
    case 10:
        delete_surfaces(model, surfaces);
        selection.ClearSheetSideList();
        break;
    default:
        break;
    }
    // Reached for unknown modes too, and whatever the split or cut left in message.
    selection.SetMode(mode);
    selection.ResetPickBuffer();
}
