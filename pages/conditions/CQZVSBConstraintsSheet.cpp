/*
 * Supplies the base sheet with what is specific to springback constraints, their entity type and a
 * new page for each entity passed to MakePage, and starts on page 0.
 */
#include "CQZVSBConstraintsSheet.h"

#include "CQZVSBConstraintsPage.h"
#include "QZVProcessEntity.h"

CQZVSBConstraintsSheet::CQZVSBConstraintsSheet(int placeholderId, QZVProcessEntityList* entities, int maxPages, QWidget* parent)
    : CQZVBCPropertySheet(placeholderId, entities, maxPages, parent)
{
    SetActivePageIndex(0);
}

int CQZVSBConstraintsSheet::EntityType() const { return QZV_ENTITY_SPRINGBACK_CONSTRAINT; }

std::unique_ptr<CQZVBCPropertyPage> CQZVSBConstraintsSheet::MakePage(QZVProcessEntity* entity)
{
    return std::make_unique<CQZVSBConstraintsPage>(entity);
}
