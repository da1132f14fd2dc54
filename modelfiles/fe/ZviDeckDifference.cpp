/*
 * Classifies how two decks differ by writing each as text and comparing the strings, first whole
 * and then with the free lines taken out.
 */
#include "ZviDeckDifference.h"

#include "QZVZviWriter.h"

#include <algorithm>

namespace {

// Kind of the user's blank outline, the one line of no entity the solver reads.
constexpr int kBlankOutlineKind = 10;

bool IsFreeLine(const ZviLine& line) { return line.entity == 0 && line.kind != kBlankOutlineKind; }

// Takes the deck by value, so the caller's deck keeps its lines.
QZVZviData WithoutFreeLines(QZVZviData deck)
{
    deck.lines.erase(std::remove_if(deck.lines.begin(), deck.lines.end(), IsFreeLine), deck.lines.end());
    return deck;
}

}  // namespace

int FreeLineCount(const QZVZviData& deck)
{
    return static_cast<int>(std::count_if(deck.lines.begin(), deck.lines.end(), IsFreeLine));
}

std::string NormalDeckText(const QZVZviData& deck) { return QZVZviWriter(deck).WriteToText(); }

DeckDifference CompareDecks(const QZVZviData& a, const QZVZviData& b)
{
    if (NormalDeckText(a) == NormalDeckText(b)) return DeckDifference::None;
    // Reached only when the full texts differ, so a match here puts the difference in the free
    // lines.
    if (NormalDeckText(WithoutFreeLines(a)) == NormalDeckText(WithoutFreeLines(b))) return DeckDifference::FreeLinesOnly;
    return DeckDifference::Solved;
}
