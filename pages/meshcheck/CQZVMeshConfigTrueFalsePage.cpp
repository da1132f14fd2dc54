/*
 * Shows eight enable flags as check boxes and writes them back on request. DoDataExchange ties the
 * controls to m_checks, OnInitDialog loads their states, and ApplyToSettings stores them; clicks
 * in between leave the settings untouched. Flag maps an index to its settings member in both
 * directions.
 */
#include "CQZVMeshConfigTrueFalsePage.h"

#include "MeshConfigResources.h"
#include "UiDataExchange.h"

using namespace meshconfig;

namespace {

// The flags of the checks 2313 to 2320, in record order.
unsigned char& Flag(MeshRepairSettings& s, int i)
{
    // The order must match the control ids: index 6 is control 2319, "freie Knoten", hence
    // m_checkFreeNode. A swapped entry would load and store the wrong check without any error.
    unsigned char* flags[CQZVMeshConfigTrueFalsePage::kCheckCount] = {
        &s.m_checkConnectivitySplit, &s.m_checkBifurcationEdge, &s.m_checkMultipleMeshes,
        &s.m_checkIllShapedElement,  &s.m_checkDuplicateElement, &s.m_checkDuplicateNode,
        &s.m_checkFreeNode,          &s.m_checkCoincidentNode};
    return *flags[i];
}

}  // namespace

CQZVMeshConfigTrueFalsePage::CQZVMeshConfigTrueFalsePage(MeshRepairSettings& settings)
    : SkinPropertyPage(kTrueFalsePage), settings_(settings)
{
    RegisterMeshConfigResources();
}

bool CQZVMeshConfigTrueFalsePage::OnInitDialog()
{
    SkinPropertyPage::OnInitDialog();
    SetBackgroundBitmap(kBackgroundBitmap);
    for (int i = 0; i < kCheckCount; ++i) {
        m_checks[i].SetupIconPairFrameless(kCheckIconIn, kCheckIconOut);
        m_checks[i].SetChecked(Flag(settings_, i) != 0, true);
    }
    return true;
}

void CQZVMeshConfigTrueFalsePage::DoDataExchange(ui::DataExchange& dx)
{
    SkinPropertyPage::DoDataExchange(dx);
    for (int i = 0; i < kCheckCount; ++i)
        ui::DDX_Control(dx, kFirstCheck + i, m_checks[i]);
}

void CQZVMeshConfigTrueFalsePage::ApplyToSettings()
{
    for (int i = 0; i < kCheckCount; ++i)
        Flag(settings_, i) = m_checks[i].IsChecked() ? 1 : 0;
}
