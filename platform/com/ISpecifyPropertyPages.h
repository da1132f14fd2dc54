// The property pages an object's properties are edited on, by class id.
#pragma once

#include "IUnknown.h"

#include <vector>

namespace com {

inline constexpr Guid IID_ISpecifyPropertyPages = MakeGuid("{B196B28B-BAB4-101A-B69C-00AA00341D07}");
// The system's stock pages for colour and font properties.
inline constexpr Guid CLSID_StockColorPage = MakeGuid("{7EBDAAE1-8120-11CF-899F-00AA00688B10}");
inline constexpr Guid CLSID_StockFontPage = MakeGuid("{7EBDAAE0-8120-11CF-899F-00AA00688B10}");

class ISpecifyPropertyPages : public IUnknown {
public:
    // Each page once, in the order of the properties that name it.
    virtual HRESULT GetPages(std::vector<Guid>* pages) = 0;

protected:
    ~ISpecifyPropertyPages() = default;
};

}  // namespace com
