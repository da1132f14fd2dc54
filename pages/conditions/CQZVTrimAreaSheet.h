// The sheet of the trim areas (type 7); the panel gives the maximum.
#pragma once

#include "CQZVBCPropertySheet.h"

class CQZVTrimAreaSheet : public CQZVBCPropertySheet {
public:
    CQZVTrimAreaSheet(int placeholderId, QZVProcessEntityList* entities, int maxPages, QWidget* parent);

    int EntityType() const override;
    std::unique_ptr<CQZVBCPropertyPage> MakePage(QZVProcessEntity* entity) override;
};
