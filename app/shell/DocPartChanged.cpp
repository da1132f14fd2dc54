// The part's file as a run took it: its content fingerprinted before the open
// reads it, and looked at again where a run's results are told (the solve's
// end, the results loaded, the reports, drevanto_headless's end), so that the
// results of a part revised on disk meanwhile are said to belong to the part
// as it was, never shown as the file's.
#include "CDrevantoDoc.h"

#include "DocMessages.h"
#include "ResultStamp.h"

std::string CDrevantoDoc::PartChangedCaution() const
{
    if (m_partAsOpened.empty() || m_partPrint.empty()) return std::string();
    if (resultstamp::Fingerprint(m_partAsOpened) == m_partPrint) return std::string();
    return FormatDocMessage(kMsgPartChangedDuringRun, m_partAsOpened.string().c_str());
}

std::vector<ResultCaution> CDrevantoDoc::RunCautions(const SolverRunNotes& notes) const
{
    std::vector<ResultCaution> cautions = ResultCautions(notes);
    // Said by this program, not the solver: no solver's line goes with it.
    if (std::string changed = PartChangedCaution(); !changed.empty())
        cautions.push_back({std::move(changed), ShellString(kMsgPartChangedBrief.id), std::string(), true});
    return cautions;
}
