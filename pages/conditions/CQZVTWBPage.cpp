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
#include "ThicknessEntry.h"
#include "UiControls.h"
#include "UiDataExchange.h"
#include "UiMessageBox.h"
#include "UiStringTable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <filesystem>

using namespace conditions;

namespace {

constexpr int kStraightLine = 2140;
constexpr int kMaterial = 2058;
constexpr int kThickness = 2143;
constexpr int kThicknessUnit = 2144;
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
    OnControl(ui::EN_CHANGE, kThickness, [this] { OnThicknessChanged(); });
    OnControl(ui::EN_KILLFOCUS, kThickness, [this] { OnThicknessDone(); });
    for (int id : {kAddPoint, kDeletePoint, kMovePoint})
        OnCommand(id, [this, id] {
            id == kAddPoint ? OnAddPoint() : id == kDeletePoint ? OnDeletePoint() : OnMovePoint();
            if (CDrevantoDoc* doc = GetDocument())
                doc->ForceTopView(QZV_ENTITY_WELDED_BLANK);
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
    ui::DDX_Text(dx, kThickness, m_thicknessText);
}

int CQZVTWBPage::ThicknessUnits() const { return UnitSystem() == 2 ? 2 : 1; }

void CQZVTWBPage::ShowThickness()
{
    if (!m_material || !HasWindow())
        return;
    // The page's own text, never read back: the material keeps its thickness to the last digit.
    const std::string text = thickness::ThicknessText(m_material->m_thickness, ThicknessUnits());
    m_thicknessEntry.Show(text);
    m_thicknessText = QString::fromStdString(text);
    SetDlgItemText(kThickness, m_thicknessText);
}

void CQZVTWBPage::OnThicknessChanged()
{
    if (m_material)
        m_thicknessEntry.Changed(GetDlgItemText(kThickness).toStdString(), m_material->m_thickness, ThicknessUnits());
}

void CQZVTWBPage::OnThicknessDone()
{
    if (!m_material)
        return;
    const std::string typed = GetDlgItemText(kThickness).toStdString();
    const thickness::ThicknessVerdict v = m_thicknessEntry.End(typed);
    if (v.kind == thickness::ThicknessVerdict::Kind::Wait)
        return;
    TakeThickness(v);
    m_thicknessText = QString::fromStdString(v.text);
    SetDlgItemText(kThickness, m_thicknessText);
    if (!v.Refused())
        return;
    // The box comes once the focus has gone where the user sent it, and the click that took it is not lost.
    const QString message = QString::fromStdString(thickness::RefusalText(v, typed, m_thicknessEntry.Units()));
    QTimer::singleShot(0, qApp, [message] { ui::AfxMessageBox(message, ui::MB_ICONWARNING); });
}

bool CQZVTWBPage::PreTranslateKey(QKeyEvent* event)
{
    if (event->type() == QEvent::KeyPress && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        const QWidget* edit = GetDlgItem(kThickness);
        if (edit && edit->hasFocus()) {
            OnThicknessDone();
            return true;
        }
    }
    return CQZVBCPropertyPage::PreTranslateKey(event);
}

void CQZVTWBPage::TakeThickness(const thickness::ThicknessVerdict& verdict)
{
    if (verdict.kind != thickness::ThicknessVerdict::Kind::Take || !m_material)
        return;
    OwnMaterialForThickness();
    m_material->m_thickness = verdict.inches;
    if (m_material->m_userFlc || m_material->HasFlc())
        m_material->m_fld0 = std::max(FldGetFLC0(*m_material), 0.0);
    // The legend names the material with its thickness.
    if (CDrevantoDoc* doc = GetDocument())
        doc->WeldedBlanksChanged();
}

void CQZVTWBPage::OwnMaterialForThickness()
{
    QZVWeldedBlank* blank = Blank();
    CDrevantoDoc* doc = GetDocument();
    if (!blank || !m_material || !doc || !doc->m_partModel)
        return;
    // The undo copy holds the material as it was, and the welded blank takes a
    // copy of it that the thickness changes (so that neither Undo's material
    // nor another blank or the part sharing it takes the thickness typed).
    doc->BackupConditions();
    QZVMaterial* own = m_material->CreateCopy();
    doc->m_partModel->m_materials.push_back(own);
    m_material = own;
    blank->SetMaterial(own);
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
    // Typing into a field that has lost the focus has ended (the text was set
    // without a key, or the focus went without a word).
    if (const QWidget* edit = GetDlgItem(kThickness); m_thicknessEntry.UserMayType() && !(edit && edit->hasFocus()))
        OnThicknessDone();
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
