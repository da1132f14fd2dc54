/*
 * Makes the three result forms creatable by class name: each name is registered with a factory
 * that allocates a new form on every call, after the strings and dialog templates they use are
 * registered.
 */
#include "ResultPanels.h"

#include "CResultsForm.h"
#include "CSmoothingOptionsForm.h"
#include "CSpringBackResultsForm.h"
#include "ResultResources.h"
#include "UiRuntimeClass.h"

void RegisterResultPanels()
{
    resultpanels::RegisterResultResources();
    ui::RuntimeClass::Register("CResultsForm", "CFormView", [] { return static_cast<QObject*>(new CResultsForm); });
    ui::RuntimeClass::Register("CSpringBackResultsForm", "CFormView",
                               [] { return static_cast<QObject*>(new CSpringBackResultsForm); });
    ui::RuntimeClass::Register("CSmoothingOptionsForm", "CFormView",
                               [] { return static_cast<QObject*>(new CSmoothingOptionsForm); });
}
