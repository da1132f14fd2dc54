/*
 * Supplies the common sheet with the draw bead type and the full page, with force and strain
 * fields, for a bead; page index 0 starts active.
 */
#include "CQZVDrawBeadSheetAdv.h"

#include "CQZVDrawBeadPageAdv.h"
#include "QZVProcessEntity.h"

CQZVDrawBeadSheetAdv::CQZVDrawBeadSheetAdv(int placeholderId, QZVProcessEntityList* entities, int maxPages, QWidget* parent)
    : CQZVBCPropertySheet(placeholderId, entities, maxPages, parent)
{
    SetActivePageIndex(0);
}

int CQZVDrawBeadSheetAdv::EntityType() const { return QZV_ENTITY_DRAW_BEAD; }

std::unique_ptr<CQZVBCPropertyPage> CQZVDrawBeadSheetAdv::MakePage(QZVProcessEntity* entity)
{
    return std::make_unique<CQZVDrawBeadPageAdv>(entity);
}
