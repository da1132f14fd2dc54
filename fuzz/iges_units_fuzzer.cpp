// Fuzzes the IGES unit detection: the global section's records, the parameter
// walk and the Hollerith texts.
#include "IgesUnits.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    iges_stream_units(in);
    // The walk on the raw bytes as a joined section, in every mode.
    IgesGlobalText g;
    g.text.assign(reinterpret_cast<const char*>(data), size);
    iges_next_global_field(g, IGES_FIELD_FIRST);
    for (int k = 0; k < 40; ++k) iges_next_global_field(g, k % 3);
    return 0;
}
