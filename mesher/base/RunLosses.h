// What a run leaves out of its mesh, each item with its reason: the surfaces that are
// not meshed (given up by a meshing step, taken out by the mesh check, or dropped by
// the LIN reader) and the records of the LIN file the reader could not use. Each step
// that gives something up notes it here; the run's summary names every item, so the
// count of surfaces not meshed always equals the surfaces named.
#pragma once

#include <string>
#include <string_view>

namespace pellum {

struct Mesher;

// A surface of the run (its number ns) left out of the mesh. A surface is named once:
// a later reason (the mesh check taking out a surface whose mesh came out short)
// replaces the earlier one.
void SURFACE_LOST(Mesher& m, int ns, std::string_view reason);
// A surface given up before whose reason changes (a surface lying on another, left out
// for that alone): no longer counted as not meshed, and what was held about it dropped.
void SURFACE_FOUND(Mesher& m, int ns);
// A line of the message file naming why surface ns, counted not meshed, is given up
// ("SURFACE n: ...", "SKIP SURFACE n NOT MESHED"). Written at once; held with the loss
// while ns is a copy of a face given twice whose copies are still open: a copy left out
// in favour of the other is named once, as left out, not also as not meshed.
// A width pads the line with blanks to it (or cuts it there), as MSGOUT with a length.
void SAY_LOST(Mesher& m, int ns, std::string_view line, int width = 0);
// Writes the lines held with the surfaces that are still not meshed.
void SAY_HELD(Mesher& m);
// A surface the LIN reader dropped, by the count of its SURF record in the file.
void SURF_RECORD_LOST(Mesher& m, int record, std::string_view reason);
// Geometry of the LIN file left out other than a whole surface: records passed over,
// a line cut short, reading stopped by a full table.
void READ_LOST(Mesher& m, std::string_view reason);

// What the translation of the run's IGES or VDA-FS input left out, in the translator's
// words: a loss of the run as a record not used is.
void TRANSLATION_LOST(Mesher& m, std::string_view text);

// What the run reads otherwise than the LIN file says, where nothing is lost by it: a
// record with no geometry in it passed over, a surface number given to two surfaces.
// Written at once as "NOTE: <text>", listed at the end under " NOTES ON THE LIN FILE:<n>";
// the run's status stays as it is.
void READ_NOTE(Mesher& m, std::string_view text);

// The last message line about surface ns among the lines written after the first
// `since` messages of the run (a "SKIP SURFACE" line aside): its text after the surface's
// number, trailing blanks cut; empty when there is none.
std::string lastSaidAbout(const Mesher& m, int ns, long since);

// The surfaces counted as not meshed, and whether the run lost anything at all.
int surfacesLost(const Mesher& m);
bool anythingLost(const Mesher& m);

// The summary at the end of a run, to the message file and the console:
// the lines still held (SAY_LOST), " SURFACES NOT MESHED:<n>" and a line for each
// surface, then
// " LIN RECORDS NOT USED:<n>" and a line for each of those, " NOT TRANSLATED FROM THE
// INPUT:<n>" and a line for each of those, then the notes.
void REPORT_LOSSES(Mesher& m);

}  // namespace pellum
