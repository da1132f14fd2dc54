#include "CQZVTWBPage.h"

#include "CDrevantoDoc.h"
#include "ConditionResources.h"
#include "FormingLimit.h"
#include "KernelAdapters.h"
#include "MaterialList.h"
#include "MaterialRecord.h"
#include "PanelHost.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVMaterial.h"
#include "QZVWeldedBlank.h"
#include "UiControls.h"
#include "UiDataExchange.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace conditions;

namespace {

constexpr int kStraightLine = 2140;
constexpr int kMaterial = 2058;
constexpr int kThickness = 2143;
constexpr int kThicknessUnit = 2144;
constexpr int kStrOutOfRange = 62871;
constexpr int kStrCannotOpen = 62860;
constexpr int kStrCannotRead = 62861;

}  // namespace

CQZVTWBPage::CQZVTWBPage(QZVProcessEntity* entity) : CQZVBCPropertyPage(kWeldedBlankPage, entity)
{
    m_enterAsTab = false;
    OnControl(ui::CBN_SELCHANGE, kMaterial, [this] {
        UpdateData(true);
        m_materialChanged = 1;
        MarkMaterialsChanged();
    });
    OnControl(ui::EN_CHANGE, kThickness, [this] {
        // The material's thickness as the page shows it is no entry: taken
        // back, it would round the material to the digits shown.
        if (GetDlgItemText(kThickness) == m_thicknessText)
            return;
        BeginThicknessEntry();
        OnThicknessChanged();
    });
    // Leaving the field ends the entry: the next keystroke is an undo step of its own.
    OnControl(ui::EN_KILLFOCUS, kThickness, [this] { m_thicknessEntry = nullptr; });
    for (int id : {kAddPoint, kDeletePoint, kMovePoint})
        OnCommand(id, [this, id] {
            m_thicknessEntry = nullptr;
            id == kAddPoint ? OnAddPoint() : id == kDeletePoint ? OnDeletePoint() : OnMovePoint();
            if (CDrevantoDoc* doc = GetDocument())
                doc->ForceTopView();
        });
    OnCommand(kDeleteAllPoints, [this] { OnDeleteAll(); });
}

QZVWeldedBlank* CQZVTWBPage::Blank() const { return dynamic_cast<QZVWeldedBlank*>(m_entity); }

void CQZVTWBPage::MarkMaterialsChanged()
{
    if (CDrevantoDoc* doc = GetDocument()) {
        doc->MarkConditionsChanged();
        doc->MarkMaterialChanged();
    }
}

bool CQZVTWBPage::OnInitDialog()
{
    OnInitPage(true, true, true, true);
    UpdateUnitLabels();
    FillMaterialList();
    LoadFromEntity();
    ShowDlgItem(kStraightLine, false);
    return true;
}

void CQZVTWBPage::DoDataExchange(ui::DataExchange& dx)
{
    CQZVBCPropertyPage::DoDataExchange(dx);
    ui::DDX_Check(dx, kStraightLine, m_straightLine);
    if (!dx.m_bSaveAndValidate && m_materialName.isEmpty()) {
        // No material yet: none shown as chosen (an empty text would select the first entry).
        if (auto* combo = GetDlgItemAs<ui::ComboBox>(kMaterial))
            combo->SetCurSel(-1);
    } else {
        ui::DDX_CBString(dx, kMaterial, m_materialName);
    }
    const QString previous = m_thicknessText;
    ui::DDX_Text(dx, kThickness, m_thicknessText);
    if (dx.m_bSaveAndValidate && !ParseThickness(m_thicknessText, previous, m_thickness, kThickness))
        m_thicknessText = GetDlgItemText(kThickness);
}

bool CQZVTWBPage::ParseThickness(const QString& text, const QString& previous, float& thickness, int controlId)
{
    if (text.isEmpty())
        return false;
    int points = 0;
    for (QChar c : text) {
        const bool digit = c.unicode() >= '0' && c.unicode() <= '9';
        if (c == QLatin1Char('.'))
            ++points;
        if ((!digit && c != QLatin1Char('.')) || points > 1) {
            SetDlgItemText(controlId, previous);
            return false;
        }
    }
    thickness = std::strtof(text.toLatin1().constData(), nullptr);
    return true;
}

void CQZVTWBPage::ShowThickness()
{
    if (!m_material || !HasWindow())
        return;
    const bool metric = UnitSystem() == 2;
    const double shown = metric ? m_material->m_thickness * 25.4 : m_material->m_thickness;
    m_thicknessText = ui::FormatText(metric ? "%.3f" : "%.4f", shown);
    SetDlgItemText(kThickness, m_thicknessText);
}

bool CQZVTWBPage::CheckThicknessRange()
{
    const double f = UnitSystem() == 2 ? 25.4 : 1.0;
    const int lower = static_cast<int>(0.005 * f), upper = static_cast<int>(5.0 * f);
    if (m_thickness >= lower && m_thickness <= upper)
        return true;
    ui::AfxMessageBox(ui::FormatString2(kStrOutOfRange, QString::number(lower), QString::number(upper)),
                      ui::MB_ICONWARNING);
    ShowThickness();
    return false;
}

void CQZVTWBPage::OnThicknessChanged()
{
    UpdateData(true);
    if (!CheckThicknessRange() || !m_material)
        return;
    const double inch = UnitSystem() == 2 ? m_thickness * 0.03937007874015748 : m_thickness;
    m_material->m_thickness = std::max(inch, 0.0);
    if (m_material->m_userFlc || m_material->HasFlc())
        m_material->m_fld0 = std::max(FldGetFLC0(*m_material), 0.0);
    // The legend names the material with its thickness.
    if (CDrevantoDoc* doc = GetDocument())
        doc->WeldedBlanksChanged();
}

void CQZVTWBPage::BeginThicknessEntry()
{
    QZVWeldedBlank* blank = Blank();
    CDrevantoDoc* doc = GetDocument();
    if (!blank || !m_material || !doc || !doc->m_partModel)
        return;
    if (m_thicknessEntry == m_material && blank->GetMaterial() == m_material)
        return;
    // The first keystroke of an entry: the undo copy holds the material as it
    // was, and the welded blank takes a copy of it that the entry changes (so
    // that neither Undo's material nor another blank or the part sharing it
    // takes the thickness typed).
    doc->BackupConditions();
    QZVMaterial* own = m_material->CreateCopy();
    doc->m_partModel->m_materials.push_back(own);
    m_material = own;
    blank->SetMaterial(own);
    m_thicknessEntry = own;
}

void CQZVTWBPage::FillMaterialList()
{
    auto* combo = GetDlgItemAs<ui::ComboBox>(kMaterial);
    if (combo)
        combo->ResetContent();
    m_materials = std::make_unique<std::map<std::string, std::string>>();
    // The application's folder, as the material panel reads it: the one "Materialdatenbasis" sets.
    m_folder = CurrentPanelHost().MaterialFolder().string();
    std::error_code error;
    if (m_folder.empty() || !std::filesystem::is_directory(m_folder, error))
        return;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("matprp.", 0) != 0)
            continue;
        std::string extension = name.substr(name.rfind('.'));
        extension.erase(std::remove(extension.begin(), extension.end(), '.'), extension.end());
        std::string title;
        if (ReadMaterialFileTitle(std::filesystem::path(m_folder) / ("matprp." + extension), title) != 0 || title.empty())
            continue;
        const QString text = QString::fromStdString(title);
        if (combo) {
            int at = 0;
            while (at < combo->GetCount() && QString::compare(combo->GetLBText(at), text, Qt::CaseInsensitive) <= 0)
                ++at;
            combo->InsertString(at, text);
        }
        m_materials->emplace(title, extension);
    }
    // Nothing shown as chosen until the welded blank has a material (ShowValues).
    if (combo)
        combo->SetCurSel(-1);
}

int CQZVTWBPage::ApplySelectedMaterial()
{
    const std::string name = m_materialName.toStdString();
    const auto at = m_materials ? m_materials->find(name) : decltype(m_materials->end()){};
    const std::string extension = m_materials && at != m_materials->end() ? at->second : std::string();
    auto record = std::make_unique<MaterialRecord>();
    record->SetTypeName(name);
    const int result = record->ReadPropertyFile(std::filesystem::path(m_folder) / ("matprp." + extension), 1);
    if (result == 100)
        ui::AfxMessageBox(kStrCannotOpen, ui::MB_ICONERROR);
    else if (result == 101)
        ui::AfxMessageBox(kStrCannotRead, ui::MB_ICONERROR);
    if (result != 0)
        return result;
    m_thickness = record->GetDeckValue(13);
    QZVMaterial* material = MakeKernelMaterial(*record);
    CDrevantoDoc* doc = GetDocument();
    if (material && doc && doc->m_partModel) {
        auto& list = doc->m_partModel->m_materials;
        if (std::find(list.begin(), list.end(), material) == list.end())
            list.push_back(material);
    }
    if (!material)
        return 1;
    m_material = material;
    return 0;
}

void CQZVTWBPage::LoadFromEntity()
{
    QZVWeldedBlank* blank = Blank();
    m_material = blank && blank->IsValid() ? blank->GetMaterial() : nullptr;
    if (m_material)
        ShowValues();
}

void CQZVTWBPage::ShowValues()
{
    if (!m_material || !HasWindow())
        return;
    ShowThickness();
    m_materialName = m_material->m_name.GetData();
    if (auto* combo = GetDlgItemAs<ui::ComboBox>(kMaterial))
        combo->setCurrentText(m_materialName);
}

void CQZVTWBPage::UpdateUnitLabels()
{
    SetItemTextFromResource(kThicknessUnit, UnitSystem() == 2 ? kStrMillimetre : kStrInch);
    if (m_material)
        ShowValues();
}

void CQZVTWBPage::UpdateControls()
{
    if (m_entity && m_pickMode == 3) {
        EnableDeleteButton(false);
        EnableMoveButton(false);
        EnableItem(kDeleteAllPoints, false);
        EnableAddButton(true);
        return;
    }
    UpdatePickButtons(HasValidEntity(), true, true, true, true);
}

void CQZVTWBPage::OnIdleUpdateCmdUI()
{
    CQZVBCPropertyPage::OnIdleUpdateCmdUI();
    UpdatePickButtons(m_active != 0, true, true, true, true);
    if (!m_materialChanged)
        return;
    m_materialChanged = 0;
    if (!m_materialName.isEmpty())
        ApplySelectedMaterial();
    ShowValues();
    QZVWeldedBlank* blank = Blank();
    CDrevantoDoc* doc = GetDocument();
    if (!blank || !doc || !doc->m_partModel)
        return;
    // Another material is an undo step: Undo gives the welded blank the one it had.
    m_thicknessEntry = nullptr;
    if (blank->GetMaterial() != m_material)
        doc->BackupConditions();
    blank->SetMaterial(m_material);
    if (Polyline* line = blank->GetPolyline())
        doc->m_partModel->MapEntityToMesh(line, blank);
    doc->WeldedBlanksChanged();
    RedrawViews();
}

void CQZVTWBPage::OnDeleteAll()
{
    m_thicknessEntry = nullptr;
    OnDeleteAllPoints();
    const QZVWeldedBlank* blank = Blank();
    const Polyline* line = blank ? blank->GetPolyline() : nullptr;
    if (!blank || (!blank->IsValid() && (!line || line->GetPointCount() == 0)))
        return;
    // An undo copy first: Undo gives back the points, the region and its material.
    CDrevantoDoc* doc = GetDocument();
    if (doc)
        doc->BackupConditions();
    ClearEntityLine();
    // The region goes with its marks: its elements take the part material again.
    if (doc)
        doc->WeldedBlanksChanged();
    RedrawViews();
}
