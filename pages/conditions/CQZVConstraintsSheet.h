// The sheet of the nodal constraints (type 11); the panel gives the maximum.
#pragma once

#include "CQZVBCPropertySheet.h"

class CQZVConstraintsSheet : public CQZVBCPropertySheet {
public:
    CQZVConstraintsSheet(int placeholderId, QZVProcessEntityList* entities, int maxPages, QWidget* parent);

    int EntityType() const override;
    std::unique_ptr<CQZVBCPropertyPage> MakePage(QZVProcessEntity* entity) override;
};
