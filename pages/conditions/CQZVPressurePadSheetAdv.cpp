/*
 * Supplies the common sheet with the pressure pad type and the full page, with pressure and force
 * fields, for a pad; page index 0 starts active.
 */
#include "CQZVPressurePadSheetAdv.h"

#include "CQZVPressurePadPageAdv.h"
#include "QZVProcessEntity.h"

CQZVPressurePadSheetAdv::CQZVPressurePadSheetAdv(int placeholderId, QZVProcessEntityList* entities, int maxPages, QWidget* parent)
    : CQZVBCPropertySheet(placeholderId, entities, maxPages, parent)
{
    SetActivePageIndex(0);
}

int CQZVPressurePadSheetAdv::EntityType() const { return QZV_ENTITY_PRESSURE_PAD; }

std::unique_ptr<CQZVBCPropertyPage> CQZVPressurePadSheetAdv::MakePage(QZVProcessEntity* entity)
{
    return std::make_unique<CQZVPressurePadPageAdv>(entity);
}
