// The material tabs of the forming-limit window, one page per material.
#pragma once

#include "CQZVSkinPropertySheet.h"
#include "SkinTabCtrl.h"

#include <memory>
#include <vector>

class CDrevantoDoc;
class CQZVMatPage;

class CQZVMatSheet : public CQZVSkinPropertySheet {
public:
    // Made with the page of the first material.
    CQZVMatSheet(CDrevantoDoc& doc, QWidget* parent = nullptr);
    ~CQZVMatSheet() override;

    // The page of the next material, titled with its number from 1.
    void AddMaterialPage();
    bool OnInitDialog() override;
    // The sheet and its tab control into the rectangle (unless pagesOnly), then
    // the pages that have a window.
    void MoveSheet(int left, int top, int right, int bottom, bool pagesOnly);
    CQZVMatPage* MaterialPage(int i) const;

    SkinTabCtrl m_tab;
    std::vector<std::unique_ptr<CQZVMatPage>> m_pages;
    int m_pageCount = 0;

private:
    CDrevantoDoc& m_doc;
};
