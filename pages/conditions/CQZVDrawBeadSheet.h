// The reduced sheet of the draw beads (type 1): its enable state becomes the pages'
// active flag.
#pragma once

#include "CQZVBCPropertySheet.h"

class CQZVDrawBeadSheet : public CQZVBCPropertySheet {
public:
    CQZVDrawBeadSheet(int placeholderId, QZVProcessEntityList* entities, int maxPages, QWidget* parent);

    int EntityType() const override;
    std::unique_ptr<CQZVBCPropertyPage> MakePage(QZVProcessEntity* entity) override;
    void OnEnable(bool enable) override;
};
