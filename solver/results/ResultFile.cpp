// The head of the result file: run stamp, status, counts, the copied control
// records of the deck and the node section.
#include "results/Results.h"

#include "base/DeckRecords.h"
#include "base/RunFiles.h"
#include "element/Shape.h"

namespace kolvex {

namespace {

// Integration points per element type, which is also the number of element lines it contributes.
// An unknown type counts as none.
int pointsOfType(int type) {
  switch (type) {
    case 1: return 4;
    case 2: return 1;
    case 4: return 9;
    case 5: return 7;
    default: return 0;
  }
}

}  // namespace

void write_result_sections(Solver& s, RunFile& out, int status, ResultFields& fields) {
  out.free("comment lines");
  out.empty();
  out.free("Kolv_3D version number:  " + trimRight(s.versionField));
  out.empty();
  out.line(date_line(s.start));
  out.line(clock_line("starting at: ......... ", s.start));
  out.empty();
  out.line(freeI(status));
  out.line("************* zvo control lines");
  out.free("input");
  long lines = 0;
  // The total stands in the head, ahead of the element lines, so it is computed from the types:
  // ten elements of type 1 and five of type 2 give 45.
  for (int e = 1; e <= s.nelem; ++e) lines += pointsOfType(s.ltype(e));
  fields.item(nullptr, 0);
  out.line(fields.I(s.npoin, 8, "node count") + fields.I(lines, 8, "element line count") + fmtI(1, 8) +
           fields.I(static_cast<long>(s.istep) + s.istep0, 8, "step number") + fmtI(8, 8) + fmtI(0, 8));

  // The deck's control records: behind its second separator up to the next one.
  out.line("*************** zvi control lines");
  // The deck may have been read before, so the search for the separators starts again from its
  // beginning.
  s.deck.rewind();
  std::string record;
  int separators = 0;
  // The loop stops just behind the second separator, or at the end of a deck that has fewer.
  while (separators < 2 && s.deck.next(record)) {
    if (isSeparator(record)) ++separators;
  }
  while (s.deck.next(record) && !isSeparator(record)) out.line(record80(record));

  // The same flag decides the extra headings and the extra values of each row, so the columns stay
  // in step.
  const bool udb = s.ctl[8] == 1;
  std::string head = std::string("**********node") + " x-on binder" + "   y-on binder" + "    z-on binder" +
                     "     x-on flat" + "      y-on flat" + "      z-on flat";
  if (udb) head += std::string("      x-new    ") + "        y-new   " + "       z-new    ";
  out.line(head);
  static const char* const kBinder[3] = {"x on binder", "y on binder", "z on binder"};
  static const char* const kNew[3] = {"x new", "y new", "z new"};
  for (int i = 1; i <= s.npoin; ++i) {
    // Names the node before its fields are formed, so a failed coordinate is reported with this
    // label.
    fields.item("node", s.nodlab(i));
    std::string l = fields.I(s.nodlab(i), 8, "label");
    for (int k = 1; k <= 3; ++k) l += fields.F(s.cbind(k, i), 15, 6, kBinder[k - 1]);
    // The flat has no z of its own, so its third column is a constant zero.
    l += fields.F(s.cflat(1, i), 15, 6, "x on flat") + fields.F(s.cflat(2, i), 15, 6, "y on flat") + fmtF(0.0, 15, 6);
    if (udb) {
      for (int k = 1; k <= 3; ++k) l += fields.F(s.coord(k, i), 15, 6, kNew[k - 1]);
    }
    out.line(l);
  }
  // Only the heading is written here; the element lines must follow it directly on the same unit.
  out.line(std::string("**********elem") + " thickness" + "   minor strain" + "   major strain" + " equ-stress" +
           "      equ-strain " + "      theta" + "    eps-x" + "     eps-y" + "   gamma ");
}

}  // namespace kolvex
