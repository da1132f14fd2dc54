// The sheet of the welded blanks (type 6); the panel gives the maximum. A new
// welded blank keeps its active flag even as the only one.
#pragma once

#include "CQZVBCPropertySheet.h"

class CQZVTWBSheet : public CQZVBCPropertySheet {
public:
    CQZVTWBSheet(int placeholderId, QZVProcessEntityList* entities, int maxPages, QWidget* parent);

    int EntityType() const override;
    std::unique_ptr<CQZVBCPropertyPage> MakePage(QZVProcessEntity* entity) override;
};
