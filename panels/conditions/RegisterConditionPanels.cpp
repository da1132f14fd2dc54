#include "RegisterConditionPanels.h"

#include "CConstraintsForm.h"
#include "CFormingCondFormAdv.h"
#include "CSpringBackCondForm.h"
#include "CSectionLinesForm.h"
#include "CTWBForm.h"
#include "ConditionPanelResources.h"
#include "UiDocView.h"
#include "UiRuntimeClass.h"

namespace {

// The pane's empty form: no controls, no handlers.
class CBlankForm : public ui::FormView {
public:
    CBlankForm() : ui::FormView(conditionpanels::kBlankForm) { setObjectName(QStringLiteral("CBlankForm")); }
};

}  // namespace

void RegisterConditionPanels(std::function<void()> goBack)
{
    conditionpanels::RegisterConditionPanelResources();
    ui::RuntimeClass::Register("CFormingCondFormAdv", "CFormView",
                               [] { return static_cast<QObject*>(new CFormingCondFormAdv); });
    ui::RuntimeClass::Register("CConstraintsForm", "CFormView",
                               [goBack] { return static_cast<QObject*>(new CConstraintsForm(goBack)); });
    ui::RuntimeClass::Register("CTWBForm", "CFormView", [] { return static_cast<QObject*>(new CTWBForm); });
    ui::RuntimeClass::Register("CSpringBackCondForm", "CFormView",
                               [goBack] { return static_cast<QObject*>(new CSpringBackCondForm(goBack)); });
    ui::RuntimeClass::Register("CSectionLinesForm", "CFormView",
                               [goBack] { return static_cast<QObject*>(new CSectionLinesForm(goBack)); });
    ui::RuntimeClass::Register("CBlankForm", "CFormView", [] { return static_cast<QObject*>(new CBlankForm); });
}
