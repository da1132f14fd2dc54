/*
 * Supplies the common sheet with the draw bead type and the reduced slider page for a bead, starts
 * at page index 0, and hands its enable state to the pages.
 */
#include "CQZVDrawBeadSheet.h"

#include "CQZVDrawBeadPage.h"
#include "QZVProcessEntity.h"

CQZVDrawBeadSheet::CQZVDrawBeadSheet(int placeholderId, QZVProcessEntityList* entities, int maxPages, QWidget* parent)
    : CQZVBCPropertySheet(placeholderId, entities, maxPages, parent)
{
    SetActivePageIndex(0);
}

int CQZVDrawBeadSheet::EntityType() const { return QZV_ENTITY_DRAW_BEAD; }

std::unique_ptr<CQZVBCPropertyPage> CQZVDrawBeadSheet::MakePage(QZVProcessEntity* entity)
{
    return std::make_unique<CQZVDrawBeadPage>(entity);
}

void CQZVDrawBeadSheet::OnEnable(bool enable) { SetPagesActive(enable); }
