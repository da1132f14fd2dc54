#include "CMeshFormAdv.h"

#include "PanelHost.h"
#include "SetupResources.h"

#include "UiDataExchange.h"

CMeshFormAdv::CMeshFormAdv() : CMeshForm(291) { OnCommand(2311, [this] { OnMore(); }); }

void CMeshFormAdv::DoDataExchange(ui::DataExchange& dx)
{
    CMeshForm::DoDataExchange(dx);
    ui::DDX_Control(dx, 2311, m_moreButtons[1]);
}

void CMeshFormAdv::OnInitialUpdate()
{
    CMeshForm::OnInitialUpdate();
    SetupButtons();
    m_moreButtons[1].SetupBitmap(256);
}

// The background reaches no button of this panel: they draw their own bitmaps.
void CMeshFormAdv::OnDrawBackground(const QImage&) {}

void CMeshFormAdv::OnMore() { Host().ShowPanel(setup::kPanelAdvancedMesh); }
