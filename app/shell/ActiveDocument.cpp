/*
 * Hands out the active document by calling an installed function, or null while none is installed.
 */
#include "ActiveDocument.h"

namespace {

std::function<CDrevantoDoc*()>& Source()
{
    static std::function<CDrevantoDoc*()> source;
    return source;
}

}  // namespace

CDrevantoDoc* ActiveDocument()
{
    return Source() ? Source()() : nullptr;
}

void SetActiveDocumentSource(std::function<CDrevantoDoc*()> source)
{
    Source() = std::move(source);
}
