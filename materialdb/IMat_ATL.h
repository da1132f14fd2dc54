// The material-database server's interface: its ids and the two calls that open
// the editor on a material-database folder.
#pragma once

#include "IUnknown.h"

#include <cstdint>

namespace quorsel {

inline constexpr com::Guid CLSID_Mat_ATL = com::MakeGuid("{88DA493C-835D-47D2-8925-F93339340A2C}");
inline constexpr com::Guid LIBID_QUORSYSLib = com::MakeGuid("{A5483EDA-0107-4943-A39A-217619E135CB}");
inline constexpr com::Guid IID_IMat_ATL = com::MakeGuid("{91183C8B-349A-4A39-A285-75A3F8B12426}");

class IMat_ATL : public com::IUnknown {
public:
    // Opens the editor on the folder (zero-terminated 8-bit text) in the unit system
    // (1 inch, 2 millimetre) and returns when it is closed.
    virtual com::HRESULT EditDB(const char* chFileName, std::int32_t nUnit) = 0;
    // As EditDB, with the material of the name chCurrDec selected when the editor opens.
    virtual com::HRESULT EditNewDB(const char* chFileName, const char* chCurrDec, std::int32_t nUnit) = 0;

protected:
    ~IMat_ATL() = default;
};

}  // namespace quorsel
