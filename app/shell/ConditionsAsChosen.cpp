/*
 * Finds the active process conditions of the part model that cannot be used as they stand and puts
 * them into words for the user. Two functions scan the entity list and return numbered entries;
 * two others turn such entries into text from the message table. The checks join both steps, show
 * the text as an error and return 1 when something is left out, 0 otherwise. Nothing here changes
 * an entity, and a document without a part model counts as having nothing left out.
 */
#include "ConditionsAsChosen.h"

#include "CDrevantoDoc.h"
#include "DocMessages.h"
#include "PartModel.h"
#include "Polyline.h"
#include "QZVProcessEntity.h"
#include "QZVProcessEntityList.h"
#include "QZVWeldedBlank.h"

#include <algorithm>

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
constexpr DocMessage kMsgWeldedOffPartUnsolved{63509};
constexpr DocMessage kMsgWeldedOffPartUnsaved{63510};
constexpr DocMessage kMsgWeldedWithoutElement{63511};
constexpr DocMessage kMsgWeldedOffPartWhatToDo{63512};
constexpr DocMessage kMsgWeldedOffPartToSave{63644};

// The texts of one reason a welded blank is left out: the deck cannot give a
// region without material one of its own (the save is refused), nor hold a
// blank without elements (the rest is saved without it). The heading for each
// step: the solve, the save that was refused or went on without it, the
// question before a save.
struct WeldedReasonTexts {
    WeldedBlankLeftOut::Why why;
    const DocMessage& unsolved;
    const DocMessage& unsaved;
    const DocMessage& toSave;
    const DocMessage& line;
    const DocMessage& whatToDo;
};
// The order of the rows is the order of the sections in the message. A reason without a row would
// get no text, and CheckWeldedBlanks, which judges by the text, would then return 0 for it.
const WeldedReasonTexts kWeldedReasons[] = {
    {WeldedBlankLeftOut::Why::NoMaterial, kMsgWeldedUnsolved, kMsgWeldedUnsaved, kMsgWeldedUnsaved,
     kMsgWeldedWithoutMaterial, kMsgWeldedWhatToDo},
    {WeldedBlankLeftOut::Why::NoElement, kMsgWeldedOffPartUnsolved, kMsgWeldedOffPartUnsaved, kMsgWeldedOffPartToSave,
     kMsgWeldedWithoutElement, kMsgWeldedOffPartWhatToDo},
};

const DocMessage& HeadingFor(const WeldedReasonTexts& reason, WeldedStep step)
{
    switch (step) {
    case WeldedStep::Solve: return reason.unsolved;
    case WeldedStep::Saved: return reason.unsaved;
    case WeldedStep::ToSave: return reason.toSave;
    }
    // Reached only by a value outside the three steps; it keeps a valid reference returned on
    // every path.
    return reason.unsolved;
}

// Filters the full scan, so each entry keeps its number among all welded blanks: if 2 and 5 match,
// the result says 2 and 5, not 1 and 2.
std::vector<WeldedBlankLeftOut> LeftOutFor(const CDrevantoDoc& doc, WeldedBlankLeftOut::Why why)
{
    const PartModel* model = doc.m_partModel.get();
    std::vector<WeldedBlankLeftOut> left = WeldedBlanksLeftOut(model ? model->m_entities : nullptr);
    left.erase(std::remove_if(left.begin(), left.end(), [why](const WeldedBlankLeftOut& w) { return w.why != why; }),
               left.end());
    return left;
}

// Must cover the types scanned in ConditionsLeftOut. A type without a case gives null here, so the
// message would skip its line although the check still returns 1.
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
    // This order is also the order of the lines in the message.
    for (int type : {QZV_ENTITY_BLANK_HOLDER, QZV_ENTITY_DRAW_BEAD, QZV_ENTITY_PRESSURE_PAD}) {
        const int count = entities->Count(type);
        for (int n = 0; n < count; ++n) {
            const QZVProcessEntity* e = entities->GetNth(type, n);
            // The number is the place among all entities of that type, from 1, with inactive and
            // valid ones counted. If the second of three beads is inactive and the third is active
            // but not valid, the entry says 3.
            if (e && e->IsActive() && !e->IsValid()) left.push_back({type, n + 1});
        }
    }
    return left;
}

// An empty list still yields the heading and the advice, so callers test for entries first.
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
    // Without a user interface the message is dropped, but the result is still 1.
    if (doc.GetUi()) doc.GetUi()->MessageBox(ConditionsLeftOutMessage(left), DocumentUi::kError);
    return 1;
}

std::vector<WeldedBlankLeftOut> WeldedBlanksLeftOut(const QZVProcessEntityList* entities)
{
    using Why = WeldedBlankLeftOut::Why;
    std::vector<WeldedBlankLeftOut> left;
    if (!entities) return left;
    const int count = entities->Count(QZV_ENTITY_WELDED_BLANK);
    for (int n = 0; n < count; ++n) {
        // The cast gives null for a missing entry as well as for an entity of another class; both
        // are skipped.
        const auto* blank = dynamic_cast<const QZVWeldedBlank*>(entities->GetNth(QZV_ENTITY_WELDED_BLANK, n));
        if (!blank || !blank->IsActive()) continue;
        // A line of fewer vertices is no region yet: there is nothing to solve.
        const Polyline* line = blank->GetPolyline();
        const bool region = line && line->HasEnoughVertices();
        // A blank gets one reason at most. A valid one lacks only its material; one that is not
        // valid is reported as NoElement when its line is a region, whether or not it has a
        // material.
        if (blank->IsValid() && !blank->GetMaterial())
            left.push_back({n + 1, Why::NoMaterial});
        else if (!blank->IsValid() && region)
            left.push_back({n + 1, Why::NoElement});
    }
    return left;
}

// Builds one section for each reason that has entries, and returns an empty text when there are
// none, which callers use as their test. With blanks 1 and 3 lacking material and 2 lacking
// elements, the first section lists 1 and 3, the second lists 2.
std::string WeldedBlanksLeftOutMessage(const std::vector<WeldedBlankLeftOut>& left, WeldedStep step)
{
    std::string text;
    for (const WeldedReasonTexts& reason : kWeldedReasons) {
        std::string lines;
        for (const WeldedBlankLeftOut& w : left)
            if (w.why == reason.why) lines += "\n" + FormatDocMessage(reason.line, w.number);
        if (lines.empty()) continue;
        // Only between two sections, so the text never starts with blank lines.
        if (!text.empty()) text += "\n\n";
        text += ShellString(HeadingFor(reason, step).id) + lines + "\n" + ShellString(reason.whatToDo.id);
    }
    return text;
}

int CheckWeldedBlanks(CDrevantoDoc& doc, bool solving)
{
    const PartModel* model = doc.m_partModel.get();
    // A save refuses only a region without material: one on no element holds
    // nothing the deck could keep, and the rest is saved without it (said then).
    const std::vector<WeldedBlankLeftOut> left = solving ? WeldedBlanksLeftOut(model ? model->m_entities : nullptr)
                                                         : LeftOutFor(doc, WeldedBlankLeftOut::Why::NoMaterial);
    const std::string message = WeldedBlanksLeftOutMessage(left, solving ? WeldedStep::Solve : WeldedStep::Saved);
    if (message.empty()) return 0;
    if (doc.GetUi()) doc.GetUi()->MessageBox(message, DocumentUi::kError);
    return 1;
}

// Hands the text back instead of showing it; empty means that no blank would be dropped for want
// of elements.
std::string WeldedBlanksNotSavedText(const CDrevantoDoc& doc)
{
    return WeldedBlanksLeftOutMessage(LeftOutFor(doc, WeldedBlankLeftOut::Why::NoElement), WeldedStep::ToSave);
}

void ShowWeldedBlanksNotSaved(CDrevantoDoc& doc)
{
    const std::string note =
        WeldedBlanksLeftOutMessage(LeftOutFor(doc, WeldedBlankLeftOut::Why::NoElement), WeldedStep::Saved);
    // A warning with no result, unlike the checks: the caller cannot stop anything on it.
    if (!note.empty() && doc.GetUi()) doc.GetUi()->MessageBox(note, DocumentUi::kWarning);
}
