#pragma once

// The process conditions the user switched on are the ones solved. The deck
// carries an entity only once it has what it acts on: a blank holder its line
// along the part's boundary, a draw bead its line across the part, a pressure
// pad the elements its pick found. An active one without them would be left
// out of the deck without a word (a holder that never got its line solves as
// no holder at all), so the solve is refused and each one named.

#include <string>
#include <vector>

class CDrevantoDoc;
class QZVProcessEntityList;

// An active entity that the deck would leave out: its type and its number
// among the entities of its type (1 for the first, as its tab says "#1").
struct ConditionLeftOut {
    int type = 0;
    int number = 0;
};

// The active blank holders, draw beads and pressure pads without what they act
// on, in the list's order; none for a null list.
std::vector<ConditionLeftOut> ConditionsLeftOut(const QZVProcessEntityList* entities);

// The message that refuses the solve: the heading, one line for each entity
// and what the user can do.
std::string ConditionsLeftOutMessage(const std::vector<ConditionLeftOut>& left);

// The solve's check before the decks are written: 0 when every active
// condition will be solved, else 1 with the message shown.
int CheckConditionsAsChosen(CDrevantoDoc& doc);

// An active welded blank with a region but no material: the deck cannot give
// its region a material of its own, and the part's would be solved in its
// place. Their numbers among the welded blanks (1 for the first, as its tab
// says "#1"), in the list's order; none for a null list.
std::vector<int> WeldedBlanksWithoutMaterial(const QZVProcessEntityList* entities);

// The message that refuses the solve (solving true) or the saving of the
// decks: the heading, one line for each welded blank and what the user can do.
std::string WeldedBlanksWithoutMaterialMessage(const std::vector<int>& numbers, bool solving);

// The check before the decks are written: 0 when every welded blank's region
// has its material, else 1 with the message shown.
int CheckWeldedBlankMaterials(CDrevantoDoc& doc, bool solving);
