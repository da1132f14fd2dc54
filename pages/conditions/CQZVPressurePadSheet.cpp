/*
 * Supplies the common sheet with the pressure pad type and the reduced slider page for a pad,
 * starts at page index 0, and hands its enable state to the pages.
 */
#include "CQZVPressurePadSheet.h"

#include "CQZVPressurePadPage.h"
#include "QZVProcessEntity.h"

CQZVPressurePadSheet::CQZVPressurePadSheet(int placeholderId, QZVProcessEntityList* entities, int maxPages, QWidget* parent)
    : CQZVBCPropertySheet(placeholderId, entities, maxPages, parent)
{
    SetActivePageIndex(0);
}

int CQZVPressurePadSheet::EntityType() const { return QZV_ENTITY_PRESSURE_PAD; }

std::unique_ptr<CQZVBCPropertyPage> CQZVPressurePadSheet::MakePage(QZVProcessEntity* entity)
{
    return std::make_unique<CQZVPressurePadPage>(entity);
}

void CQZVPressurePadSheet::OnEnable(bool enable) { SetPagesActive(enable); }
