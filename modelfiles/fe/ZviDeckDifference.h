// Where two solver decks differ, as the solver reads them: nowhere, only in
// their free lines (the section lines: lines of no entity, which the solver
// passes over unless they are the user's blank outline), or in what the
// solver reads. Both decks are compared as this program writes them, so a
// deck written by an earlier version with more digits is the same deck where
// its values are.
#pragma once

#include "QZVZviData.h"

#include <string>

enum class DeckDifference { None, FreeLinesOnly, Solved };

DeckDifference CompareDecks(const QZVZviData& a, const QZVZviData& b);

// The deck as this program writes it (its text), for comparing.
std::string NormalDeckText(const QZVZviData& deck);
