/*
 * Adds items to a chain and releases it whole; deleting the chain destroys the items it owns.
 */
#include "SmoothResultChain.h"

#include "SmoothingError.h"

void SmoothResultChain::Append(std::unique_ptr<QZVCmpLineArcNode> item)
{
    if (!item)
        throw SmoothingError("Error in SmoothResultChain::Append.");
    m_items.push_back(std::move(item));
}

void FreeSmoothResult(SmoothResultChain** result)
{
    if (result != nullptr)
        delete *result;
}
