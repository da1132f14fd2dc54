// Composite curves (102) of the IGES translator: the member list and the
// chain of the members' points in PTBUF.
#pragma once

#include "IgesState.h"

#include <vector>

namespace translators {

struct Found;

constexpr int MAXCOMPOSITEMEMBERS = 1000;  // members of one composite curve
constexpr int MAXCOMPOSITEDEPTH = 8;       // composite curves inside composite curves

// The member pointers of composite curve de (found as f). False after the
// reading-error lines in "trans.msg": no members, more than 1000, a pointer
// below 1, or parameter data that cannot be read.
bool READT102(IgesState& s, const Found& f, int de, std::vector<int>& members);

// Samples the members into PTBUF from slot IS on (count points, numbered 0,
// 1, 2, ... in PPAR), nothing written: a 126 at 50 points, a 112 at 300, a
// line as its start, midpoint and end, copious data, circular and conic arcs
// and composite curves as their own chains. Each member after the first joins
// the chain: its first point is dropped when it repeats the chain's end; else
// the member, the chain or both are turned when another pairing of their ends
// is closer by more than 0.001, both touching points staying. A member of a
// type that is not read gives count 0 and status 0 after its lines in
// "trans.msg" (and unread true); so does an unreadable member record (" READING
// ERROR ON P RECORD "). Status 2 when PTBUF is full, else a failing member's
// status. A composite whose members and their members call for more curve
// reads than the file has entities plus MAXCOMPOSITEMEMBERS is given up (count
// 0, status 2, one line in "trans.msg") and not read again in the translation.
// density is handed to the 126 sampling (values other than 2 and 3 become 1);
// prec is the composite curve's P pointer (for messages), de its DE number.
int PROC102(IgesState& s, int prec, int de, const std::vector<int>& members, int IS, int& count, int& density,
            int pass, int depth = 0, bool* unread = nullptr);

}  // namespace translators
