/*
 * Connects the slider page to one draw bead: the slider position is the bead's force percentage,
 * cut to a whole number on reading and written back through WriteLevel.
 */
#include "CQZVDrawBeadPage.h"

#include "ConditionResources.h"
#include "QZVDrawBead.h"

using namespace conditions;

CQZVDrawBeadPage::CQZVDrawBeadPage(QZVProcessEntity* entity)
    : CQZVSliderPage(kDrawBeadPage, entity, 1331, {1317, 1327}, 1)
{
    // Nothing to type: Enter stays Enter.
    m_enterAsTab = false;
    LoadFromEntity();
}

QZVDrawBead* CQZVDrawBeadPage::Bead() const { return dynamic_cast<QZVDrawBead*>(m_entity); }

void CQZVDrawBeadPage::ReadEntity() { m_sliderPos = static_cast<int>(Bead()->GetForcePercent()); }

void CQZVDrawBeadPage::WriteLevel(int position) { Bead()->SetForcePercent(position); }
