/*
 * Handles a pressure pad with outline picking and one percentage slider, without number fields.
 * Adding, deleting or moving points first runs the common handler, then marks the page edited and
 * asks the document for the top view; deleting all points marks the edit but leaves the view
 * alone.
 */
#include "CQZVPressurePadPage.h"

#include "CDrevantoDoc.h"
#include "ConditionResources.h"
#include "QZVPressurePad.h"

using namespace conditions;

CQZVPressurePadPage::CQZVPressurePadPage(QZVProcessEntity* entity)
    : CQZVSliderPage(kPressurePadPage, entity, 1335, {1359, 1360, 1361}, 2)
{
    m_enterAsTab = false;
    OnCommand(kAddPoint, [this] {
        OnAddPoint();
        InTopView();
    });
    OnCommand(kDeletePoint, [this] {
        OnDeletePoint();
        InTopView();
    });
    OnCommand(kMovePoint, [this] {
        OnMovePoint();
        InTopView();
    });
    OnCommand(kDeleteAllPoints, [this] {
        OnDeleteAll();
        MarkEdited();
    });
    LoadFromEntity();
}

QZVPressurePad* CQZVPressurePadPage::Pad() const { return dynamic_cast<QZVPressurePad*>(m_entity); }

// Without a document the edit is still marked; only the view change is skipped.
void CQZVPressurePadPage::InTopView()
{
    MarkEdited();
    if (CDrevantoDoc* doc = GetDocument())
        doc->ForceTopView(QZV_ENTITY_PRESSURE_PAD);
}

void CQZVPressurePadPage::OnEnable(bool enable)
{
    CQZVSliderPage::OnEnable(enable);
    UpdateEnabling(enable);
}

void CQZVPressurePadPage::ReadEntity() { m_sliderPos = static_cast<int>(Pad()->GetPressurePercent()); }

void CQZVPressurePadPage::WriteLevel(int position) { Pad()->SetPressurePercent(position); }

// The argument is ignored, so the buttons are released whether or not the level changed.
void CQZVPressurePadPage::AfterLevelScroll(bool)
{
    // Every slider move ends point picking.
    m_addButton.SetChecked(false, true);
    m_deleteButton.SetChecked(false, true);
}
