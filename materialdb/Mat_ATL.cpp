/*
 * Runs the material editor as a modal dialog behind a COM-style interface. Both edit calls end in
 * one routine that checks the folder and the host's application object, marks the module as in
 * use, fills the dialog and shows it. Standard exceptions become a failure code there. The value
 * DoModal returns is not looked at, so S_OK says that the editor ran, not that anything was
 * changed.
 */
#include "Mat_ATL.h"

#include "CMaterialDBDialog.h"
#include "QuorselModule.h"

#include "QZVFeText.h"

#include <QApplication>

#include <cstdio>

namespace quorsel {

using namespace com;

HRESULT Mat_ATL::QueryInterface(const Guid& iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IMat_ATL)
        return E_NOINTERFACE;
    *out = static_cast<IMat_ATL*>(this);
    // The pointer handed out carries its own reference, which the caller has to release.
    AddRef();
    return S_OK;
}

HRESULT Mat_ATL::EditDB(const char* chFileName, std::int32_t nUnit)
{
    return RunEditor(chFileName, nullptr, nUnit);
}

HRESULT Mat_ATL::EditNewDB(const char* chFileName, const char* chCurrDec, std::int32_t nUnit)
{
    // A null name becomes an empty one, so the dialog's current material is still set; EditDB
    // passes null, which skips that step.
    return RunEditor(chFileName, chCurrDec ? chCurrDec : "", nUnit);
}

HRESULT Mat_ATL::RunEditor(const char* folder, const char* currentMaterial, std::int32_t unitSystem)
{
    if (!folder)
        return E_POINTER;
    // The editor is a window of the host's application; without one it cannot open.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "Quorsel: the material database needs the host's window system\n");
        return E_FAIL;
    }
    MarkFrameworkInUse();
    try {
        CMaterialDBDialog dialog;
        // A folder given with or without its closing separator opens the same list.
        dialog.SetFolder(std::filesystem::path(fetext::TextToUtf8(folder)) / "");
        if (currentMaterial)
            dialog.SetCurrentMaterial(QString::fromStdString(fetext::TextToUtf8(currentMaterial)));
        dialog.SetUnitSystem(unitSystem);
        dialog.DoModal();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Quorsel: %s\n", e.what());
        return E_FAIL;
    }
    return S_OK;
}

Mat_ATL* CreateMaterialServer()
{
    auto* server = new Mat_ATL;
    server->AddRef();
    return server;
}

}  // namespace quorsel
