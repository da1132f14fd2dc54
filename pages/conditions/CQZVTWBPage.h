// The page of one welded blank: its outline and its material, chosen from the
// material database, with the material's thickness.
#pragma once

#include "CQZVBCPropertyPage.h"

#include <map>
#include <memory>
#include <string>

class QZVMaterial;
class QZVWeldedBlank;

class CQZVTWBPage : public CQZVBCPropertyPage {
public:
    explicit CQZVTWBPage(QZVProcessEntity* entity);

    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& dx) override;
    void OnIdleUpdateCmdUI() override;

    void UpdateControls() override;
    void UpdateUnitLabels() override;
    void LoadFromEntity() override;
    void ShowValues() override;

    // Digits and at most one '.'; anything else puts the previous text back.
    bool ParseThickness(const QString& text, const QString& previous, float& thickness, int controlId);
    // 0 .. 5 inch (0 .. 127 mm); else message 62871 and the material's thickness shown again.
    bool CheckThicknessRange();
    void FillMaterialList();
    // 0 when the chosen material file was read and became the page's material.
    int ApplySelectedMaterial();

    QString m_materialName;
    QString m_thicknessText;
    float m_thickness = 0.0f;
    int m_materialChanged = 0;
    QZVMaterial* m_material = nullptr;
    std::string m_folder;
    std::unique_ptr<std::map<std::string, std::string>> m_materials;

private:
    QZVWeldedBlank* Blank() const;
    void ShowThickness();
    void MarkMaterialsChanged();
    void OnThicknessChanged();
    // At a keystroke in the thickness field: the first one of an entry takes
    // the undo copy and gives the welded blank a material of its own to change.
    void BeginThicknessEntry();
    void OnDeleteAll();
    int m_straightLine = 0;
    // The material of the thickness entry under way (null between entries).
    QZVMaterial* m_thicknessEntry = nullptr;
};
