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

// An active welded blank the deck cannot carry as drawn, in the list's order:
// a region without a material (the part's would be solved in its place), or a
// line of a region's vertices (three or more) that encloses no element of the
// part (picked off it, on the binder: the solve would leave the blank out).
// Numbered among the welded blanks (1 for the first, as its tab says "#1").
struct WeldedBlankLeftOut {
    enum class Why { NoMaterial, NoElement };
    int number = 0;
    Why why = Why::NoMaterial;
};
std::vector<WeldedBlankLeftOut> WeldedBlanksLeftOut(const QZVProcessEntityList* entities);

// The step the message is for: the solve refused, the save refused or done
// without the blanks, the question before a save.
enum class WeldedStep { Solve, Saved, ToSave };

// The message for the welded blanks left out: for each reason its heading,
// one line for each welded blank and what the user can do; empty for none.
std::string WeldedBlanksLeftOutMessage(const std::vector<WeldedBlankLeftOut>& left, WeldedStep step);

// The check before the decks are written: 0 when the step goes on, else 1
// with the message shown. The solve is refused for every welded blank left
// out; the save only for a region without material (its points on no element,
// a welded blank holds nothing the deck could keep: the rest is saved).
int CheckWeldedBlanks(CDrevantoDoc& doc, bool solving);

// The welded blanks whose points enclose no element, which a save leaves out:
// the lines for the save question (empty for none), and the note after the
// save (nothing shown for none).
std::string WeldedBlanksNotSavedText(const CDrevantoDoc& doc);
void ShowWeldedBlanksNotSaved(CDrevantoDoc& doc);
