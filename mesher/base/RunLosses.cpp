#include "base/RunLosses.h"

#include <algorithm>
#include <string>
#include <utility>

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
  lost.push_back({ns, 0, std::string(reason), {}});
}

void SURFACE_FOUND(Mesher& m, int ns) {
  std::erase_if(m.lostSurfaces, [ns](const LostSurface& s) { return s.surface == ns; });
}

void SAY_LOST(Mesher& m, int ns, std::string_view text, int width) {
  std::string line(width > 0 ? text.substr(0, static_cast<std::size_t>(width)) : text);
  if (width > 0) line.resize(static_cast<std::size_t>(width), ' ');
  const bool copy = m.drv.TWINS_OPEN && std::any_of(m.drv.TWINS.begin(), m.drv.TWINS.end(), [ns](const auto& t) {
    return t.first == ns || t.second == ns;
  });
  auto& lost = m.lostSurfaces;
  const auto at = std::find_if(lost.begin(), lost.end(), [ns](const LostSurface& s) { return s.surface == ns; });
  if (copy && at != lost.end())
    at->held.push_back(std::move(line));
  else
    MSGOUT(m, line);
}

void SAY_HELD(Mesher& m) {
  for (LostSurface& s : m.lostSurfaces) {
    for (const std::string& line : s.held) MSGOUT(m, line);
    s.held.clear();
  }
}

void SURF_RECORD_LOST(Mesher& m, int record, std::string_view reason) {
  m.lostSurfaces.push_back({0, record, std::string(reason), {}});
}

void READ_LOST(Mesher& m, std::string_view reason) { m.readLosses.emplace_back(reason); }

void TRANSLATION_LOST(Mesher& m, std::string_view text) { m.translationLosses.emplace_back(text); }

void READ_NOTE(Mesher& m, std::string_view text) {
  MSGOUT(m, "NOTE: " + std::string(text));
  m.readNotes.emplace_back(text);
}

std::string lastSaidAbout(const Mesher& m, int ns, long since) {
  const std::string head = "SURFACE " + kestor::fmtI(ns, 5);
  const long fresh = std::min<long>(m.messagesWritten - since, static_cast<long>(m.recentMessages.size()));
  for (long k = 0; k < fresh; ++k) {
    const std::string& line = m.recentMessages[m.recentMessages.size() - 1 - static_cast<std::size_t>(k)];
    if (line.rfind(head, 0) != 0 || line.size() == head.size()) continue;
    const char next = line[head.size()];
    if (next != ' ' && next != ':') continue;
    std::string text = line.substr(head.size() + (next == ':' ? 1 : 0));
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty() && text.rfind("NOT MESHED", 0) != 0) return text;
  }
  return {};
}

int surfacesLost(const Mesher& m) { return static_cast<int>(m.lostSurfaces.size()); }

bool anythingLost(const Mesher& m) {
  return !m.lostSurfaces.empty() || !m.readLosses.empty() || !m.translationLosses.empty();
}

void REPORT_LOSSES(Mesher& m) {
  // Once to each: the message file echoes its lines to the console while the echo is on.
  SAY_HELD(m);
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
  if (!m.translationLosses.empty()) {
    both(" NOT TRANSLATED FROM THE INPUT:" + ldInt(static_cast<long>(m.translationLosses.size())));
    for (const std::string& r : m.translationLosses) both(" " + r);
  }
  if (!m.readNotes.empty()) {
    both(" NOTES ON THE LIN FILE:" + ldInt(static_cast<long>(m.readNotes.size())));
    for (const std::string& r : m.readNotes) both(" NOTE: " + r);
  }
}

}  // namespace pellum
