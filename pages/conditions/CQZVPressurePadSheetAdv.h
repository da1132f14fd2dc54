// The sheet of the pressure pads (type 12); the panel gives the maximum.
#pragma once

#include "CQZVBCPropertySheet.h"

class CQZVPressurePadSheetAdv : public CQZVBCPropertySheet {
public:
    CQZVPressurePadSheetAdv(int placeholderId, QZVProcessEntityList* entities, int maxPages, QWidget* parent);

    int EntityType() const override;
    std::unique_ptr<CQZVBCPropertyPage> MakePage(QZVProcessEntity* entity) override;
};
