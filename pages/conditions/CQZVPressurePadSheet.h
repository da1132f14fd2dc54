// The reduced sheet of the pressure pads (type 12): its enable state becomes the pages'
// active flag.
#pragma once

#include "CQZVBCPropertySheet.h"

class CQZVPressurePadSheet : public CQZVBCPropertySheet {
public:
    CQZVPressurePadSheet(int placeholderId, QZVProcessEntityList* entities, int maxPages, QWidget* parent);

    int EntityType() const override;
    std::unique_ptr<CQZVBCPropertyPage> MakePage(QZVProcessEntity* entity) override;
    void OnEnable(bool enable) override;
};
