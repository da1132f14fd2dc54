/*
 * Hosts a configuration sheet inside a dialog and passes its values on when asked. OnInitDialog
 * creates the sheet and fits it into the rectangle of control 2333. Apply and OK both go through
 * OnApply, and OK then closes the dialog. The settings are held by reference, so they must outlive
 * the dialog.
 */
#include "CMeshConfigDialog.h"

#include "DialogResources.h"
#include "UiControls.h"
#include "UiDataExchange.h"
#include "UiTabCtrl.h"

using namespace dialogs;

namespace {
constexpr int kSheetPlace = 2333;
constexpr int kApply = 2312;
}  // namespace

CMeshConfigDialog::CMeshConfigDialog(MeshRepairSettings& settings, QWidget* parent)
    : SkinDialog(389, parent), settings_(settings)
{
    RegisterDialogResources();
    OnCommand(kApply, [this] { OnApply(); });
}

CMeshConfigDialog::~CMeshConfigDialog() = default;

void CMeshConfigDialog::DoDataExchange(ui::DataExchange& dx)
{
    SkinDialog::DoDataExchange(dx);
    ui::DDX_Control(dx, ui::IDCANCEL, m_cancel);
    ui::DDX_Control(dx, kApply, m_apply);
    ui::DDX_Control(dx, ui::IDOK, m_ok);
}

bool CMeshConfigDialog::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    SetBackgroundBitmap(kBackgroundBitmap);
    m_cancel.SetupBitmap(kButtonBitmap);
    m_apply.SetupBitmap(kButtonBitmap);
    m_ok.SetupBitmap(kButtonBitmap);

    m_sheet = std::make_unique<CQZVMeshConfigSheet>(settings_, this);
    m_sheet->Create(this);
    // The new bits are ORed into the current styles to keep the others. In Win32,
    // WS_EX_CONTROLPARENT lets Tab navigation descend into child windows.
    ui::SetControlStyle(m_sheet.get(), ui::ControlStyle(m_sheet.get()) | ui::WS_TABSTOP);
    ui::SetControlExStyle(m_sheet.get(), ui::ControlExStyle(m_sheet.get()) | ui::WS_EX_CONTROLPARENT);
    ui::SetControlExStyle(this, ui::ControlExStyle(this) | ui::WS_EX_CONTROLPARENT);

    // The sheet takes the group box's place; its tab control keeps its margins.
    const QRect place = GetDlgItemRect(kSheetPlace);
    ui::TabCtrl* tab = m_sheet->GetTabControl();
    // Both old rectangles must be read before the sheet is resized, because the tab control grows
    // by the difference: from 380x290 to 400x300 it gains 20 in width and 10 in height, with its
    // top left corner unchanged.
    const QRect oldSheet = m_sheet->rect();
    const QRect oldTab = tab ? tab->geometry() : QRect();
    m_sheet->setGeometry(place);
    if (tab)
        tab->setGeometry(oldTab.adjusted(0, 0, place.width() - oldSheet.width(), place.height() - oldSheet.height()));
    const int active = m_sheet->GetActiveIndex();
    for (int i = 0; i < m_sheet->GetPageCount(); ++i)
        m_sheet->SetActivePage(i);
    m_sheet->SetActivePage(active);
    m_sheet->show();
    return true;
}

void CMeshConfigDialog::OnApply()
{
    ui::WaitCursor wait;
    // The sheet exists only from OnInitDialog on; before that, applying does nothing.
    if (m_sheet)
        m_sheet->ApplyToDocument();
}

void CMeshConfigDialog::OnOK()
{
    OnApply();
    EndDialog(ui::IDOK);
}
