// The registration of the chart control's server: its class, type library and
// dual interface.
#pragma once

#include "ServerRegistration.h"

namespace qzvgraph {

const com::ServerDescription& ChartServerDescription();

}  // namespace qzvgraph
