// The base of every process-condition sheet: one page per entity of one kind,
// tabs "#1", "#2", ... of one fifth of the placeholder's width, new and deleted
// entities, and the pick request of the active page handed on to the panel.
#pragma once

#include "CQZVBCPropertyPage.h"
#include "CQZVSkinPropertySheet.h"
#include "SkinTabCtrl.h"

#include <memory>
#include <vector>

class QZVProcessEntityList;

class CQZVBCPropertySheet : public CQZVSkinPropertySheet {
public:
    // QZVExceptionNullPointer without a container or without a part model in
    // the active document.
    CQZVBCPropertySheet(int placeholderId, QZVProcessEntityList* entities, int maxPages, QWidget* parent);
    // A sheet of other objects than entities (section lines): no container needed.
    CQZVBCPropertySheet(int placeholderId, int maxPages, QWidget* parent);
    ~CQZVBCPropertySheet() override;

    // A new entity of the sheet's kind with its page, activated; nothing at the
    // maximum page count or when the entity cannot be made.
    virtual void AddEntityPage();
    // The entity of the active page out of the model, with its line.
    virtual void DeleteActiveEntity();
    // Pages rebuilt (or one new entity when there is none), then page i active.
    virtual void SetActivePageIndex(int index);
    virtual void RebuildPages();
    virtual int GetEntityCount() const;
    // The idle check of the active page's pick request.
    virtual void PollActivePage();

    // The kind's type id and a page for one of its entities.
    virtual int EntityType() const = 0;
    virtual std::unique_ptr<CQZVBCPropertyPage> MakePage(QZVProcessEntity* entity) = 0;

    bool OnInitDialog() override;
    void OnEnable(bool enable) override;
    void OnIdleUpdateCmdUI() override;

    void AddPage(std::unique_ptr<CQZVBCPropertyPage> page);
    void RemoveActivePage();
    void RemoveAllPages();
    void RelabelTabs();
    QZVProcessEntity* GetActiveEntity() const;
    CQZVBCPropertyPage* GetActiveBCPage() const;
    void UpdateActivePageUnits();
    void ResetPickMode();
    // A notification about the sheet (a tab change) ends picking.
    void EndPicking();

    int GetMaxPageCount() const { return m_maxPages; }
    int GetPickMode() const { return m_pickMode; }
    bool HasPickRequest() const { return m_pickRequest != 0; }
    int GetPlaceholderId() const { return m_placeholderId; }
    QZVProcessEntityList* GetEntities() const { return m_entities; }

    SkinTabCtrl m_tab;

protected:
    // The reduced sheets' WM_ENABLE: the pages' active flag instead of their windows.
    void SetPagesActive(bool active);

    int m_maxPages = 0;
    std::vector<std::unique_ptr<CQZVBCPropertyPage>> m_pages;
    QZVProcessEntityList* m_entities = nullptr;
    int m_placeholderId = 0;
    unsigned char m_pickRequest = 0;
    int m_pickMode = 5;
};
