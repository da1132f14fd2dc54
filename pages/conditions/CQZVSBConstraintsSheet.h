// The sheet of the springback constraints (type 16); the panel gives the maximum.
#pragma once

#include "CQZVBCPropertySheet.h"

class CQZVSBConstraintsSheet : public CQZVBCPropertySheet {
public:
    CQZVSBConstraintsSheet(int placeholderId, QZVProcessEntityList* entities, int maxPages, QWidget* parent);

    int EntityType() const override;
    std::unique_ptr<CQZVBCPropertyPage> MakePage(QZVProcessEntity* entity) override;
};
