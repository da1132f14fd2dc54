// The part's material from a record of the material library: the material
// panel's choice and the headless program's material take this one way.
#include "CDrevantoDoc.h"

#include "KernelAdapters.h"
#include "MaterialList.h"
#include "MaterialRecord.h"
#include "PartModel.h"
#include "QZVMaterial.h"

#include <cctype>
#include <cmath>
#include <string>

namespace {

std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The part's material is the one chosen: the same name, thickness, values and
// curves (a material edited in the database keeps its name and thickness).
bool SameMaterial(const MaterialRecord& part, const MaterialRecord& chosen, float thickness, const std::string& name)
{
    if (Lower(part.gradeName()) != Lower(name) || std::fabs(part.thickness - thickness) > 0.00001f) return false;
    for (int d = 1; d < MaterialRecord::kValues; ++d)
        if (d != 13 && part.GetDeckValue(d) != chosen.GetDeckValue(d)) return false;
    return part.stressStrain == chosen.stressStrain && part.formingLimit == chosen.formingLimit;
}

}  // namespace

int CDrevantoDoc::ApplyMaterialRecord(const MaterialRecord& chosen, float thickness, const std::string& name)
{
    PartModel* model = m_partModel.get();
    if (!model) return 1;
    MaterialRecord record(chosen);
    record.SetThickness(thickness);
    m_materialThickness = thickness;
    m_materialName = name;
    // The same material at the same thickness changes nothing.
    const bool replaced = model->m_materialList != nullptr;
    if (MaterialList* list = model->m_materialList) {
        const MaterialRecord* first = list->head;
        if (first && SameMaterial(*first, record, thickness, name))
            return 2;
        delete list;
        model->m_materialList = nullptr;
    }
    QZVMaterial* kernel = MakeKernelMaterial(record);
    kernel->m_thickness = std::max(0.0f, thickness);
    QZVMaterial* copy = kernel->CreateCopy();
    delete kernel;
    copy->m_id = 1;
    model->m_materialList = new MaterialList;
    model->m_analysisControl.SetValue(3, 2);
    model->m_materialList->AddFront(new MaterialRecord(record), 1);
    if (QZVMaterial* old = model->GetMaterial(0)) {
        model->AssignMaterial(old, copy);
        model->ReplaceMaterial(0, copy);
    } else {
        model->m_materials.push_back(copy);
        model->AssignMaterial(nullptr, copy);
    }
    // Once the new material is in place: the report record's weight is taken from it.
    if (replaced)
        MarkMaterialChanged();
    return 0;
}
