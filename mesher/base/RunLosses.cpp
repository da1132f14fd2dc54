#include "base/RunLosses.h"

#include <algorithm>

#include "EditFormat.h"
#include "base/Messages.h"
#include "base/MesherState.h"

namespace pellum {

void SURFACE_LOST(Mesher& m, int ns, std::string_view reason) {
  auto& lost = m.lostSurfaces;
  const auto at = std::find_if(lost.begin(), lost.end(), [ns](const LostSurface& s) { return s.surface == ns; });
  if (at != lost.end()) {
    at->reason = reason;
    return;
  }
  lost.push_back({ns, 0, std::string(reason)});
}

void SURF_RECORD_LOST(Mesher& m, int record, std::string_view reason) {
  m.lostSurfaces.push_back({0, record, std::string(reason)});
}

void READ_LOST(Mesher& m, std::string_view reason) { m.readLosses.emplace_back(reason); }

int surfacesLost(const Mesher& m) { return static_cast<int>(m.lostSurfaces.size()); }

bool anythingLost(const Mesher& m) { return !m.lostSurfaces.empty() || !m.readLosses.empty(); }

void REPORT_LOSSES(Mesher& m) {
  // Once to each: the message file echoes its lines to the console while the echo is on.
  auto both = [&m](const std::string& line) {
    MSGOUT(m, line);
    if (m.nod.ECHO != 1) conLine(m, line);
  };
  if (!m.lostSurfaces.empty()) {
    both(" SURFACES NOT MESHED:" + ldInt(surfacesLost(m)));
    for (const LostSurface& s : m.lostSurfaces)
      both(s.surface > 0 ? " SURFACE " + kestor::fmtI(s.surface, 5) + " NOT MESHED: " + s.reason
                         : " SURF RECORD " + kestor::fmtI(s.record, 5) + " NOT READ: " + s.reason);
  }
  if (!m.readLosses.empty()) {
    both(" LIN RECORDS NOT USED:" + ldInt(static_cast<long>(m.readLosses.size())));
    for (const std::string& r : m.readLosses) both(" " + r);
  }
}

}  // namespace pellum
