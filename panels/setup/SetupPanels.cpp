/*
 * Makes the six set-up forms available by class name: RegisterSetupPanels registers their strings
 * and dialog templates first, then RegisterForm hands over one factory for each form.
 */
#include "SetupPanels.h"

#include "BinderCurvedForm.h"
#include "CAdvancedMeshForm.h"
#include "CMaterialForm.h"
#include "CMeshFormAdv.h"
#include "CTippingFormAdv.h"
#include "EditGeometryForm.h"
#include "SetupResources.h"

#include "UiRuntimeClass.h"

namespace {

// The factory keeps only the pointer to the name, so pass a string literal or other text that
// outlives the registration.
template <class Form>
void RegisterForm(const char* name)
{
    // The form answers to its class name, as the frame and its tests look it up.
    ui::RuntimeClass::Register(name, "CFormView", [name] {
        auto* form = new Form;
        form->setObjectName(QString::fromLatin1(name));
        return static_cast<QObject*>(form);
    });
}

}  // namespace

void RegisterSetupPanels()
{
    setup::RegisterSetupResources();
    RegisterForm<CMaterialForm>("CMaterialForm");
    RegisterForm<CMeshFormAdv>("CMeshFormAdv");
    RegisterForm<CAdvancedMeshForm>("CAdvancedMeshForm");
    RegisterForm<CTippingFormAdv>("CTippingFormAdv");
    RegisterForm<BinderCurvedForm>("BinderCurvedForm");
    RegisterForm<EditGeometryForm>("EditGeometryForm");
}
