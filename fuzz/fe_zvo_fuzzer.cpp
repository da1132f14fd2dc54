// Fuzzes the result-file reader against a 2 x 2 plate of four quadrilaterals
// (nodes 101..109, elements 11..14), with and without one-point output.
#include "QZVException.h"
#include "QZVFeText.h"
#include "QZVZvoData.h"

#include <cstdint>
#include <string>

// One text source is parsed in both output modes and then for its control data alone; a
// QZVException counts as an ordinary rejection, while anything else that escapes ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ZvoMesh mesh;
    for (int i = 0; i < 9; ++i) mesh.nodeLabels.push_back(101 + i);
    for (int e = 0; e < 4; ++e) {
        mesh.elementLabels.push_back(11 + e);
        // Element 14 gets kind 2 and 11 to 13 kind 1, so both kinds meet the parser.
        mesh.elementKinds.push_back(e == 3 ? 2 : 1);
    }
    try {
        const fetext::TextSource src = fetext::TextSource::FromText(text, "fuzz.zvo", 512);
        for (int onePoint : {0, 1}) {
            // Caught per mode, so input rejected with 0 is still tried with 1.
            try {
                QZVZvoData d;
                d.Parse(src, mesh, onePoint);
            } catch (const QZVException&) {
            }
        }
        QZVZvoData head;
        head.ParseControl(src);
    } catch (const QZVException&) {
    }
    return 0;
}
