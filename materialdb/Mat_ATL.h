// The material-database server's one class: each call runs the editor modally on
// the host's user-interface thread; the result is the changed files in the folder.
#pragma once

#include "IMat_ATL.h"

#include "RefCounted.h"

namespace quorsel {

class Mat_ATL : public com::RefCounted, public IMat_ATL {
public:
    com::HRESULT QueryInterface(const com::Guid& iid, void** out) override;
    std::uint32_t AddRef() override { return AddRefImpl(); }
    std::uint32_t Release() override { return ReleaseImpl(); }

    com::HRESULT EditDB(const char* chFileName, std::int32_t nUnit) override;
    com::HRESULT EditNewDB(const char* chFileName, const char* chCurrDec, std::int32_t nUnit) override;

private:
    com::HRESULT RunEditor(const char* folder, const char* currentMaterial, std::int32_t unitSystem);
};

// A new server object holding one reference.
Mat_ATL* CreateMaterialServer();

}  // namespace quorsel
