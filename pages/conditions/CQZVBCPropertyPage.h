// The base of every process-condition page: one entity of the part's process
// entities, the four pick buttons that edit its line in the view, the number
// fields shared by all pages, and the pick request its sheet polls at idle.
#pragma once

#include "SkinButton.h"
#include "SkinPropertyPage.h"

class CDrevantoDoc;
class QZVProcessEntity;

class CQZVBCPropertyPage : public SkinPropertyPage {
public:
    // Active, no entity, pick mode 5.
    explicit CQZVBCPropertyPage(int templateId = 1);
    // The page of one entity; QZVExceptionNullPointer without an entity or
    // without a part model in the active document.
    CQZVBCPropertyPage(int templateId, QZVProcessEntity* entity);

    // Hooks of the concrete pages.
    virtual void UpdateControls() {}
    virtual void UpdateUnitLabels() {}
    virtual void SetupPickButtons(bool add, bool del, bool move, bool deleteAll);
    virtual void LoadFromEntity() {}
    virtual void ShowValues() {}
    virtual void SetDefaults() {}

    void DoDataExchange(ui::DataExchange& dx) override;
    void OnEnable(bool enable) override;

    // Helpers of the concrete pages.
    // The common part of OnInitDialog: background, pick buttons, caption, controls loaded.
    void OnInitPage(bool add, bool del, bool move, bool deleteAll);
    void CopyParentFont(int id);
    void EnableItem(int id, bool enable);
    void SetItemTextFromResource(int id, int stringId);
    static CDrevantoDoc* GetDocument();
    // Digits and '.' only (ParseSignedNumber also '-'); anything else puts the
    // previous text back. Empty: false, value unchanged.
    bool ParseNumber(const QString& text, const QString& previous, float& value, int controlId);
    bool ParseSignedNumber(const QString& text, const QString& previous, float& value, int controlId);
    // "%f" cut three places after the point.
    void ShowNumber(float value, int controlId);
    // ShowNumber, and the shown text kept as the field's text.
    void ShowField(double shown, int controlId, QString& text);
    // Exchanges the edits' texts; on saving reads them in order, up to the first
    // that is empty or refused (put back). The number read, their values in typed.
    int ExchangeNumbers(ui::DataExchange& dx, const int* ids, QString* texts, float* typed, int count,
                        bool signedValues);
    void EnablePickButtons(bool enable);
    void UpdatePickButtons(bool enable, bool add, bool del, bool move, bool deleteAll);
    void EnableAddButton(bool enable);
    void EnableDeleteButton(bool enable);
    void EnableMoveButton(bool enable);
    void UncheckPickButtons();
    // Delete all: a valid entity resets itself and its line loses its points;
    // true when the line had points.
    bool ClearEntityLine();
    // The delete-all handler of the pages with default values: the points
    // deleted, the entity reset, the defaults shown, the views redrawn on request.
    void DeleteAllToDefaults(bool redraw);
    // Icon (in and out), colour 0 shifted by +30 and tooltip of a tool button.
    static void SetupToolButton(SkinButton& button, int icon, int tip);
    void ToggleActive();
    // The entity exists and is valid.
    bool HasValidEntity() const;
    // A valid entity loaded and shown; whether it is valid.
    bool ReloadIfValid();
    // The document's unit system (1 inch when there is no document).
    static int UnitSystem();
    void MarkConditionsChanged();
    static void RedrawViews();

    // Pick-button handlers.
    void OnAddPoint();
    void OnDeletePoint();
    void OnMovePoint();
    void OnDeleteAllPoints();

    QZVProcessEntity* GetEntity() const { return m_entity; }
    // What the page edits becomes the document's active object with the pick mode.
    virtual void ActivateForPick(int mode);
    // What the page edits exists.
    virtual bool HasTarget() const { return m_entity != nullptr; }

    int m_active = 1;
    int m_pageIndex = 0;
    SkinButton m_addButton;
    SkinButton m_deleteButton;
    SkinButton m_moveButton;
    SkinButton m_deleteAllButton;
    unsigned char m_pickRequest = 0;
    unsigned char m_lineComplete = 0;
    int m_pickMode = 5;
    QZVProcessEntity* m_entity = nullptr;

protected:
    // Enter moves on to the next field, so that the field's lost-focus handler applies the value.
    bool PreTranslateKey(QKeyEvent* event) override;
    // Pages whose Enter stays Enter.
    bool m_enterAsTab = true;

private:
    bool ParseWith(const QString& text, const QString& previous, float& value, int controlId, bool signedValue);
    void PickButtonClicked(int mode, SkinButton& button, SkinButton& other1, SkinButton& other2);
    void RegisterHandlers();
};
