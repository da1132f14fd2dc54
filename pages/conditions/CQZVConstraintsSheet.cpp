/*
 * Fits the common condition sheet to nodal constraints: it names the entity type, builds a
 * CQZVConstraintsPage for the entity handed to MakePage, and starts with page index 0 active.
 */
#include "CQZVConstraintsSheet.h"

#include "CQZVConstraintsPage.h"
#include "QZVProcessEntity.h"

CQZVConstraintsSheet::CQZVConstraintsSheet(int placeholderId, QZVProcessEntityList* entities, int maxPages,
                                           QWidget* parent)
    : CQZVBCPropertySheet(placeholderId, entities, maxPages, parent)
{
    SetActivePageIndex(0);
}

int CQZVConstraintsSheet::EntityType() const { return QZV_ENTITY_CONSTRAINT; }

std::unique_ptr<CQZVBCPropertyPage> CQZVConstraintsSheet::MakePage(QZVProcessEntity* entity)
{
    return std::make_unique<CQZVConstraintsPage>(entity);
}
