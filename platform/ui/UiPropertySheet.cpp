/*
 * Runs a set of pages under one tab control, either embedded in a parent or as a modal dialog with
 * its own event loop. The sheet keeps pages_ and the tabs in the same order, so one index serves
 * both, and active_ is -1 while no page is selected. BuildWindow must run, through Create or
 * DoModal, before pages can be shown; until then a selection is only remembered in start_. The
 * buttons and keys of a modal run meet in PressButton, which asks the pages and then ends the loop
 * through EndDialog.
 */
#include "UiPropertySheet.h"

#include "UiControls.h"
#include "UiDialogTemplate.h"
#include "UiIdlePump.h"
#include "UiStringTable.h"
#include "UiTabCtrl.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>

namespace ui {

namespace {
constexpr int kTabControlId = 0x3020;  // the sheet's tab control
constexpr int kMargin = 7;
constexpr int kButtonHeight = 23;
constexpr int kButtonWidth = 75;
}  // namespace

// The caption comes from the string table if captionId yields one, else from the dialog template.
// The page stays hidden until a sheet activates it.
PropertyPage::PropertyPage(int templateId, int captionId) : Dialog(templateId, nullptr)
{
    if (captionId != 0)
        TryLoadString(captionId, caption_);
    if (caption_.isEmpty() && templateId != 0 && DialogTemplates::Instance().Contains(templateId))
        caption_ = DialogTemplates::Instance().Find(templateId).caption;
    hide();
}

// Builds the page's controls on first use and does nothing on later calls. An exception from
// OnInitDialog is reported and the page is still kept.
bool PropertyPage::CreatePage(PropertySheet* sheet)
{
    if (IsCreated())
        return true;
    setParent(sheet, Qt::Widget);
    hide();
    CreateWindowControls();
    try {
        OnInitDialog();
    } catch (const std::exception& e) {
        ReportException(e);
    }
    return true;
}

// The first activation comes straight after CreatePage has run OnInitDialog, so only later ones
// load the controls again through UpdateData.
bool PropertyPage::OnSetActive()
{
    if (firstSetActive_)
        firstSetActive_ = false;
    else
        UpdateData(false);
    return true;
}

// False, when the data exchange fails, keeps the user on this page and also stops OK and Apply.
bool PropertyPage::OnKillActive() { return UpdateData(true); }

bool PropertyPage::OnApply()
{
    OnOK();
    return true;
}

void PropertyPage::OnReset() { OnCancel(); }
bool PropertyPage::OnQueryCancel() { return true; }
void PropertyPage::OnOK() {}
void PropertyPage::OnCancel() {}

void PropertyPage::SetModified(bool changed)
{
    modified_ = changed;
    if (sheet_)
        sheet_->PageModifiedChanged();
}

// The page's index in the sheet is also its tab index, so an already built tab is renamed at once.
void PropertyPage::SetCaption(const QString& caption)
{
    caption_ = caption;
    if (sheet_ && sheet_->GetTabControl()) {
        const int index = sheet_->GetPageIndex(this);
        if (index >= 0)
            sheet_->GetTabControl()->SetItemText(index, caption);
    }
}

PropertySheet::PropertySheet(int captionId, QWidget* parent, int selectPage) : Wnd(parent), start_(selectPage)
{
    if (captionId != 0)
        TryLoadString(captionId, title_);
    hide();
    OnCommand(IDOK, [this] { PressButton(PSBTN_OK); });
    OnCommand(IDCANCEL, [this] { PressButton(PSBTN_CANCEL); });
    OnCommand(ID_APPLY_NOW, [this] { PressButton(PSBTN_APPLYNOW); });
}

PropertySheet::~PropertySheet()
{
    // Ends a modal run still waiting in DoModal before the window goes away.
    if (loop_)
        loop_->exit(IDCANCEL);
    // The pages belong to whoever made them, never to the sheet's window.
    const QObjectList kids = children();
    // Qt deletes a widget's children with it, so the pages are detached here first. The loop walks
    // a copy of the list because setParent changes children().
    for (QObject* child : kids)
        if (auto page = dynamic_cast<PropertyPage*>(child)) {
            page->hide();
            page->setParent(nullptr);
            page->sheet_ = nullptr;
        }
}

// The page goes last, so its tab index is the new count less one. A sheet already built without an
// active page shows its first page at once.
void PropertySheet::AddPage(PropertyPage* page)
{
    pages_.push_back(page);
    page->sheet_ = this;
    if (TabCtrl* tab = GetTabControl())
        tab->InsertItem(GetPageCount() - 1, page->GetCaption());
    if (created_ && active_ < 0)
        SetActivePage(0);
}

// An unknown page gives index -1, which the other overload ignores.
void PropertySheet::RemovePage(PropertyPage* page)
{
    RemovePage(GetPageIndex(page));
}

// Takes the page out without asking it through OnKillActive, and hands it back hidden and without
// a parent.
void PropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    PropertyPage* page = pages_[index];
    const bool wasActive = index == active_;
    pages_.erase(pages_.begin() + index);
    if (TabCtrl* tab = GetTabControl())
        tab->DeleteItem(index);
    if (page) {
        page->hide();
        if (page->parentWidget() == this)
            page->setParent(nullptr);
        page->sheet_ = nullptr;
    }
    // Keeps active_ on the same page after the shift: removing page 0 while page 2 is active makes
    // it 1.
    if (index < active_)
        --active_;
    // With active_ at -1, SetActivePage has no old page to ask. The next page moves up into the
    // gap; removing the last of three (index 2) selects index 1.
    if (wasActive) {
        active_ = -1;
        if (created_ && !pages_.empty())
            SetActivePage(std::min(index, GetPageCount() - 1));
    }
}

PropertyPage* PropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? pages_[index] : nullptr;
}

int PropertySheet::GetPageIndex(const PropertyPage* page) const
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (pages_[i] == page)
            return i;
    return -1;
}

// Null until BuildWindow has made the tab control, so callers must check.
TabCtrl* PropertySheet::GetTabControl() const
{
    return dynamic_cast<TabCtrl*>(GetDlgItem(kTabControlId));
}

bool PropertySheet::SetActivePage(PropertyPage* page)
{
    return SetActivePage(GetPageIndex(page));
}

// Returns false for an index out of range or when the current page refuses to leave, with the old
// page still active. Choosing the active page again skips the leaving step but still calls
// OnSetActive.
bool PropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return false;
    if (!created_) {
        start_ = index;
        return true;
    }
    PropertyPage* current = GetActivePage();
    if (current && index != active_ && current->HasWindow() && !current->OnKillActive())
        return false;
    if (current && index != active_)
        current->hide();
    PropertyPage* page = pages_[index];
    active_ = index;
    page->CreatePage(this);
    page->setGeometry(PageRect());
    if (TabCtrl* tab = GetTabControl())
        tab->SetCurSel(index);
    // Runs before show, so the page's data is in place when it becomes visible.
    page->OnSetActive();
    page->show();
    page->raise();
    return true;
}

// Template sizes are preferred because a page's controls are not built until it is first shown. A
// probe tab control 200 high measures the space lost to tabs and frame: for a largest page of 300
// by 180 and an inner height of 170, the result is 308 by 210.
QSize PropertySheet::SheetSizeForPages() const
{
    QSize largest(0, 0);
    for (PropertyPage* page : pages_) {
        QSize s = page->size();
        if (page->TemplateId() && DialogTemplates::Instance().Contains(page->TemplateId()))
            s = DialogTemplates::Instance().Find(page->TemplateId()).size;
        largest = largest.expandedTo(s);
    }
    TabCtrl probe;
    probe.setFont(font());
    probe.resize(largest.width() + 8, 200);
    const QRect inner = probe.AdjustRect(false, QRect(QPoint(0, 0), probe.size()));
    return QSize(largest.width() + 8, largest.height() + (200 - inner.height()));
}

QRect PropertySheet::PageRect() const
{
    TabCtrl* tab = GetTabControl();
    if (!tab)
        return rect();
    return tab->AdjustRect(false, tab->geometry());
}

void PropertySheet::LayoutPages()
{
    TabCtrl* tab = GetTabControl();
    if (!tab)
        return;
    // The modal layout leaves a margin above the tabs, between tabs and buttons, and below: at
    // height 300 the tabs span 7 to 263 and the buttons start at 270.
    if (modal_)
        tab->setGeometry(kMargin, kMargin, width() - 2 * kMargin, height() - 3 * kMargin - kButtonHeight);
    else
        tab->setGeometry(rect());
    const QRect pageRect = PageRect();
    // Pages without a window are skipped; SetActivePage places them when it creates them.
    for (PropertyPage* page : pages_)
        if (page && page->HasWindow())
            page->setGeometry(pageRect);
    if (modal_) {
        const int y = height() - kMargin - kButtonHeight;
        const int ids[3] = {IDOK, IDCANCEL, ID_APPLY_NOW};
        // Buttons are aligned right: at width 400 they start at 154, 236 and 318, and the last
        // ends one margin before the edge.
        for (int i = 0; i < 3; ++i)
            MoveDlgItem(ids[i], QRect(width() - (3 - i) * (kButtonWidth + kMargin), y, kButtonWidth, kButtonHeight));
    }
}

void PropertySheet::OnSize(int, int)
{
    LayoutPages();
}

// Can run again on the same sheet: missing controls are added, existing ones kept, and the tabs
// refilled from pages_.
void PropertySheet::BuildWindow(bool modal)
{
    modal_ = modal;
    if (!GetTabControl()) {
        auto tab = new TabCtrl(this);
        SetControlStyle(tab, TCS_MULTILINE);
        AddControl(kTabControlId, tab);
        // The pages are siblings of the tab control, not its children, so it must lie beneath
        // them.
        tab->lower();
    }
    TabCtrl* tab = GetTabControl();
    tab->DeleteAllItems();
    for (PropertyPage* page : pages_)
        tab->InsertItem(tab->GetItemCount(), page->GetCaption());
    tab->onSelChanging = [this] {
        PropertyPage* current = GetActivePage();
        return !current || !current->HasWindow() || current->OnKillActive();
    };
    tab->onSelChange = [this] {
        TabCtrl* t = GetTabControl();
        const int index = t->GetCurSel();
        PropertyPage* current = GetActivePage();
        if (current)
            current->hide();
        // The old page was already asked in onSelChanging; clearing active_ keeps SetActivePage
        // from asking it a second time.
        active_ = -1;
        SetActivePage(index);
        // Derived sheets hear of the change through their command table.
        NotifyFromControl(t, TCN_SELCHANGE);
    };
    QSize size = SheetSizeForPages();
    if (modal) {
        const int captions[3] = {AFX_IDS_OK, AFX_IDS_CANCEL, AFX_IDS_APPLY};
        const int ids[3] = {IDOK, IDCANCEL, ID_APPLY_NOW};
        for (int i = 0; i < 3; ++i)
            if (!GetDlgItem(ids[i])) {
                auto b = new Button(this);
                b->setText(LoadString(captions[i]));
                AddControl(ids[i], b);
            }
        // Apply stays disabled until a page reports a change through SetModified.
        EnableDlgItem(ID_APPLY_NOW, false);
        // Wide enough for the three buttons even with narrow pages: a width of 200 needs 214 with
        // margins, but the buttons raise it to 253.
        size = QSize(std::max(size.width() + 2 * kMargin, 3 * (kButtonWidth + kMargin) + kMargin),
                     size.height() + 3 * kMargin + kButtonHeight);
    }
    // A rebuilt sheet only grows when too small; a larger size is kept.
    if (width() < size.width() || height() < size.height() || !created_)
        resize(size);
    // Must be set before a page is selected, or SetActivePage would only store the index.
    created_ = true;
    LayoutPages();
    OnInitDialog();
    // Skipped if OnInitDialog has already chosen a page. The clamp turns a start index of 5 with
    // three pages into 2.
    if (active_ < 0 && !pages_.empty())
        SetActivePage(std::clamp(start_, 0, GetPageCount() - 1));
}

bool PropertySheet::OnInitDialog() { return true; }

bool PropertySheet::Create(QWidget* parent)
{
    if (parent)
        setParent(parent, Qt::Widget);
    if (!title_.isEmpty())
        setWindowTitle(title_);
    BuildWindow(false);
    show();
    return true;
}

int PropertySheet::DoModal()
{
    IdlePump::Instance().Install();
    QWidget* owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    setParent(owner, Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(title_);
    BuildWindow(true);
    // Stands as the answer if the loop ends without EndDialog.
    result_ = IDCANCEL;
    show();
    QEventLoop loop;
    // A non-null loop_ marks the modal run for EndDialog and the key handling; it points to a
    // local, so it is cleared once exec returns.
    loop_ = &loop;
    IdlePump::Instance().PushModal(this);
    IdlePump::Instance().Kick();
    loop.exec(QEventLoop::DialogExec);
    IdlePump::Instance().PopModal(this);
    loop_ = nullptr;
    hide();
    return result_;
}

void PropertySheet::EndDialog(int result)
{
    result_ = result;
    if (loop_)
        loop_->exit(result);
}

// The active page must pass OnKillActive first; then the pages with a window apply in order. The
// first to refuse is brought up and stops the rest: if page 1 refuses, page 0 has already applied
// and page 2 is not asked.
bool PropertySheet::Apply()
{
    PropertyPage* current = GetActivePage();
    if (current && current->HasWindow() && !current->OnKillActive())
        return false;
    for (int i = 0; i < GetPageCount(); ++i) {
        PropertyPage* page = pages_[i];
        if (!page->HasWindow())
            continue;
        if (!page->OnApply()) {
            SetActivePage(i);
            return false;
        }
        page->modified_ = false;
    }
    PageModifiedChanged();
    return true;
}

bool PropertySheet::PressButton(int button)
{
    switch (button) {
    case PSBTN_OK:
        if (!Apply())
            return false;
        EndDialog(IDOK);
        return true;
    case PSBTN_APPLYNOW:
        return Apply();
    case PSBTN_CANCEL:
        // All pages are asked before the first OnReset, so a refusal leaves none of them reset.
        for (PropertyPage* page : pages_)
            if (page->HasWindow() && !page->OnQueryCancel())
                return false;
        for (PropertyPage* page : pages_)
            if (page->HasWindow())
                page->OnReset();
        EndDialog(IDCANCEL);
        return true;
    default:
        return false;
    }
}

// Apply stays enabled as long as at least one page is modified, even when another clears its flag.
void PropertySheet::PageModifiedChanged()
{
    bool any = false;
    for (PropertyPage* page : pages_)
        any = any || page->IsModified();
    EnableDlgItem(ID_APPLY_NOW, any);
}

// Esc and Enter act as Cancel and OK only during a modal run, and are consumed even if a page
// refuses. An embedded sheet passes them to the base class.
void PropertySheet::keyPressEvent(QKeyEvent* e)
{
    if (loop_ && e->key() == Qt::Key_Escape) {
        PressButton(PSBTN_CANCEL);
        return;
    }
    if (loop_ && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        PressButton(PSBTN_OK);
        return;
    }
    Wnd::keyPressEvent(e);
}

}  // namespace ui
