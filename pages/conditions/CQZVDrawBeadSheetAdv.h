// The sheet of the draw beads (type 1); the panel gives the maximum.
#pragma once

#include "CQZVBCPropertySheet.h"

class CQZVDrawBeadSheetAdv : public CQZVBCPropertySheet {
public:
    CQZVDrawBeadSheetAdv(int placeholderId, QZVProcessEntityList* entities, int maxPages, QWidget* parent);

    int EntityType() const override;
    std::unique_ptr<CQZVBCPropertyPage> MakePage(QZVProcessEntity* entity) override;
};
