// Fuzzes the solver-deck readers: the block reader, and the part-model reader
// that builds the mesh, materials and process entities; a deck that reads is
// written again and must read back.
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVMaterial.h"
#include "QZVProcessEntityList.h"
#include "QZVZviBasicBCReader.h"
#include "QZVZviReader.h"
#include "QZVZviWriter.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    QZVZviReader reader;
    try {
        reader.ReadText(text, "fuzz.zvi");
    } catch (const QZVException&) {
        return 0;
    }
    std::string again;
    try {
        again = QZVZviWriter(reader.GetData()).WriteToText();
    } catch (const QZVException&) {
        return 0;  // data the writer refuses (an over-long value, no material)
    }
    QZVZviReader back;
    back.ReadText(again, "again.zvi");  // must not throw: what was written reads
    if (QZVZviWriter(back.GetData()).WriteToText() != again) std::abort();

    std::unique_ptr<QZVFEModel> part(QZVFEModel::Create());
    std::vector<QZVMaterial*> materials;
    {
        QZVProcessEntityList entities(part.get());
        std::array<double, 16> orientation{};
        QZVZviBasicBCReader model(part.get(), &materials, &entities, nullptr, &orientation, nullptr);
        try {
            model.ReadText(text, "fuzz.zvi");
        } catch (const QZVException&) {
        }
    }
    for (QZVMaterial* m : materials) delete m;
    return 0;
}
