/*
 * Shows a page of option buttons whose values live in the dialog's members. The constructor binds
 * four radio groups to int members, and DoDataExchange handles the three check boxes. OnInitDialog
 * then gives the buttons their faces and shows each group's member.
 */
#include "CPreferencesDialog.h"

#include "DialogResources.h"
#include "UiDataExchange.h"

#include <algorithm>

using namespace dialogs;

namespace {
// The order matters: OnInitDialog treats positions 0 to 11 as radio or check buttons and 12 and
// 13, ids 1 and 2, as push buttons.
constexpr int kButtonIds[14] = {1257, 1258, 1259, 1293, 1294, 1213, 2341, 1269, 1336, 1337, 1338, 1339, 1, 2};
constexpr int kCheckIds[3] = {1213, 2341, 1269};
}  // namespace

CPreferencesDialog::CPreferencesDialog(int templateId, QWidget* parent) : SkinDialog(templateId, parent)
{
    RegisterDialogResources();
    AddRadioGroup({1257, 1258, 1259}, {0, 1, 2}, m_exportFormat, 0);
    AddRadioGroup({1293, 1294}, {0, 1}, m_exportOrientation, 1);
    AddRadioGroup({1336, 1337}, {0, 1}, m_backgroundGradient, 1);
    AddRadioGroup({1338, 1339}, {0, 1}, m_animationOff, 0);
    OnCommand(2341, [] {});
}

CPreferencesDialog::~CPreferencesDialog() = default;

void CPreferencesDialog::AddRadioGroup(std::vector<int> ids, std::vector<int> values, int& member, int fallbackIndex)
{
    // Both vectors grow together, so index i in fallbacks_ belongs to group i; OnInitDialog relies
    // on that pairing.
    radioGroups_.push_back(std::make_unique<SkinRadioGroup>(*this, std::move(ids), std::move(values), member));
    fallbacks_.push_back(fallbackIndex);
}

void CPreferencesDialog::DoDataExchange(ui::DataExchange& dx)
{
    SkinDialog::DoDataExchange(dx);
    for (int i = 0; i < 14; ++i)
        ui::DDX_Control(dx, kButtonIds[i], m_buttons[i]);
    ui::DDX_Check(dx, 1213, m_includeStandardCut);
    ui::DDX_Check(dx, 2341, m_smoothedCut);
    ui::DDX_Check(dx, 1269, m_smoothShading);
}

bool CPreferencesDialog::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    SetBackgroundBitmap(kBackgroundBitmap);
    m_buttons[12].SetupBitmap(kButtonBitmap);
    m_buttons[13].SetupBitmap(kButtonBitmap);
    for (int i = 0; i < 12; ++i) {
        // Ids found in kCheckIds get check icons, the rest radio icons: position 5 is 1213, a
        // check box, while position 3 is 1293, a radio button.
        const bool check = std::find(std::begin(kCheckIds), std::end(kCheckIds), kButtonIds[i]) != std::end(kCheckIds);
        m_buttons[i].SetupIconPair(check ? kCheckIconIn : kRadioIconIn, check ? kCheckIconOut : kRadioIconOut);
    }
    for (std::size_t i = 0; i < radioGroups_.size(); ++i)
        radioGroups_[i]->ShowMember(fallbacks_[i]);
    // Attaches controls 284 to 287 to m_groups[0] to m_groups[3].
    for (int i = 0; i < 4; ++i)
        SubclassDlgItem(284 + i, &m_groups[i]);
    return true;
}
