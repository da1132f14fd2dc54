/*
 * Sets up, resets and closes the shared state of one mesher run. resetCounts clears the file
 * channels and the MAX... capacities along with the counters, so INIT_MESHER has to run after it,
 * not before. Neither touches the message file, which the destructor closes.
 */
#include "base/MesherState.h"

namespace pellum {

Mesher::~Mesher() {
  if (msgFile) std::fclose(msgFile);
}

void INIT_MESHER(Mesher& m) {
  m.ctl.JNODUNIT = 12;
  m.ctl.LINUNIT = 13;
  m.ctl.PTLUNIT = 16;
  m.ctl.MSGUNIT = 19;
  for (int i = 0; i < 10; ++i) m.ctl.TRUNIT[i] = 41 + i;
  m.lin.MAXLINE = 150000;
  m.lin.MAXPT = 6000000;
  m.lin.MAXPART = 1000;
  m.srf.MAXSURF = 10000;
  m.srf.MAXSPARI = 50000;
  m.srf.MAXSPARR = 800000;
  m.srf.MAXCPT = 1000000;
  m.lin.MAXBLINE = 20000;
  m.lin.MAXBPT = 6000000;
}

void resetCounts(Mesher& m) {
  // Also puts maxNode and maxElem back to their full constants, undoing a limit a test had
  // lowered.
  m.ctl = MeshCtl{};
  m.nod.ECHO = 0;
  m.nod.UNITF = 1.0f;
  for (float& q : m.nod.QCRIT) q = 0;
  for (int& q : m.nod.QCHECK) q = 0;
  m.srf.NSURF = m.srf.MAXSURF = m.srf.NSEQ = 0;
  m.srf.NSPARI = m.srf.MAXSPARI = m.srf.NSPARR = m.srf.MAXSPARR = 0;
  m.srf.NCPT = m.srf.MAXCPT = 0;
  m.lin.NPART = m.lin.MAXPART = m.lin.NPARTSEQ = m.lin.CURPART = 0;
  m.lin.NLINE = m.lin.MAXLINE = m.lin.NPT = m.lin.MAXPT = 0;
  m.lin.NBLINE = m.lin.MAXBLINE = m.lin.NBPT = m.lin.MAXBPT = 0;
  m.cur = CurSurf{};
  m.uv.NODOFF = 0;
  m.uv.NBNODE = 0;
  m.drv.CURNS = 0;
  m.drv.NBDYL = 0;
  m.drv.BDYPC = 0;
  for (int& q : m.drv.QSTATS) q = 0;
  m.drv.SEGREF = 0;
  m.drv.CDEBUG = 0;
  m.drv.TWINS.clear();
  m.drv.TWINS_OPEN = false;
  m.meshWritten = false;
  m.lostSurfaces.clear();
  m.readLosses.clear();
  m.translationLosses.clear();
  m.readNotes.clear();
  m.recentMessages.clear();
  m.messagesWritten = 0;
}

std::string partName(const Mesher& m, int part) {
  if (part < 1 || part > m.lin.NPART) return {};
  const auto& nm = m.lin.PARTNM[part];
  // The eight characters need no terminator, hence the explicit length. AB padded with six blanks
  // gives AB; all blanks give an empty string.
  std::string s(nm.data(), nm.size());
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

}  // namespace pellum
