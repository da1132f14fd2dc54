// Measuring of ViewCore: distances and angles between part-mesh nodes, shown
// in the status panes.
#include "ViewCore.h"

#include "CDrevantoDoc.h"
#include "DisplayMesh.h"
#include "PartModel.h"
#include "ResultData.h"
#include "StatusTexts.h"
#include "ViewStrings.h"

namespace view {

void ViewCore::OnMeasureAngle() { ToggleMeasuring(measureAngle_, measureDistance_, kStrMeasureAngleHint); }

void ViewCore::OnMeasureDistance() { ToggleMeasuring(measureDistance_, measureAngle_, kStrMeasureDistanceHint); }

// Serves both measuring commands: mode is the flag of the chosen one and other that of its rival,
// so switching one on switches the other off. Display type 5 leaves everything as it was.
void ViewCore::ToggleMeasuring(unsigned char& mode, unsigned char& other, int hint)
{
    surface_.MakeCurrent();
    if (Settings().displayType == 5) return;
    mode = mode ? 0 : 1;
    if (mode) other = 0;
    panMode_ = zoomMode_ = rotateMode_ = 0;
    pan_ = {0.0f, 0.0f};
    doc_.SetSelectionMode(doc_.GetSelectionMode());
    doc_.ResetPickBuffer();
    // The next call of UpdateMeasurement then starts with the first point, whatever was picked
    // before.
    pickCount_ = 0;
    if (mode)
        doc_.SetStatusText(ViewString(hint), 0);
    else
        doc_.ClearStatusText();
    Invalidate();
}

// pickCount_ is the state of the measurement and click tells a press from a mere move. Results are
// shown on moves, so the value follows the mouse; a click fixes or restarts points and clears the
// panes.
void ViewCore::UpdateMeasurement(int x, int y, bool click)
{
    const PartModel* model = Model();
    const DisplayMesh* mesh = model ? model->m_mesh : nullptr;
    const ResultData* results = model ? model->m_results : nullptr;
    // Blank nodes while the thickness or a result on the blank is shown.
    const int q = Settings().resultQuantity;
    // With quantity 3 and the part displayed, for example, the search stays on the part mesh; with
    // the blank displayed it goes to the blank. A negative quantity means no result and also uses
    // the part.
    const bool onBlank = results && (q == 0 || (q > 0 && Settings().displayType == kTypeBlank));
    // The stored points are window positions, not node numbers, so the nearest node is searched
    // afresh at each call. -1000 stands for no node.
    auto node = [&](int i) {
        const int px = measureNodes_[static_cast<std::size_t>(2 * i)];
        const int py = measureNodes_[static_cast<std::size_t>(2 * i + 1)];
        if (onBlank) return results->FindNearestBlankNode(px, py);
        return mesh ? mesh->FindNearestNode(px, py) : -1000;
    };
    // Point i takes entries 2i and 2i+1, so the third point is in entries 4 and 5.
    auto set = [&](int i, int px, int py) {
        measureNodes_[static_cast<std::size_t>(2 * i)] = px;
        measureNodes_[static_cast<std::size_t>(2 * i + 1)] = py;
    };
    if (measureAngle_) {
        if (pickCount_ == 0) {
            set(0, x, y);
            pickCount_ = 1;
        } else if (pickCount_ == 1) {
            set(1, x, y);
            // Until this click the second point follows the mouse; afterwards the third does.
            if (click) pickCount_ = 2;
        } else if (pickCount_ == 2) {
            if (!click) {
                set(2, x, y);
                const int a = node(0), b = node(1), c = node(2);
                // Node numbers start at 1, so anything lower is no node. The same three numbers
                // serve the part and the blank, and -1 tells ShowMeasurement that there is no
                // value.
                const double part = mesh && a > 0 && b > 0 && c > 0 ? mesh->NodeAngle(a, b, c) : -1.0;
                const double blank = results && a > 0 && b > 0 && c > 0 ? results->BlankNodeAngle(a, b, c) : -1.0;
                ShowMeasurement(part, blank);
                return;
            }
            set(0, x, y);
            // A click after the third point begins a new angle, with the clicked position as its
            // first point.
            pickCount_ = 1;
        }
        ShowMeasurement(-1.0, -1.0);
        return;
    }
    if (!measureDistance_) {
        ShowMeasurement(-1.0, -1.0);
        return;
    }
    if (pickCount_ == 0) {
        set(0, x, y);
        pickCount_ = 1;
        ShowMeasurement(-1.0, -1.0);
    } else if (pickCount_ == 1) {
        // A click moves the start point and leaves the count at 1, so the moves that follow
        // measure from the new start.
        if (click) {
            set(0, x, y);
            ShowMeasurement(-1.0, -1.0);
            return;
        }
        set(1, x, y);
        const int a = node(0), b = node(1);
        const bool found = a != -1000 && b != -1000;
        const double part = mesh && found ? mesh->NodeDistance(a, b) : -1.0;
        const double blank = results && found ? results->BlankNodeDistance(a, b) : -1.0;
        ShowMeasurement(part, blank);
    }
}

// a is the value on the part and b the one on the blank, negative when there is none. Without a
// part value the status text is cleared, even if the blank has one.
void ViewCore::ShowMeasurement(double a, double b)
{
    const UnitTexts units = UnitsOf(doc_.m_units);
    // Lengths are converted to the document's unit; angles stay in radians, as the degrees below
    // are worked out from them.
    if (measureDistance_) {
        a /= units.lengthFactor;
        b /= units.lengthFactor;
    }
    const PartModel* model = Model();
    if (!model || !model->m_mesh) return;
    if (measureAngle_ && a >= 0) {
        // The constant is about 1/pi, so an angle of 1.5708 is shown as 1.5708 and 90.00 degrees.
        doc_.SetStatusText(FormatViewString(kStrAnglePart, {FormatNumber("%.4f", a),
                                                            FormatNumber("%.2f", a * 180 * 0.31830989161357204)}),
                           0);
        // The blank's angle has the second pane; an empty text removes an earlier value when there
        // is none.
        doc_.SetStatusText(b >= 0 ? FormatViewString(kStrAngleBlank, {FormatNumber("%.4f", b),
                                                                      FormatNumber("%.2f", b * 180 * 0.31830989161357204)})
                                  : std::string(),
                           1);
    } else if (measureDistance_ && a >= 0) {
        // Both distances share the first pane, unlike the angles.
        if (b >= 0)
            doc_.SetStatusText(FormatViewString(kStrDistancePartBlank,
                                                {FormatNumber("%f", a) + " " + units.length + " ",
                                                 FormatNumber("%f", b) + " " + units.length + " "}),
                               0);
        else
            doc_.SetStatusText(FormatViewString(kStrDistancePart, {FormatNumber("%f", a), units.length}), 0);
    } else {
        doc_.ClearStatusText();
    }
}

void ViewCore::DrawMeasureNodes()
{
    const PartModel* model = Model();
    if (!model || !model->m_mesh) return;
    const gl::GlApi& g = surface_.Api();
    g.PointSize(5.0f);
    g.Color3f(1.0f, 0.0f, 1.0f);
    g.Begin(GL_POINTS);
    // Only points already counted are marked: with a count of 2 the first two are drawn, not the
    // third that still follows the mouse.
    for (int i = 0; i < pickCount_ && i < 3; ++i) {
        const int n = model->m_mesh->FindNearestNode(measureNodes_[static_cast<std::size_t>(2 * i)],
                                                     measureNodes_[static_cast<std::size_t>(2 * i + 1)]);
        // The node number indexes the coordinates from 1 to the node count, so a failed search
        // must be dropped here.
        if (n < 1 || n > model->m_mesh->GetNodeCount()) continue;
        const double* p = model->m_mesh->NodeCoords(n);
        g.Vertex3d(p[0], p[1], p[2]);
    }
    g.End();
    g.PointSize(1.0f);
}

}  // namespace view
