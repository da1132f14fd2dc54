// The part model's entity, section-line and result-line displays in
// ViewCore: which of them each task panel shows over the mesh, and the
// welded blanks' material legend.
#include "ViewCore.h"

#include "CDrevantoDoc.h"
#include "ColourLegend.h"
#include "DisplayRecords.h"
#include "EntityDisplay.h"
#include "EntityDisplayFactory.h"
#include "LineDisplay.h"
#include "PartModel.h"

#include <memory>
#include <vector>

namespace view {

namespace {

// Display kinds: the entity types they draw, 0 for a line.
constexpr int kKindLine = 0, kKindDrawBead = 1, kKindBlankHolder = 4, kKindWeldedBlank = 6, kKindTrimArea = 7,
              kKindConstraint = 11, kKindPressurePad = 12, kKindSymmetry = 14, kKindSpringbackConstraint = 16;

using Displays = std::vector<std::unique_ptr<viewdisplay::EntityDisplay>>;

// The drawing objects of the part model's display records, in their order.
Displays MakeDisplays(const std::vector<::EntityDisplayRecord*>& records)
{
    // Each call makes fresh drawing objects, owned by the returned vector and gone with it. A null
    // record, or one the factory makes no display for, is left out, so an index here need not
    // match the index in the record list.
    Displays displays;
    for (const ::EntityDisplayRecord* record : records)
        if (record)
            if (auto display = viewdisplay::CreateEntityDisplay(*record)) displays.push_back(std::move(display));
    return displays;
}

bool IsOneOf(int kind, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

}  // namespace

// The part's mesh comes from the model, or is null without one. The two flags go to the display by
// address of this call's own parameters, so those pointers are valid only until Draw returns.
void ViewCore::DrawEntity(const viewdisplay::EntityDisplay& display, bool showOutline, bool dark) const
{
    const PartModel* model = Model();
    display.Draw(gl_, model ? model->m_fePart : nullptr, &showOutline, &dark);
}

// Chooses by panel which kinds of display go over the mesh; a panel without a case draws nothing.
// exportFlag reaches the displays as their dark flag.
void ViewCore::DrawPanelDisplays(bool exportFlag)
{
    const PartModel* model = Model();
    if (!model) return;
    // Made anew from the records at each drawing, so a record added, removed or changed in the
    // model shows at the next one without any cache to clear.
    const Displays displays = MakeDisplays(model->m_displayObjects);
    // The active displays of the kinds, in the list's order.
    auto drawActive = [&](std::initializer_list<int> kinds) {
        for (const auto& d : displays)
            if (d->IsActive() && IsOneOf(d->GetKind(), kinds)) DrawEntity(*d, true, exportFlag);
    };
    switch (Panel()) {
    case kPanelProcess: {
        // The order in the braces has no effect: with a draw bead before a blank holder in the
        // model's list, the bead is drawn first.
        drawActive({kKindBlankHolder, kKindDrawBead, kKindPressurePad});
        // The edited entity once more on top of the others.
        for (const auto& d : displays)
            if (doc_.m_activeEntity && d->IsFor(doc_.m_activeEntity) && d->IsActive() &&
                IsOneOf(d->GetKind(), {kKindBlankHolder, kKindDrawBead, kKindPressurePad}))
                DrawEntity(*d, true, exportFlag);
        break;
    }
    case kPanelBoundary: drawActive({kKindConstraint}); break;
    case kPanelSpringbackConditions:
        // The springback constraints must be active to be shown, while the trim areas below are
        // drawn whether active or not.
        drawActive({kKindSpringbackConstraint});
        for (const auto& d : displays)
            if (d->GetKind() == kKindTrimArea) DrawEntity(*d, true, exportFlag);
        break;
    case kPanelWelded:
        drawActive({kKindWeldedBlank});
        DrawMaterialLegend(exportFlag);
        break;
    case kPanelOrientation: drawActive({kKindSymmetry}); break;
    case kPanelSections:
        // The side decides here, not the active flag, so an inactive section line of the shown
        // side still appears.
        for (const auto& d : displays)
            if (d->GetKind() == kKindLine && IsShownSide(*d, false)) DrawEntity(*d, true, exportFlag);
        break;
    default: break;
    }
}

// Anything but a line display gives false. With the document's side at 1, a line with owner tag 1
// is shown and one with tag 0 is hidden; bothSides or side 2 shows both.
bool ViewCore::IsShownSide(const viewdisplay::EntityDisplay& display, bool bothSides) const
{
    const auto* line = dynamic_cast<const viewdisplay::LineDisplay*>(&display);
    if (!line) return false;
    // Side 2 shows the lines of part and blank together.
    return bothSides || doc_.m_sectionLineSide == 2 || line->GetOwnerTag() == doc_.m_sectionLineSide;
}

void ViewCore::DrawResultLines(bool exportFlag)
{
    const PartModel* model = Model();
    const DisplaySettings& settings = Settings();
    // Past this test either the sections panel is open or the setting is on. With the panel alone,
    // the loop below keeps to the active lines; with the setting on, inactive ones are drawn too.
    if (!model || (Panel() != kPanelSections && !settings.sectionLinesShown)) return;
    const bool bothSides = settings.displayType == kTypePartAndBlank;
    // The loop keeps the temporary vector alive until its end, so the displays stay valid while
    // they are drawn.
    for (const auto& d : MakeDisplays(model->m_displayObjects))
        if (d->GetKind() == kKindLine && (d->IsActive() || settings.sectionLinesShown) && IsShownSide(*d, bothSides))
            DrawEntity(*d, true, exportFlag);
    // The result lines have a list of their own and are drawn without a test of kind, side or
    // active flag.
    for (const auto& d : MakeDisplays(model->m_resultLineDisplays)) DrawEntity(*d, true, exportFlag);
}

void ViewCore::DrawWeldedBlanks()
{
    const PartModel* model = Model();
    if (!model) return;
    // Unlike the welded panel, this draws the blanks without their outline and never dark, and
    // adds no legend.
    for (const auto& d : MakeDisplays(model->m_displayObjects))
        if (d->IsActive() && d->GetKind() == kKindWeldedBlank) DrawEntity(*d, false, false);
}

void ViewCore::DrawMaterialLegend(bool exportFlag)
{
    const PartModel* model = Model();
    // A model without welded materials may have no legend record; nothing is drawn then.
    if (!model || !model->m_materialLegend) return;
    const MaterialLegend& source = *model->m_materialLegend;
    viewdisplay::ColourLegend legend(false, false, 0.16, true, source.title, true);
    for (const NamedColour& entry : source.entries)
        legend.AddEntry(std::make_unique<viewdisplay::NamedColour>(entry.text, entry.colour.data()));
    // The legend owns its text renderer, which draws with this view's fonts; it is set before Draw
    // so that the texts can appear.
    legend.SetTextRenderer(std::make_unique<viewdisplay::GLBitmapText>(fonts_));
    legend.Draw(gl_, &exportFlag);
}

}  // namespace view
