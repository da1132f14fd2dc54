/*
 * Binds the shared property sheet to welded blanks: it reports their entity type, makes a page for
 * an entity handed in, and starts on page index 0.
 */
#include "CQZVTWBSheet.h"

#include "CQZVTWBPage.h"
#include "QZVProcessEntity.h"

CQZVTWBSheet::CQZVTWBSheet(int placeholderId, QZVProcessEntityList* entities, int maxPages, QWidget* parent)
    : CQZVBCPropertySheet(placeholderId, entities, maxPages, parent)
{
    SetActivePageIndex(0);
}

int CQZVTWBSheet::EntityType() const { return QZV_ENTITY_WELDED_BLANK; }

std::unique_ptr<CQZVBCPropertyPage> CQZVTWBSheet::MakePage(QZVProcessEntity* entity)
{
    return std::make_unique<CQZVTWBPage>(entity);
}
