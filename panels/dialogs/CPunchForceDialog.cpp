/*
 * Shows a force as a text that is formatted once, in the constructor, and afterwards only
 * exchanged with control 2153. The formatting is static, so the same text can be had without a
 * dialog.
 */
#include "CPunchForceDialog.h"

#include "DialogResources.h"
#include "UiDataExchange.h"
#include "UiStringTable.h"

#include <cmath>

using namespace dialogs;

CPunchForceDialog::CPunchForceDialog(double force, int units, QWidget* parent)
    : SkinDialog(332, parent), m_forceText(ForceText(force, units))
{
    // The close button has an id of its own instead of IDOK, so it needs this handler to end the
    // dialog.
    OnCommand(2152, [this] { EndDialog(ui::IDOK); });
}

QString CPunchForceDialog::ForceText(double force, int units)
{
    // The unit names come from the string table, and a static call may come before any dialog has
    // registered them.
    RegisterDialogResources();
    // A force the solver could not compute (its summary says why) is not shown as a figure.
    if (!std::isfinite(force))
        return QString::fromUtf8("nicht berechnet");
    double tons = force;
    QString unit;
    if (units == 1) {
        // 50000 lbf give 25.00 US tons here and 22.68 metric tonnes in the branch below.
        tons = force * 0.0005;
        unit = ui::LoadString(IDS_TON_US);
    } else if (units == 2) {
        tons = force * 0.00045359239506990426;
        unit = ui::LoadString(IDS_TONNE_METRIC);
    }
    return ui::FormatText("%.2f %s", tons, unit.toUtf8().constData());
}

void CPunchForceDialog::DoDataExchange(ui::DataExchange& dx)
{
    SkinDialog::DoDataExchange(dx);
    ui::DDX_Control(dx, 2152, m_close);
    ui::DDX_Text(dx, 2153, m_forceText);
}

bool CPunchForceDialog::OnInitDialog()
{
    SkinDialog::OnInitDialog();
    SetBackgroundBitmap(kBackgroundBitmap);
    m_close.SetupBitmap(kButtonBitmap);
    return true;
}
