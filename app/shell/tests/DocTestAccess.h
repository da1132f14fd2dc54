// The tests' way to put the document's model state flags into a state directly:
// the program changes them only through the document's operations.
#pragma once

#include "CDrevantoDoc.h"

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct DocTestAccess {
    static void Set(CDrevantoDoc& doc, CDrevantoDoc::StateFlag flag, bool on) { doc.m_state[flag] = on; }
    static void Set(CDrevantoDoc& doc, CDrevantoDoc::DocFlag flag, bool on) { doc.m_docFlags[flag] = on; }
    // Which decks and results on disk are outdated, to set and to compare.
    static std::array<bool, CDrevantoDoc::kOutdatedCount>& Outdated(CDrevantoDoc& doc) { return doc.m_resultOutdated; }
    // Loaded results that the solver laid onto the curved binder.
    static void SetResultsOnBinder(CDrevantoDoc& doc, bool on) { doc.m_resultsOnBinder = on; }
    // What loaded results lack, as their summary said it.
    static void SetLoadedCautions(CDrevantoDoc& doc, std::vector<ResultCaution> cautions)
    {
        doc.m_loadedCautions = std::move(cautions);
    }
    // A new work folder of a mesher run, as the mesh step makes one; its path.
    static std::filesystem::path NewMesherWork(CDrevantoDoc& doc)
    {
        doc.NewMesherWork();
        return doc.MesherMessageFile().parent_path();
    }
    // Every flag of both sets.
    static void SetAll(CDrevantoDoc& doc, bool on)
    {
        doc.m_state.fill(on);
        doc.m_docFlags.fill(on);
    }
};
