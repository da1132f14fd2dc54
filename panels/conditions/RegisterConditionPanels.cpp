/*
 * Makes the condition panels and an empty form known to the run-time class registry. Each entry
 * pairs a class name and the base name "CFormView" with a factory, so forms can be created from a
 * string. The resources are registered ahead of the classes.
 */
#include "RegisterConditionPanels.h"

#include "CConstraintsForm.h"
#include "CFormingCondForm.h"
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
    // The class is local to this file, so other code reaches it through the name registered below,
    // which the object name repeats.
    CBlankForm() : ui::FormView(conditionpanels::kBlankForm) { setObjectName(QStringLiteral("CBlankForm")); }
};

}  // namespace

void RegisterConditionPanels()
{
    conditionpanels::RegisterConditionPanelResources();
    // The cast gives every factory the same return type, QObject*. Each call makes a new form and
    // keeps no pointer to it here.
    ui::RuntimeClass::Register("CFormingCondFormAdv", "CFormView",
                               [] { return static_cast<QObject*>(new CFormingCondFormAdv); });
    ui::RuntimeClass::Register("CFormingCondForm", "CFormView",
                               [] { return static_cast<QObject*>(new CFormingCondForm); });
    ui::RuntimeClass::Register("CConstraintsForm", "CFormView",
                               [] { return static_cast<QObject*>(new CConstraintsForm); });
    ui::RuntimeClass::Register("CTWBForm", "CFormView", [] { return static_cast<QObject*>(new CTWBForm); });
    ui::RuntimeClass::Register("CSpringBackCondForm", "CFormView",
                               [] { return static_cast<QObject*>(new CSpringBackCondForm); });
    ui::RuntimeClass::Register("CSectionLinesForm", "CFormView",
                               [] { return static_cast<QObject*>(new CSectionLinesForm); });
    ui::RuntimeClass::Register("CBlankForm", "CFormView", [] { return static_cast<QObject*>(new CBlankForm); });
}
