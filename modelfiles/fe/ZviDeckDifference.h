// Where two solver decks differ, as the solver reads them: nowhere, only in
// their free lines (the section lines: lines of no entity, which the solver
// passes over unless they are the user's blank outline), or in what the
// solver reads. Both decks are compared as this program writes them, so a
// deck laid out otherwise (another version's spacing or number forms) is the
// same deck where its values are.
#pragma once

#include "QZVZviData.h"

#include <string>

enum class DeckDifference { None, FreeLinesOnly, Solved };

DeckDifference CompareDecks(const QZVZviData& a, const QZVZviData& b);

// The deck's free lines: its lines of no entity that are not the user's blank outline.
int FreeLineCount(const QZVZviData& deck);

// The deck as this program writes it (its text), for comparing.
std::string NormalDeckText(const QZVZviData& deck);
