// Fuzzes the small finite-element files: the mesh-repair settings and the
// springback result (against a part of one quadrilateral).
#include "MeshRepairSettings.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVMeshRepairSettingsReader.h"
#include "QZVSpringbackResultReader.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    MeshRepairSettings settings;
    try {
        QZVMeshRepairSettingsReader(&settings).ReadText(text, "meshRepair.cfg");
    } catch (const QZVException&) {
    }
    std::unique_ptr<QZVFEModel> part(QZVFEModel::Create());
    for (int i = 0; i < 4; ++i) part->CreateNode(i + 1, i & 1, i >> 1, 0.0);
    const int q[4] = {1, 2, 4, 3};
    part->CreateElement(1, 1, q);
    std::vector<QZVPoint3D> d;
    QZVSpringbackResultReader(part.get(), &d).ReadText(text, "part.spo");
    return 0;
}
