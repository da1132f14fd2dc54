/*
 * Plugs the blank holder entities and their page class into the shared condition sheet.
 */
#include "CQZVBlankHolderSheet.h"

#include "CQZVBlankHolderPage.h"
#include "QZVProcessEntity.h"

CQZVBlankHolderSheet::CQZVBlankHolderSheet(int placeholderId, QZVProcessEntityList* entities, QWidget* parent)
    : CQZVBCPropertySheet(placeholderId, entities, 15, parent)
{
    // Called here because the base constructor cannot reach this class's EntityType and MakePage.
    SetActivePageIndex(0);
}

int CQZVBlankHolderSheet::EntityType() const { return QZV_ENTITY_BLANK_HOLDER; }

std::unique_ptr<CQZVBCPropertyPage> CQZVBlankHolderSheet::MakePage(QZVProcessEntity* entity)
{
    return std::make_unique<CQZVBlankHolderPage>(entity);
}
