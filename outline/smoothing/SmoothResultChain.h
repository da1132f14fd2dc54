#pragma once

#include "QZVCmpLineArcNode.h"

#include <cstddef>
#include <list>
#include <memory>

// The smoothed form of one outline loop: its lines, arcs and B-splines in the
// order in which they follow each other along the loop. The smoothing entry
// points create a chain and hand it to the caller, who releases it with
// FreeSmoothResult; an empty chain is a null chain pointer.
class SmoothResultChain {
public:
    using Items = std::list<std::unique_ptr<QZVCmpLineArcNode>>;

    SmoothResultChain() = default;
    SmoothResultChain(const SmoothResultChain&) = delete;
    SmoothResultChain& operator=(const SmoothResultChain&) = delete;

    // Takes the item over; SmoothingError "Error in SmoothResultChain::Append."
    // for a null item.
    void Append(std::unique_ptr<QZVCmpLineArcNode> item);

    std::size_t Count() const { return m_items.size(); }
    Items::const_iterator begin() const { return m_items.begin(); }
    Items::const_iterator end() const { return m_items.end(); }
    // Null for a chain without items.
    const QZVCmpLineArcNode* Front() const { return m_items.empty() ? nullptr : m_items.front().get(); }
    const QZVCmpLineArcNode* Back() const { return m_items.empty() ? nullptr : m_items.back().get(); }

private:
    Items m_items;
};

// Releases the chain that *result refers to: every item with its geometry,
// then the list. A null slot or a null chain is left alone; the slot itself
// is not changed, the caller overwrites it.
void FreeSmoothResult(SmoothResultChain** result);
