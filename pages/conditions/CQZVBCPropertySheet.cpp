/*
 * Runs a tabbed sheet whose pages each edit one entity of a single kind from a shared container.
 * m_pages owns the page objects while the framework sheet keeps its own list of the same pages, so
 * adding and removing touch both. Derived classes name the kind and make the pages, and
 * SetActivePageIndex fills the sheet from the container. At idle the active page's pick request
 * and mode are copied up to the sheet, whose getters expose them.
 */
#include "CQZVBCPropertySheet.h"

#include "CDrevantoDoc.h"
#include "ConditionResources.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVException.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "UiControls.h"
#include "UiTabCtrl.h"
#include "UiTypes.h"

#include <algorithm>

using namespace conditions;

CQZVBCPropertySheet::CQZVBCPropertySheet(int placeholderId, QZVProcessEntityList* entities, int maxPages,
                                         QWidget* parent)
    : CQZVSkinPropertySheet(0xE000, parent), m_maxPages(maxPages), m_entities(entities), m_placeholderId(placeholderId)
{
    CDrevantoDoc* doc = CQZVBCPropertyPage::GetDocument();
    if (!entities || !doc || !doc->m_partModel)
        throw QZVExceptionNullPointer(std::string("condition sheet without entities or part model"));
    RegisterConditionResources();
    OnNotify(ui::TCN_SELCHANGE, kSheetTabControl, [this](ui::Notify&) { EndPicking(); });
}

CQZVBCPropertySheet::CQZVBCPropertySheet(int placeholderId, int maxPages, QWidget* parent)
    : CQZVSkinPropertySheet(0xE000, parent), m_maxPages(maxPages), m_placeholderId(placeholderId)
{
    RegisterConditionResources();
    OnNotify(ui::TCN_SELCHANGE, kSheetTabControl, [this](ui::Notify&) { EndPicking(); });
}

CQZVBCPropertySheet::~CQZVBCPropertySheet()
{
    // The framework sheet never owns its pages: take them off before they go,
    // the active one last (taken off while others remain, it would have the
    // next one made and shown, in windows that are going: at the program's end).
    while (GetPageCount() > 1)
        RemovePage(GetActiveIndex() == 0 ? 1 : 0);
    RemovePage(0);
}

int CQZVBCPropertySheet::GetEntityCount() const { return m_entities ? m_entities->Count(EntityType()) : 0; }

void CQZVBCPropertySheet::AddPage(std::unique_ptr<CQZVBCPropertyPage> page)
{
    // Taken before the move, which leaves the unique_ptr empty; the framework sheet gets this raw
    // pointer.
    CQZVBCPropertyPage* p = page.get();
    m_pages.push_back(std::move(page));
    p->m_pageIndex = static_cast<int>(m_pages.size()) - 1;
    p->SetCaption(QStringLiteral("#%1").arg(m_pages.size()));
    ui::PropertySheet::AddPage(p);
}

void CQZVBCPropertySheet::AddEntityPage()
{
    const int type = EntityType();
    if (!m_entities || GetEntityCount() >= m_maxPages)
        return;
    if (!m_entities->AddNew(type))
        return;
    QZVProcessEntity* entity = m_entities->FindLast(type);
    if (!entity)
        return;
    // The count already includes the new entity, so 1 means the first of its kind: it starts
    // inactive, except for a welded blank. This has to precede MakePage, because a page may copy
    // the active flag while it is constructed.
    if (m_entities->Count(type) <= 1 && type != QZV_ENTITY_WELDED_BLANK)
        entity->SetActive(false);
    AddPage(MakePage(entity));
    SetActivePage(GetPageCount() - 1);
    RelabelTabs();
}

void CQZVBCPropertySheet::RemoveAllPages()
{
    // Pages leave the framework's list before clear() destroys them, so it holds no pointer to a
    // dead page.
    while (GetPageCount() > 0)
        RemovePage(0);
    m_pages.clear();
}

void CQZVBCPropertySheet::RebuildPages()
{
    RemoveAllPages();
    const int count = GetEntityCount();
    for (int i = 0; i < count; ++i)
        AddPage(MakePage(m_entities->GetNth(EntityType(), i)));
}

void CQZVBCPropertySheet::SetActivePageIndex(int index)
{
    // With no entity left, AddEntityPage makes one and activates its page. Otherwise the pages are
    // built afresh, since a page stays bound to its entity while positions shift after a deletion.
    if (GetEntityCount() > 0)
        RebuildPages();
    else
        AddEntityPage();
    if (index >= 0 && index < GetPageCount())
        SetActivePage(index);
    RelabelTabs();
}

void CQZVBCPropertySheet::DeleteActiveEntity()
{
    QZVProcessEntity* entity = GetActiveEntity();
    if (!entity || !m_entities || m_entities->IndexOf(entity) < 0)
        return;
    CDrevantoDoc* doc = CQZVBCPropertyPage::GetDocument();
    PartModel* model = doc ? doc->m_partModel.get() : nullptr;
    if (doc) {
        // The backup is taken before anything is changed. The document's pointer, the display and
        // the line then go while the entity still exists, and the container gives it up last. The
        // page keeps its pointer, so the caller has to remove the page as well.
        doc->BackupConditions();
        if (doc->m_activeEntity == entity)
            doc->m_activeEntity = nullptr;
    }
    if (model) {
        model->RemoveEntityDisplay(entity);
        model->DeleteEntityPolyline(entity);
    }
    entity->Detach();
    m_entities->Remove(entity);
}

void CQZVBCPropertySheet::RemoveActivePage()
{
    const int active = GetActiveIndex();
    if (active < 0 || active >= static_cast<int>(m_pages.size()))
        return;
    DeleteActiveEntity();
    RemovePage(active);
    m_pages.erase(m_pages.begin() + active);
    // Index 2 deleted out of three makes index 1 active; index 0 deleted gives max(-1, 0) = 0.
    // When the last entity is gone, SetActivePageIndex starts a new one.
    SetActivePageIndex(std::max(active - 1, 0));
}

QZVProcessEntity* CQZVBCPropertySheet::GetActiveEntity() const
{
    const CQZVBCPropertyPage* page = GetActiveBCPage();
    return page ? page->m_entity : nullptr;
}

CQZVBCPropertyPage* CQZVBCPropertySheet::GetActiveBCPage() const
{
    return dynamic_cast<CQZVBCPropertyPage*>(GetActivePage());
}

void CQZVBCPropertySheet::UpdateActivePageUnits()
{
    if (CQZVBCPropertyPage* page = GetActiveBCPage(); page && page->HasWindow())
        page->UpdateUnitLabels();
}

void CQZVBCPropertySheet::ResetPickMode()
{
    CQZVBCPropertyPage* page = GetActiveBCPage();
    if (!page)
        return;
    m_pickRequest = 0;
    // The page's mode is reset after UpdateControls, which may still read it to choose the
    // controls to enable.
    if (page->HasWindow())
        page->UpdateControls();
    page->m_pickRequest = 0;
    page->m_pickMode = 5;
}

bool CQZVBCPropertySheet::OnInitDialog()
{
    const bool result = CQZVSkinPropertySheet::OnInitDialog();
    SetBackgroundBitmap(kBackgroundBitmap);
    m_tab.SetBackgroundBitmap(kBackgroundBitmap);
    if (ui::TabCtrl* tab = GetTabControl(); tab && tab != &m_tab)
        SubclassDlgItem(ui::ControlId(tab), &m_tab);
    RelabelTabs();
    return result;
}

void CQZVBCPropertySheet::RelabelTabs()
{
    ui::TabCtrl* tab = GetTabControl();
    if (!tab)
        return;
    const int count = std::min(GetEntityCount(), tab->GetItemCount());
    for (int i = 0; i < count; ++i)
        tab->SetItemText(i, QStringLiteral("#%1").arg(i + 1));
    QWidget* parent = parentWidget();
    auto* host = dynamic_cast<ui::Wnd*>(parent);
    const int width = host && host->HasDlgItem(m_placeholderId) ? host->GetDlgItemRect(m_placeholderId).width() : this->width();
    const int height = tab->GetItemCount() > 0 ? tab->GetItemRect(0).height() : 0;
    // A placeholder 500 wide gives tabs of 500 / 5 - 4 = 96. Height 20 stands in when there is no
    // tab to measure.
    tab->SetItemSize(QSize(width / 5 - 4, height > 0 ? height : 20));
    ui::SetControlStyle(tab, ui::ControlStyle(tab) | ui::TCS_FIXEDWIDTH);
    if (parent)
        tab->setFont(parent->font());
    tab->update();
}

void CQZVBCPropertySheet::OnEnable(bool enable)
{
    CQZVSkinPropertySheet::OnEnable(enable);
    for (const auto& page : m_pages)
        if (page->HasWindow())
            page->setEnabled(enable);
}

void CQZVBCPropertySheet::SetPagesActive(bool active)
{
    CQZVSkinPropertySheet::OnEnable(active);
    for (const auto& page : m_pages)
        page->m_active = active ? 1 : 0;
}

void CQZVBCPropertySheet::EndPicking()
{
    m_pickRequest = 1;
    m_pickMode = 5;
    CQZVBCPropertyPage::RedrawViews();
    if (CQZVBCPropertyPage* page = GetActiveBCPage())
        page->UncheckPickButtons();
}

void CQZVBCPropertySheet::PollActivePage()
{
    CQZVBCPropertyPage* page = GetActiveBCPage();
    if (!page)
        return;
    // The page's own request takes precedence and stays set until ResetPickMode clears it, so
    // later idle passes copy it again.
    if (page->m_pickRequest) {
        m_pickRequest = 1;
        m_pickMode = page->m_pickMode;
        return;
    }
    QZVProcessEntity* entity = page->m_entity;
    // A line that has gained enough vertices raises one request by itself; m_lineComplete keeps
    // later idle passes from repeating it. The sheet's mode is left as it was.
    if (!page->m_lineComplete && entity && entity->GetPolyline() && entity->GetPolyline()->HasEnoughVertices()) {
        m_pickRequest = 1;
        page->m_lineComplete = 1;
    }
}

void CQZVBCPropertySheet::OnIdleUpdateCmdUI()
{
    CQZVSkinPropertySheet::OnIdleUpdateCmdUI();
    PollActivePage();
}
