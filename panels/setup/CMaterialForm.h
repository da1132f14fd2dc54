// The material panel: the sheet material from the material files of the
// material-database folder, its thickness, the material-database editor and
// the welded-blanks switch.
#pragma once

#include "SkinButton.h"
#include "SkinFormView.h"
#include "SkinGroupBox.h"
#include "ThicknessEntry.h"

#include <QString>

class QKeyEvent;

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

class CDrevantoDoc;
class MaterialRecord;
class QZVMaterial;

class CMaterialForm : public SkinFormView {
public:
    CMaterialForm();
    ~CMaterialForm() override;

    void DoDataExchange(ui::DataExchange& dx) override;
    void OnInitialUpdate() override;
    void OnUpdate(ui::View* sender, long hint, QObject* hintObject) override;
    void OnIdleUpdateCmdUI() override;
    bool PreTranslateKey(QKeyEvent* event) override;

    void FillMaterialList();
    void RemoveEmptyUserMaterials();
    void OnUpdateMaterialText();
    void OnUpdateThickness();
    // The thickness edit is left (focusLeft) or Enter is pressed: a typed
    // thickness is taken or refused, and what the change did is told.
    void OnThicknessDone(bool focusLeft);
    // 0 loaded; 100 or 101 the file's read result; 1 no kernel material.
    int LoadSelectedMaterial();
    void ApplyMaterial();
    // Updates the process conditions after a change of the material's values;
    // the notice of it follows once the thickness is no longer being typed.
    void CheckConditionsForMaterial();
    void OnMaterialDB();
    void OnMeasure();
    void OnWeldedBlanks();
    void OnSelChangeMaterial();
    void OnNext();

    // The titles the list shows, in its order.
    QStringList ListedTitles() const;

    unsigned char m_materialChanged = 0;
    unsigned char m_thicknessAccepted = 0;
    unsigned char m_chosenAnew = 0;
    float m_thickness = 0.0f;  // inches
    std::unique_ptr<MaterialRecord> m_current;
    QZVMaterial* m_kernel = nullptr;
    QString m_lastText;
    std::filesystem::path m_folder;
    std::map<std::string, std::string> m_titles;  // title -> extension
    SkinButton m_weldIcon;
    QString m_comboText;
    QString m_thicknessText;
    // What becomes of the text in the thickness edit.
    thickness::ThicknessEntry m_entry;
    // A material loaded while its thickness was out of range: it is applied
    // once the thickness is in range.
    unsigned char m_applyPending = 0;
    // Boxes wait for the next pass of the event loop (the edit lost the focus).
    unsigned char m_postMessages = 0;
    unsigned char m_inIdle = 0;
    // The process conditions were updated for other material values; the
    // notice waits until the thickness is no longer being typed.
    unsigned char m_conditionsNoticeDue = 0;
    int m_welded = 0;
    // 175, 184, 185, 1300, 1301, 1308, 1307, 1297.
    std::array<SkinButton, 8> m_buttons;
    SkinGroupBox m_group;

private:
    enum class TypingEnd { None, Ended };
    CDrevantoDoc* Doc() const;
    int Units() const;
    // The panel's thickness shown in the edit.
    void ShowThickness();
    void WriteThicknessText(const QString& text);
    void SetThicknessEditText(const QString& text);
    // A key in the thickness edit.
    void OnThicknessChanged();
    void RunIdle(TypingEnd end);
    void RunIdleChecks(TypingEnd end);
    // The verdict on the typed text when the typing ends.
    void EndTypedThickness();
    // A message box now, or at the event loop's next pass when the edit has
    // just lost the focus (to a click, or to another panel put in this one's place).
    void Tell(const QString& text, unsigned icon);
    // A thickness outside the model's range is refused (the measure forgotten).
    void TellRange(int units);
    void ForgetMeasuredThickness();
};
