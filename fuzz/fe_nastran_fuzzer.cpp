// Fuzzes the NASTRAN bulk-data parser (small, large and free fields,
// continuation cards), linear and with the quadratic element cards.
#include "QZVException.h"
#include "QZVNastranMeshReader.h"
#include "UnitFactors.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (bool quadratic : {false, true}) {
        try {
            NastranMesh m = ParseNastranBulk(text, "fuzz.bdf", kestor::kInchesPerMillimetre, quadratic);
            (void)m.MaxNodeId();
        } catch (const QZVException&) {
        }
    }
    return 0;
}
