/*
 * Shows the document's mesh display switches, its repair setting and the defects of its last mesh
 * check, and writes changes back. LoadFromDocument carries the document's values into the members
 * and from there into the controls. The handlers take the other direction and store each change in
 * the document at once, so there is no apply step. The defect list is a copy of the document's
 * check counts and has to be filled again whenever a repair has run.
 */
#include "CAdvancedMeshForm.h"

#include "CDrevantoDoc.h"
#include "CMeshConfigDialog.h"
#include "PanelHost.h"
#include "PartModel.h"
#include "QZVProcessEntityList.h"
#include "SetupResources.h"

#include "UiControls.h"
#include "UiDataExchange.h"
#include "UiMessageBox.h"
#include "UiTypes.h"

using namespace setup;

namespace {

// The document's display switch of a check box: m_meshDisplay is free nodes,
// free edges, shrink, surfaces.
int SwitchIndex(int id)
{
    // The default branch serves 2304. The constructor connects just 2301 to 2304 to
    // OnDisplaySwitch, so no other id arrives from there.
    switch (id) {
    case 2301: return 0;
    case 2302: return 1;
    case 2303: return 2;
    default: return 3;
    }
}

}  // namespace

CAdvancedMeshForm::CAdvancedMeshForm() : SkinFormView(384)
{
    RegisterSetupResources();
    OnCommand(2310, [this] { OnBackToMesh(); });
    OnCommand(2309, [this] { OnConfigure(); });
    OnCommand(2308, [this] { OnRepair(); });
    OnCommand(2306, [this] { OnAutoRepairOff(); });
    OnCommand(2305, [this] { OnAutoRepairOn(); });
    for (int id : {2301, 2302, 2303, 2304})
        OnCommand(id, [this, id] { OnDisplaySwitch(id); });
    OnControl(ui::LBN_SELCHANGE, 2307, [] {});
}

CDrevantoDoc* CAdvancedMeshForm::Doc() const { return CurrentPanelHost().Document(); }

void CAdvancedMeshForm::DoDataExchange(ui::DataExchange& dx)
{
    SkinFormView::DoDataExchange(dx);
    ui::DDX_Control(dx, 2310, m_back);
    // Ids and array positions run in step: 2301 is m_switches[0] and 2306 is m_switches[5]. The
    // icon set-up and the check marks below rely on these positions.
    for (int i = 0; i < 6; ++i)
        ui::DDX_Control(dx, 2301 + i, m_switches[static_cast<std::size_t>(i)]);
    ui::DDX_Control(dx, 2309, m_configure);
    ui::DDX_Control(dx, 2308, m_repair);
    ui::DDX_Control(dx, 2300, m_title);
    ui::DDX_Check(dx, 2304, m_surfaces);
    ui::DDX_Check(dx, 2303, m_shrink);
    ui::DDX_Check(dx, 2302, m_freeEdges);
    ui::DDX_Check(dx, 2301, m_freeNodes);
}

void CAdvancedMeshForm::OnInitialUpdate()
{
    SkinFormView::OnInitialUpdate();
    SetBackgroundBitmap(kPanelBackground);
    m_title.SetupIconFrameless(kTitleIcon);
    // The long title goes beside its icon, not under it.
    m_title.SetAlign(SkinOwnerDrawButton::ST_ALIGN_HORIZ);
    for (int i = 0; i < 4; ++i)
        m_switches[static_cast<std::size_t>(i)].SetupIconPairFrameless(272, 273);
    m_switches[4].SetupIconPairFrameless(264, 265);
    m_switches[5].SetupIconPairFrameless(264, 265);
    m_repair.SetupBitmap(255);
    m_configure.SetupBitmapWidth(255, m_configure.width());  // the template's width, which its text needs
    m_back.SetupIconLeftGreenText(243);
    LoadFromDocument();
}

void CAdvancedMeshForm::LoadFromDocument()
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    m_freeNodes = doc->m_meshDisplay[0];
    m_freeEdges = doc->m_meshDisplay[1];
    m_shrink = doc->m_meshDisplay[2];
    m_surfaces = doc->m_meshDisplay[3];
    // The member holds the opposite of the document's flag. With m_repairOnLoad at 1 it becomes 0,
    // which checks m_switches[4] (2305, on) and clears m_switches[5] (2306, off).
    m_autoRepairOff = doc->m_repairOnLoad ? 0 : 1;
    UpdateData(false);
    m_switches[4].SetChecked(!m_autoRepairOff);
    m_switches[5].SetChecked(m_autoRepairOff != 0);
    FillErrorList();
}

void CAdvancedMeshForm::FillErrorList()
{
    auto* list = GetDlgItemAs<ui::ListBox>(2307);
    CDrevantoDoc* doc = Doc();
    if (!list || !doc)
        return;
    list->ResetContent();
    // Entries are numbered from 1, so the loop runs up to and including n; a count of 0 leaves the
    // list empty.
    const int n = doc->m_checkCounts.GetDefectKindCount();
    for (int i = 1; i <= n; ++i)
        list->AddString(QString::fromStdString(doc->m_checkCounts.FormatEntry(i)));
}

void CAdvancedMeshForm::OnDisplaySwitch(int id)
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    // All four boxes are read into the members, but only the clicked one goes to the document:
    // 2303 gives index 2 and stores m_shrink in m_meshDisplay[2].
    UpdateData(true);
    const int values[4] = {m_freeNodes, m_freeEdges, m_shrink, m_surfaces};
    const int index = SwitchIndex(id);
    doc->m_meshDisplay[static_cast<std::size_t>(index)] = values[index];
    doc->UpdateAllViews(99);
}

void CAdvancedMeshForm::OnAutoRepairOn()
{
    // The two buttons do not exclude each other by themselves, so both check marks are set here
    // and in OnAutoRepairOff.
    m_switches[4].SetChecked(true);
    m_switches[5].SetChecked(false);
    m_autoRepairOff = 0;
    if (CDrevantoDoc* doc = Doc())
        doc->m_repairOnLoad = 1;
}

void CAdvancedMeshForm::OnAutoRepairOff()
{
    m_switches[4].SetChecked(false);
    m_switches[5].SetChecked(true);
    m_autoRepairOff = 1;
    if (CDrevantoDoc* doc = Doc())
        doc->m_repairOnLoad = 0;
}

void CAdvancedMeshForm::OnRepair()
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    // The question comes only if the model has at least one valid entity; any answer other than
    // yes leaves the mesh untouched.
    PartModel* model = doc->m_partModel.get();
    if (model && model->m_entities && model->m_entities->CountAllValid() > 0 &&
        ui::AfxMessageBox(IDS_REPAIR_DELETES_CONDITIONS, ui::MB_ICONWARNING | ui::MB_YESNO) != ui::IDYES)
        return;
    doc->RepairMesh();
    doc->UpdateAllViews(0);
    FillErrorList();
}

void CAdvancedMeshForm::OnConfigure()
{
    CDrevantoDoc* doc = Doc();
    if (!doc)
        return;
    CMeshConfigDialog dialog(doc->m_repairSettings, this);
    dialog.DoModal();
}

void CAdvancedMeshForm::OnBackToMesh() { CurrentPanelHost().ShowPanel(kPanelMesh); }
