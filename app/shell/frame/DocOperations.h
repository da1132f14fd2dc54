// Calls of the document's opening, saving and export operations. Each takes
// the operation when the document has it; a document without it reports
// failure (1) and names the missing operation on standard error.
#pragma once

#include <cstdio>
#include <filesystem>

namespace docops {

// The fixed 1 lets callers treat an absent operation like one that failed.
inline int Missing(const char* operation)
{
    std::fprintf(stderr, "drevanto: the document cannot %s in this build\n", operation);
    return 1;
}

// The requires test is settled at compile time for each document type. As this is a template, the
// branch not chosen is never instantiated, so a type without the member still compiles.
template <class Doc>
int OpenModel(Doc& doc, const std::filesystem::path& path)
{
    if constexpr (requires { doc.OpenModel(path); })
        return doc.OpenModel(path);
    else
        return Missing("read models");
}

template <class Doc>
int WriteGeometry(Doc& doc)
{
    // Both the method and the m_linPath member must exist; lacking either one leads to Missing.
    if constexpr (requires { doc.WriteGeometryFile(doc.m_linPath); })
        return doc.WriteGeometryFile(doc.m_linPath);
    else
        return Missing("write LIN files");
}

template <class Doc>
int WriteDecks(Doc& doc)
{
    if constexpr (requires { doc.WriteDecks(); })
        return doc.WriteDecks();
    else
        return Missing("write decks");
}

template <class Doc>
int SavePicture(Doc& doc, const std::filesystem::path& path)
{
    // The test uses the same arguments as the call, so a SavePicture that takes only a path counts
    // as absent.
    if constexpr (requires { doc.SavePicture(path, 0); })
        return doc.SavePicture(path, 0);
    else
        return Missing("save pictures");
}

template <class Doc>
int ExportBlankDxf(Doc& doc, const std::filesystem::path& path)
{
    if constexpr (requires { doc.ExportBlankDxf(path); })
        return doc.ExportBlankDxf(path);
    else
        return Missing("export the blank as DXF");
}

template <class Doc>
int ExportBlankIges(Doc& doc, const std::filesystem::path& path, int format, int orientation, int cut)
{
    // All four arguments have to fit. A change to the document's signature that no longer accepts
    // them compiles without complaint and shows up only as the message at run time.
    if constexpr (requires { doc.ExportBlankIges(path, format, orientation, cut); })
        return doc.ExportBlankIges(path, format, orientation, cut);
    else
        return Missing("export the blank as IGES");
}

template <class Doc>
int ExportResults(Doc& doc, const std::filesystem::path& path)
{
    if constexpr (requires { doc.ExportResults(path); })
        return doc.ExportResults(path);
    else
        return Missing("export results");
}

template <class Doc>
int RunSolver(Doc& doc)
{
    // The test does not look at the return type: a RunSolver returning void would pass it and then
    // fail to compile at the return.
    if constexpr (requires { doc.RunSolver(); })
        return doc.RunSolver();
    else
        return Missing("run the solver");
}

template <class Doc>
int LoadResults(Doc& doc)
{
    if constexpr (requires { doc.LoadResults(); })
        return doc.LoadResults();
    else
        return Missing("load results");
}

template <class Doc>
int ShowResult(Doc& doc, int quantity)
{
    if constexpr (requires { doc.ShowResult(quantity); })
        return doc.ShowResult(quantity);
    else
        return Missing("show results");
}

template <class Doc>
int ShowBlank(Doc& doc)
{
    if constexpr (requires { doc.ShowBlank(); })
        return doc.ShowBlank();
    else
        return Missing("show the blank");
}

template <class Doc>
int ShowPartAndBlank(Doc& doc)
{
    if constexpr (requires { doc.ShowPartAndBlank(); })
        return doc.ShowPartAndBlank();
    else
        return Missing("show part and blank");
}

// Gives no result, so a caller learns of an absent operation only from standard error; a value the
// document returns is dropped.
template <class Doc>
void ShowPart(Doc& doc)
{
    if constexpr (requires { doc.ShowPart(); })
        doc.ShowPart();
    else
        Missing("show the part");
}

}  // namespace docops
