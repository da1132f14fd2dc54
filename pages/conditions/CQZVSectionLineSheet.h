// The sheet of the section lines: one page per line of the part, on the side
// of the document (part, blank, or both); at most the panel's maximum.
#pragma once

#include "CQZVBCPropertySheet.h"

class Polyline;

class CQZVSectionLineSheet : public CQZVBCPropertySheet {
public:
    // QZVExceptionNullPointer without a part model in the active document.
    CQZVSectionLineSheet(int placeholderId, int maxLines, QWidget* parent);

    int GetSectionLineCount() const;
    Polyline* GetActiveLine() const;
    // A new empty line on the document's side with its page, activated.
    void AddLinePage();
    void RemoveActiveLine() { RemoveActivePage(); }

    void AddEntityPage() override { AddLinePage(); }
    void DeleteActiveEntity() override;
    void RebuildPages() override;
    int GetEntityCount() const override { return GetSectionLineCount(); }
    void PollActivePage() override;
    int EntityType() const override { return 0; }
    std::unique_ptr<CQZVBCPropertyPage> MakePage(QZVProcessEntity*) override { return nullptr; }
    void OnIdleUpdateCmdUI() override;

private:
    std::vector<Polyline*>& SideLines() const;
};
