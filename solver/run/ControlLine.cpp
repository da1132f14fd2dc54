/*
 * Reads the deck's control line into s.ctl and turns its slots into the model counts and mode
 * switches that the driver works from. Continuation lines, when slot 30 asks for them, add the
 * format version and further switches. The modes are settled first; then the deck is moved past
 * the block and the counts are weighed against the records left, before the driver sizes the model
 * arrays by them. A failure comes back as a code in merror.
 */
#include "run/ControlLine.h"

#include <algorithm>
#include <string>

#include "base/DeckRecords.h"
#include "base/RunFiles.h"

namespace kolvex {

namespace {

void summaryNote(Solver& s, const char* text) {
  s.sum.empty();
  s.sum.free(text);
}

// Several lines print ctl[27] or a constant instead of a model count. slot4 is ctl[4] as the deck
// gives it.
void debugCounts(Solver& s, int slot4) {
  RunFile& d = s.dbg;
  const int unused = s.ctl[27];
  d.empty();
  d.line("no. of nodes in the problem        (npoin)  =" + fmtI(s.npoin, 6));
  d.line("no. of effective elements          (nelem)  =" + fmtI(s.nelem, 6));
  d.line("no. of non-effective elements      (iterm27) =" + fmtI(0, 5));
  d.line("no. of materials in the problem    (nmats)  =" + fmtI(s.nmats, 4));
  d.line("no. of geometry tabels for shells  (ngeos)  =" + fmtI(slot4, 4));
  d.line("no. of geometry tabels for beams   (ngeob)  =" + fmtI(unused, 4));
  d.line("no. of fixed nodes                 (nvfix)  =" + fmtI(s.nvfix, 4));
  d.line("no. of group  constraint equations (iunused)  =" + fmtI(unused, 4));
  d.line("no. of group  constraint variables (iunused)  =" + fmtI(unused, 4));
  d.line("no. of rigid  systems              (iunused)  =" + fmtI(unused, 4));
  d.line("total number of rigid nodes        (iunused)  =" + fmtI(unused, 4));
  d.line("no. of nodes with point loads      (nplod)  =" + fmtI(unused, 4));
  d.line("no. of elements with surface loads (nedge)  =" + fmtI(unused, 4));
  d.line("no. of geometry table for friction (nfric)  =" + fmtI(0, 4));
  d.line("no. of friction boundary points    (nfrip)  =" + fmtI(0, 4));
  d.line("no. of integration points 2 or 3   (ngaus)  =" + fmtI(3, 4));
  d.line("output option for element no. 4    (nstrs)  =" + fmtI(1, 4));
  d.line("nstrs = 1 for global stresses at gauss nodes ");
  d.line("nstrs = 2 for global stresses at gauss nodes ");
  d.empty();
  d.empty();
  d.line("no. of bending lines               (nbendl)  =" + fmtI(unused, 4));
  d.line("no. of points forming bending lines(nbendp)  =" + fmtI(unused, 4));
  d.line("no. of drawbeads                   (nbeadl)  =" + fmtI(s.ctl[28], 4));
  d.line("no. of points forming drawbeads    (nbeadp)  =");
}

// The counts that size the model arrays against the records left in the deck
// (a node or an element takes a record at least, a material three), and the
// step count against kMaxSteps; false after the message.
bool countsFitDeck(Solver& s) {
  const long left = s.deck.remaining();
  // A negative count is taken as 0, so that it cannot offset the other in the sum. With 200
  // records left, 120 nodes and 80 elements just fit, while 67 materials need 201 and do not.
  const long nodes = std::max(s.npoin, 0), elements = std::max(s.nelem, 0);
  std::string text;
  if (nodes + elements > left || 3L * std::max(s.nmats, 0) > left || s.nvfix > left || s.ntabd > left ||
      s.ntrzon > left) {
    text = "The control line counts " + std::to_string(s.npoin) + " nodes, " + std::to_string(s.nelem) +
           " elements, " + std::to_string(s.nmats) + " materials, " + std::to_string(s.nvfix) +
           " prescribed entries, " + std::to_string(s.ntabd) + " displacement tables and " +
           std::to_string(s.ntrzon) + " blank holder zones,";
    report_failure(s, {text, "but the deck holds only " + std::to_string(left) + " more records"}, " merror =",
                   kErrModelCounts);
    return false;
  }
  // 997 in the slot gives 1000 steps and passes; 998 gives 1001 and is refused. A negative total
  // passes here, and the driver clamps it to 0.
  const long steps = static_cast<long>(s.ctl[26]) + 3;
  if (steps > kMaxSteps) {
    text = "The number of steps " + std::to_string(steps) + " is above the largest number of steps, " +
           std::to_string(kMaxSteps);
    report_failure(s, {text}, " merror =", kErrModelCounts);
    return false;
  }
  return true;
}

}  // namespace

void read_control_line(Solver& s, int& merror) {
  // The driver passes s.merror itself as merror, so this clears both.
  merror = 0;
  s.deck.rewind();
  if (!next_block(s, "the control line (block II)")) {
    merror = s.merror;
    return;
  }

  FreeRead r(s, s.deck, "the control line");
  for (int slot = 1; slot <= 30; ++slot) r >> s.ctl[slot];
  if (!r) {
    merror = s.merror;
    return;
  }
  s.npoin = s.ctl[1];
  s.nelem = s.ctl[2];
  s.nmats = s.ctl[3];
  s.ngeos = s.ctl[4];
  s.nvfix = s.ctl[6];
  s.ntrzon = s.ctl[28];
  const int slot4 = s.ctl[4];

  s.iterm27 = 0;
  // Auto-boundary conditions switch off slot 7, which would have the driver call outfrm before the
  // first step.
  if (s.ctl[23] == 1) s.ctl[7] = 0;
  // The slot is reduced to a mode of 0, 1 or 2, which later tests rely on, so its raw value is
  // kept here first: 50 gives mode 1, while 2500 gives mode 2 with a tubeParam of 2.5.
  const int hydro = s.ctl[10];
  if (hydro <= 0) {
    s.ctl[10] = 0;
  } else if (hydro <= 100) {
    s.ctl[10] = 1;
  } else {
    s.ctl[10] = 2;
    s.tubeParam = hydro / 1000.0;
  }

  if (s.ctl[9] != 0) summaryNote(s, ">>>Part Pojection on Binder is OFF");
  if (s.ctl[10] == 1) summaryNote(s, ">>>Special Unfolding for Hydroforming is ON");
  if (s.ctl[10] == 2) summaryNote(s, ">>> Unfolding on Tube for Hydroforming is ON");
  if (s.ctl[24] != 0) summaryNote(s, ">>>One Integration Point Output is ON");
  if (s.ctl[22] != 0) summaryNote(s, ">>>Limiting Condition on Thining is OFF");

  debugCounts(s, slot4);

  s.ncont = 0;
  s.formatVersion = 0;
  if (s.ctl[30] == 1) {
    s.dbg.free("other control numbers");
    // A sixth value other than 0 announces another line; 0 ends the block, as does reaching
    // kMaxContinuationLines. ncont counts the lines read, and the fields below are taken only from
    // lines that were.
    for (int k = 1; k <= kMaxContinuationLines; ++k) {
      FreeRead c(s, s.deck, "a continuation line of the control line");
      for (int v = 1; v <= 6; ++v) c >> s.cont[k][v];
      if (!c) {
        merror = s.merror;
        return;
      }
      for (int v = 1; v <= 6; ++v) s.dbg.line(fmtI(s.cont[k][v], 10));
      s.ncont = k;
      if (s.cont[k][6] == 0) break;
    }
    s.formatVersion = s.cont[1][1];
    if (s.ncont >= 2) s.ntabd = s.cont[2][4];
    if (s.ncont >= 3) {
      s.blockCount = s.cont[3][1];
      s.advUndercut = s.cont[3][3];
    }
    if (s.ncont >= 5) s.autoBend = s.cont[5][5];
  }

  if (s.advUndercut != 0) summaryNote(s, ">>>Advanced Undercut Analysis");
  if (s.ctl[10] != 0) {
    if (s.autoBend != 0) {
      summaryNote(s, ">>>Auto Bending has been turned OFF");
      s.sum.free("due to other forming conditions");
    }
    s.autoBend = 0;
  }
  // Without continuation lines formatVersion is still 0, so such a deck is refused here too.
  if (s.formatVersion < 4) {
    s.sum.free("Please update input file with Vistane, version 5.1.1");
    merror = kErrOldDeck;
    return;
  }

  // The deck has to stand past this block before countsFitDeck asks how many records remain.
  if (!skip_to_separator(s, "the control line (block II)")) {
    merror = s.merror;
    return;
  }

  if (!countsFitDeck(s)) {
    merror = kErrModelCounts;
    return;
  }

  // Prescribed entries need at least one displacement table; the driver allocates ltabd only when
  // ntabd is above 0.
  if (s.nvfix > 0 && s.ntabd == 0) s.ntabd = 1;
  // This replaces the deck's own slot 4 value: 3 materials give 2.
  s.ngeos = s.nmats - 1;

  if (s.ctl[29] == 1) {
    const std::string stem = deck_stem(s.deckPath);
    // A user-defined blank run gets four step files, Step1 to Step4, others two.
    const int last = s.ctl[8] == 1 ? 4 : 2;
    for (int k = 1; k <= last; ++k) {
      int status = s.step[k].create(stem + "Step" + std::to_string(k) + ".zvo");
      if (status != 0) {
        merror = status;
        return;
      }
    }
  }
}

}  // namespace kolvex
