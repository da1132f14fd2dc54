#pragma once

#include <string>
#include <vector>

class BSplineSurface;
class GeometryEditSelection;
class ModelPoint;
class SurfaceModel;

// The tools of the geometry-editing panel on the imported surface model.

// Runs the tool of the selection's mode on the model. The message is cleared
// and receives the text of a refused edit (the model is then unchanged). With
// nothing selected, message 62844 goes to the message sink and nothing else
// changes; otherwise the mode is set again (emptying the selection) and the
// pick buffer is reset.
void ApplyGeometryEdit(SurfaceModel& model, GeometryEditSelection& selection, std::string& message);

// After a change of a surface's loops: display curves rebuilt, an untrimmed
// surface (or one whose first loop is the natural boundary) given its natural
// 49-point loop from the knot range, loop points evaluated and refined against
// the surface. The number of points the refinement inserted.
int bspline_surface_update(BSplineSurface* surface, SurfaceModel* model);

// Mode 6: splits the surface along the path of picked points (the first two on
// its outer loop, the others inside, in pick order), writing the trace file
// "splipboundary.lin" to the current folder. 0, or 1 with the message set.
int split_surface_along_path(SurfaceModel& model, const std::vector<BSplineSurface*>& surfaces,
                             const std::vector<ModelPoint*>& points, std::string& message);
// Mode 7: cuts the polygon of picked points out of the surface as a new surface
// and leaves a hole in its place. 0, or 1 with the message set.
int cut_out_polygon(SurfaceModel& model, const std::vector<BSplineSurface*>& surfaces,
                    const std::vector<ModelPoint*>& points, std::string& message);

// True when the surface is linked in the model's surface list.
bool model_holds_surface(const SurfaceModel& model, const BSplineSurface* surface);
// The selection of the split and the cut: one surface of the model and at least
// minPoints points. 0, or 1 with the text of the failed check in the message,
// its count in place of "%1" or "%d".
int check_one_surface_and_points(const SurfaceModel& model, const std::vector<BSplineSurface*>& surfaces,
                                 const std::vector<ModelPoint*>& points, int minPoints, const char* surfaceText,
                                 const char* pointText, std::string& message);

inline constexpr int QZV_MSG_NOTHING_SELECTED = 62844;
inline constexpr const char* QZV_TEXT_NOTHING_SELECTED =
    "Sie haben keine Geometrie zum Bearbeiten selektiert!\nBitten selektieren Sie die Geometrie und \n"
    "wählen Sie Anwenden.";
inline constexpr int QZV_MSG_SPLIT_SURFACE_COUNT = 62907;
inline constexpr const char* QZV_TEXT_SPLIT_SURFACE_COUNT =
    "Zu viele Flächen selektiert %1.Es ist nur eine zulässig. Bitte versuchen Sie es erneut.";
inline constexpr int QZV_MSG_SPLIT_POINT_COUNT = 62908;
inline constexpr const char* QZV_TEXT_SPLIT_POINT_COUNT =
    "Zu viele Flächen selektiert %1. Es müssen zwei selektiert werden. Bitte versuchen Sie es erneut.";
inline constexpr const char* QZV_TEXT_NOT_SPLIT = "The selected surface was not split. Please try again.";
inline constexpr const char* QZV_TEXT_CUT_SURFACE_COUNT =
    "Inappropriate number of surfaces selected (%d). Please try again";
inline constexpr const char* QZV_TEXT_CUT_POINT_COUNT =
    "Insufficient number of points selected (%d). Please try again.";
inline constexpr const char* QZV_TEXT_CUT_CROSSES_BOUNDARY =
    "The proposed line intersects a surface boundary. \n This is not allowed. Please try again";
inline constexpr const char* QZV_TEXT_CUT_CROSSES_ITSELF =
    "The proposed line intersects itself. \n This is not allowed. Please, try again.";
