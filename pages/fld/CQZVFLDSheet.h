// The forming-limit sheet of one material: the diagram page and the option page.
#pragma once

#include "CQZVSkinPropertySheet.h"
#include "SkinTabCtrl.h"

class CQZVFLDSheet : public CQZVSkinPropertySheet {
public:
    CQZVFLDSheet();
    bool OnInitDialog() override;

    SkinTabCtrl m_tab;
};
