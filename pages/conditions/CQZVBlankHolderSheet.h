// The sheet of the blank holders (type 4), at most 15.
#pragma once

#include "CQZVBCPropertySheet.h"

class CQZVBlankHolderSheet : public CQZVBCPropertySheet {
public:
    CQZVBlankHolderSheet(int placeholderId, QZVProcessEntityList* entities, QWidget* parent);

    int EntityType() const override;
    std::unique_ptr<CQZVBCPropertyPage> MakePage(QZVProcessEntity* entity) override;
};
