// The page of one welded blank: its outline and its material, chosen from the
// material database, with the material's thickness.
#pragma once

#include "CQZVBCPropertyPage.h"
#include "ThicknessEntry.h"

#include <map>
#include <memory>
#include <string>

class QKeyEvent;
class QZVMaterial;
class QZVWeldedBlank;

class CQZVTWBPage : public CQZVBCPropertyPage {
public:
    explicit CQZVTWBPage(QZVProcessEntity* entity);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnIdleUpdateCmdUI() override;
    bool PreTranslateKey(QKeyEvent* event) override;

    void UpdateControls() override;
    void UpdateUnitLabels() override;
    void LoadFromEntity() override;
    void ShowValues() override;

    void FillMaterialList();
    // 0 when the chosen material file was read and became the page's material.
    int ApplySelectedMaterial();

    QString m_materialName;
    QString m_thicknessText;
    // What becomes of the text in the thickness field (the material panel's rule).
    thickness::ThicknessEntry m_thicknessEntry;
    int m_materialChanged = 0;
    QZVMaterial* m_material = nullptr;
    std::string m_folder;
    std::unique_ptr<std::map<std::string, std::string>> m_materials;

private:
    QZVWeldedBlank* Blank() const;
    // 1 inch, 2 millimetre, as the page shows the thickness.
    int ThicknessUnits() const;
    // The material's thickness in the field, to the digits that carry it.
    void ShowThickness();
    void MarkMaterialsChanged();
    // A key in the thickness field: the typing begins or goes on, nothing is read yet.
    void OnThicknessChanged();
    // The typing ends (the field left, Enter): the typed text taken, or refused
    // with a word and the thickness from before the typing back.
    void OnThicknessDone();
    // A thickness the user typed reaches the material (and its FLD0 from its curve).
    void TakeThickness(const thickness::ThicknessVerdict& verdict);
    // A thickness taken takes the undo copy and gives the welded blank a
    // material of its own to change.
    void OwnMaterialForThickness();
    void OnDeleteAll();
    int m_straightLine = 0;
};
