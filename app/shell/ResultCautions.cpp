/*
 * Turns the notes of a solver run into cautions worded from the string table, then joins them into
 * the texts for the status line, the narrow panel and the message. ResultCautions fixes the order,
 * and the three joining functions work from its list alone. Each of them returns an empty string
 * when it has nothing to tell, so a heading never stands alone.
 */
#include "ResultCautions.h"

#include "ShellStrings.h"

#include <cstdio>

namespace {

constexpr int kToConfirmFallback = 63352, kPunchForce = 63353, kToConfirm = 63354, kOneElement = 63355,
              kElements = 63356, kAndMore = 63357, kStoppedShort = 63358, kStoppedShortFallback = 63359,
              kBriefToConfirm = 63364, kBriefStoppedShort = 63365, kBriefPunchForce = 63366,
              kBriefToConfirmFallback = 63367, kStatusLine = 63368, kHeading = 63369, kListHeading = 63351;

// A string-table text with its printf arguments filled in.
template <class... Args>
std::string Format(int id, Args... args)
{
    const std::string format = ShellString(id);
    // The first call only measures; the buffer has one character more for the terminating null,
    // which resize then cuts off. The conversions in the table text must match the arguments in
    // type and order, and strings have to come as C strings.
    const int length = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (length <= 0) return format;
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), args...);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// "Element 17", "Elemente 101, 102, 103, 104, 105 und 17 weitere".
std::string NamedElements(const SolverRunNotes& notes)
{
    std::string list;
    for (const std::string& label : notes.toConfirmNamed) list += (list.empty() ? "" : ", ") + label;
    if (notes.toConfirmMore > 0) list = Format(kAndMore, list.c_str(), notes.toConfirmMore);
    // One label with further unnamed elements behind it still takes the plural text.
    const bool one = notes.toConfirmNamed.size() == 1 && notes.toConfirmMore == 0;
    return Format(one ? kOneElement : kElements, list.c_str());
}

}  // namespace

std::vector<ResultCaution> ResultCautions(const SolverRunNotes& notes)
{
    std::vector<ResultCaution> cautions;
    // The closing false clears blank, which keeps this caution out of the status line but not out
    // of the list or the message.
    if (!notes.punchForceMissing.empty())
        cautions.push_back(
            {ShellString(kPunchForce), ShellString(kBriefPunchForce), "Kolvex: " + notes.punchForceMissing, false});
    if (!notes.resultsToConfirm.empty()) {
        // The counted sentence needs both figures and labels; otherwise the fallback text is used
        // as it stands, without arguments.
        const bool counted = notes.toConfirmCount > 0 && !notes.toConfirmNamed.empty();
        cautions.push_back(
            {counted ? Format(kToConfirm, notes.toConfirmCount, notes.toConfirmOf, NamedElements(notes).c_str())
                     : ShellString(kToConfirmFallback),
             counted ? Format(kBriefToConfirm, notes.toConfirmCount, notes.toConfirmOf)
                     : ShellString(kBriefToConfirmFallback),
             "Kolvex: " + notes.resultsToConfirm});
    }
    if (!notes.stoppedShort.empty()) {
        const bool counted = notes.stoppedSteps > 0 && !notes.stoppedShare.empty();
        cautions.push_back({counted ? Format(kStoppedShort, notes.stoppedSteps, notes.stoppedShare.c_str())
                                    : ShellString(kStoppedShortFallback),
                            ShellString(kBriefStoppedShort), "Kolvex: " + notes.stoppedShort});
    }
    return cautions;
}

std::string CautionsStatusLine(const std::vector<ResultCaution>& cautions)
{
    std::string briefs;
    for (const ResultCaution& caution : cautions)
        if (caution.blank) briefs += (briefs.empty() ? "" : "; ") + caution.brief;
    return briefs.empty() ? briefs : Format(kStatusLine, briefs.c_str());
}

std::string CautionsList(const std::vector<ResultCaution>& cautions)
{
    if (cautions.empty()) return {};
    std::string text = ShellString(kListHeading);
    for (const ResultCaution& caution : cautions) text += "\n" + caution.brief;
    return text;
}

std::string CautionsMessage(const std::vector<ResultCaution>& cautions)
{
    if (cautions.empty()) return {};
    std::string text = ShellString(kHeading);
    for (const ResultCaution& caution : cautions) text += "\n\n" + caution.said;
    // This newline and the one before the first solver line together leave an empty line between
    // the sentences and the solver's block.
    text += "\n";
    for (const ResultCaution& caution : cautions)
        if (!caution.solver.empty()) text += "\n" + caution.solver;
    return text;
}
