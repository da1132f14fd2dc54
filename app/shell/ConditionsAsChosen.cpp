#include "ConditionsAsChosen.h"

#include "CDrevantoDoc.h"
#include "DocMessages.h"
#include "PartModel.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "QZVWeldedBlank.h"

namespace {

// The heading, one line for each kind, and what to do.
constexpr DocMessage kMsgConditionsLeftOut{63500};
constexpr DocMessage kMsgHolderWithoutLine{63501};
constexpr DocMessage kMsgBeadWithoutLine{63502};
constexpr DocMessage kMsgPadWithoutElements{63503};
constexpr DocMessage kMsgConditionsLeftOutWhatToDo{63504};
constexpr DocMessage kMsgWeldedUnsolved{63505};
constexpr DocMessage kMsgWeldedUnsaved{63506};
constexpr DocMessage kMsgWeldedWithoutMaterial{63507};
constexpr DocMessage kMsgWeldedWhatToDo{63508};

const DocMessage* LineOf(int type)
{
    switch (type) {
    case QZV_ENTITY_BLANK_HOLDER: return &kMsgHolderWithoutLine;
    case QZV_ENTITY_DRAW_BEAD: return &kMsgBeadWithoutLine;
    case QZV_ENTITY_PRESSURE_PAD: return &kMsgPadWithoutElements;
    default: return nullptr;
    }
}

}  // namespace

std::vector<ConditionLeftOut> ConditionsLeftOut(const QZVProcessEntityList* entities)
{
    std::vector<ConditionLeftOut> left;
    if (!entities) return left;
    for (int type : {QZV_ENTITY_BLANK_HOLDER, QZV_ENTITY_DRAW_BEAD, QZV_ENTITY_PRESSURE_PAD}) {
        const int count = entities->Count(type);
        for (int n = 0; n < count; ++n) {
            const QZVProcessEntity* e = entities->GetNth(type, n);
            if (e && e->IsActive() && !e->IsValid()) left.push_back({type, n + 1});
        }
    }
    return left;
}

std::string ConditionsLeftOutMessage(const std::vector<ConditionLeftOut>& left)
{
    std::string text = ShellString(kMsgConditionsLeftOut.id);
    for (const ConditionLeftOut& c : left)
        if (const DocMessage* line = LineOf(c.type)) text += "\n" + FormatDocMessage(*line, c.number);
    return text + "\n" + ShellString(kMsgConditionsLeftOutWhatToDo.id);
}

int CheckConditionsAsChosen(CDrevantoDoc& doc)
{
    const PartModel* model = doc.m_partModel.get();
    const std::vector<ConditionLeftOut> left = ConditionsLeftOut(model ? model->m_entities : nullptr);
    if (left.empty()) return 0;
    if (doc.GetUi()) doc.GetUi()->MessageBox(ConditionsLeftOutMessage(left), DocumentUi::kError);
    return 1;
}

std::vector<int> WeldedBlanksWithoutMaterial(const QZVProcessEntityList* entities)
{
    std::vector<int> numbers;
    if (!entities) return numbers;
    const int count = entities->Count(QZV_ENTITY_WELDED_BLANK);
    for (int n = 0; n < count; ++n) {
        const auto* blank = dynamic_cast<const QZVWeldedBlank*>(entities->GetNth(QZV_ENTITY_WELDED_BLANK, n));
        if (blank && blank->IsActive() && blank->IsValid() && !blank->GetMaterial()) numbers.push_back(n + 1);
    }
    return numbers;
}

std::string WeldedBlanksWithoutMaterialMessage(const std::vector<int>& numbers, bool solving)
{
    std::string text = ShellString(solving ? kMsgWeldedUnsolved.id : kMsgWeldedUnsaved.id);
    for (int n : numbers) text += "\n" + FormatDocMessage(kMsgWeldedWithoutMaterial, n);
    return text + "\n" + ShellString(kMsgWeldedWhatToDo.id);
}

int CheckWeldedBlankMaterials(CDrevantoDoc& doc, bool solving)
{
    const PartModel* model = doc.m_partModel.get();
    const std::vector<int> numbers = WeldedBlanksWithoutMaterial(model ? model->m_entities : nullptr);
    if (numbers.empty()) return 0;
    if (doc.GetUi()) doc.GetUi()->MessageBox(WeldedBlanksWithoutMaterialMessage(numbers, solving), DocumentUi::kError);
    return 1;
}
