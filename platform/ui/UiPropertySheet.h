// Property pages and sheets. A sheet shows one page at a time under its tab control;
// a page's window is made from its template when the page is first shown. Leaving a page
// asks it (OnKillActive, which validates by data exchange); OK and Apply give every page
// that has a window its OnApply. A sheet runs modally with "OK", "Abbrechen" and
// "Übernehmen", or lives as a child window of a panel or dialog.
#pragma once

#include "UiDialog.h"

#include <vector>

namespace ui {

class PropertySheet;
class TabCtrl;

class PropertyPage : public Dialog {
public:
    explicit PropertyPage(int templateId = 0, int captionId = 0);

    virtual bool OnSetActive();
    virtual bool OnKillActive();
    virtual bool OnApply();
    virtual void OnReset();
    virtual bool OnQueryCancel();
    void OnOK() override;
    void OnCancel() override;

    void SetModified(bool changed = true);
    bool IsModified() const { return modified_; }
    QString GetCaption() const { return caption_; }
    void SetCaption(const QString& caption);
    PropertySheet* GetParentSheet() const { return sheet_; }
    bool HasWindow() const { return IsCreated(); }

private:
    friend class PropertySheet;
    bool CreatePage(PropertySheet* sheet);
    PropertySheet* sheet_ = nullptr;
    QString caption_;
    bool modified_ = false;
    bool firstSetActive_ = true;
};

enum PropSheetButton { PSBTN_BACK = 0, PSBTN_NEXT = 1, PSBTN_FINISH = 2, PSBTN_OK = 3, PSBTN_APPLYNOW = 4, PSBTN_CANCEL = 5 };

class PropertySheet : public Wnd {
public:
    explicit PropertySheet(int captionId = 0, QWidget* parent = nullptr, int selectPage = 0);
    ~PropertySheet() override;

    void AddPage(PropertyPage* page);
    void RemovePage(PropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage* GetPage(int index) const;
    int GetPageIndex(const PropertyPage* page) const;
    int GetActiveIndex() const { return active_; }
    PropertyPage* GetActivePage() const { return GetPage(active_); }
    bool SetActivePage(int index);
    bool SetActivePage(PropertyPage* page);
    TabCtrl* GetTabControl() const;
    QString GetTitle() const { return title_; }

    // A child window of parent (or modeless when parent is null); shows the start page.
    bool Create(QWidget* parent = nullptr);
    bool IsCreated() const { return created_; }
    // Modal run with the three buttons; IDOK or IDCANCEL.
    int DoModal();
    // OK, Apply and Cancel as their buttons do; false when a page refused.
    bool PressButton(int button);
    void EndDialog(int result);

    virtual bool OnInitDialog();
    // Size a sheet needs to show its largest page.
    QSize SheetSizeForPages() const;
    void OnSize(int cx, int cy) override;
    // The rectangle pages occupy, in the sheet's client coordinates.
    QRect PageRect() const;
    // Puts the pages and the tab control at the sheet's current size.
    void LayoutPages();
    void PageModifiedChanged();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void BuildWindow(bool modal);
    bool Apply();
    std::vector<PropertyPage*> pages_;
    int active_ = -1;
    int start_ = 0;
    QString title_;
    bool created_ = false;
    bool modal_ = false;
    class QEventLoop* loop_ = nullptr;
    int result_ = 0;
};

}  // namespace ui
