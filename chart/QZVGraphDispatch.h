// The dispatch table of IQZVGraph_ATL: for each dispatch id its member name, its
// help string and its parameter types, in parameter order.
#pragma once

#include "Variant.h"
#include "ComTypes.h"

#include <span>
#include <vector>

namespace qzvgraph {

class QZVGraph_ATL;

struct DispatchMethod {
    com::DISPID id;
    const char* name;
    const char* help;
    std::vector<com::VarType> params;
    com::HRESULT (*call)(QZVGraph_ATL& control, std::span<const com::Variant> args);
};

// Methods 1 to 42 in dispatch-id order.
std::span<const DispatchMethod> DispatchMethods();

}  // namespace qzvgraph
