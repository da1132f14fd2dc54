/*
 * Binds the shared property sheet to trim areas: it reports their entity type, makes a page for an
 * entity handed in, and starts on page index 0.
 */
#include "CQZVTrimAreaSheet.h"

#include "CQZVTrimAreaPage.h"
#include "QZVProcessEntity.h"

CQZVTrimAreaSheet::CQZVTrimAreaSheet(int placeholderId, QZVProcessEntityList* entities, int maxPages, QWidget* parent)
    : CQZVBCPropertySheet(placeholderId, entities, maxPages, parent)
{
    SetActivePageIndex(0);
}

int CQZVTrimAreaSheet::EntityType() const { return QZV_ENTITY_TRIM_AREA; }

std::unique_ptr<CQZVBCPropertyPage> CQZVTrimAreaSheet::MakePage(QZVProcessEntity* entity)
{
    return std::make_unique<CQZVTrimAreaPage>(entity);
}
