#include "ResultPanels.h"

#include "CResultsForm.h"
#include "CSmoothingOptionsForm.h"
#include "CSpringBackResultsForm.h"
#include "ResultResources.h"
#include "UiRuntimeClass.h"

void RegisterResultPanels(ResultPanelHost& host)
{
    resultpanels::RegisterResultResources();
    ResultPanelHost* h = &host;
    ui::RuntimeClass::Register("CResultsForm", "CFormView", [h] { return static_cast<QObject*>(new CResultsForm(*h)); });
    ui::RuntimeClass::Register("CSpringBackResultsForm", "CFormView",
                               [h] { return static_cast<QObject*>(new CSpringBackResultsForm(*h)); });
    ui::RuntimeClass::Register("CSmoothingOptionsForm", "CFormView",
                               [h] { return static_cast<QObject*>(new CSmoothingOptionsForm(*h)); });
}
