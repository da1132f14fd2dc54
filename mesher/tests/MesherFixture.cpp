/*
 * Builds mesher input as LIN text, feeds it to a mesher whose output streams write to memory, and
 * checks the resulting summary. The surface builders fill a LinSurface, linSurface turns it into
 * fixed-width records, and withSurfaces joins those under one part header and reads them into a
 * new CapturedMesher. runPellum instead goes through the program's entry point with its own
 * console buffer. Buffers from open_memstream are current only after a flush or close, so each
 * reader does one of these first.
 */
#include "MesherFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "base/ReadLin.h"
#include "run/RunMesher.h"

namespace pellum::test {

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

CapturedMesher::CapturedMesher() : m(std::make_unique<Mesher>()) {
  m->con = open_memstream(&buf, &size);
  m->msgFile = open_memstream(&mbuf, &msize);
  m->nod.ECHO = 0;
  INIT_MESHER(*m);
}

// Closing a memory stream still updates its buffer, so both streams must be closed before the
// buffers are freed. The buffers belong to the caller of open_memstream, not to the stream.
CapturedMesher::~CapturedMesher() {
  std::fclose(m->con);
  m.reset();  // closes the message file
  std::free(buf);
  std::free(mbuf);
}

std::string CapturedMesher::messages() {
  std::fflush(m->msgFile);
  return std::string(mbuf, msize);
}

void readLinText(Mesher& m, const std::string& text) {
  // fmemopen takes a non-const buffer, and this copy must outlive the stream.
  std::string copy = text;
  std::FILE* f = fmemopen(copy.data(), copy.size(), "r");
  int st = 0;
  // Opening a zero-length buffer can fail, depending on the C library, so empty text is read from
  // an empty temporary file.
  if (copy.empty()) {
    f = std::tmpfile();
  }
  READ_LIN_STREAM(m, f, st, 0);
  std::fclose(f);
}

std::string CapturedMesher::console() {
  std::fflush(m->con);
  return std::string(buf, size);
}

std::string linPoint(double x, double y, double z) {
  char b[64];
  // Ten columns hold -999.99999 to 9999.99999; a larger value widens its field and shifts the ones
  // after it.
  std::snprintf(b, sizeof b, "%10.5f%10.5f%10.5f\n", x, y, z);
  return b;
}

std::string linValues(const std::vector<double>& v) {
  std::string s;
  // Four knots give a record of three and a record of one; an empty list gives no record.
  for (std::size_t i = 0; i < v.size(); i += 3) {
    char b[16];
    for (std::size_t k = i; k < v.size() && k < i + 3; ++k) {
      std::snprintf(b, sizeof b, "%10.6f", v[k]);
      s += b;
    }
    s += '\n';
  }
  return s;
}

std::string linSurface(const LinSurface& s) {
  char b[96];
  std::string t;
  std::snprintf(b, sizeof b, "SURF%7d\n", s.id);
  t += b;
  // The third field counts all boundary lines, so a plate with a (u,v) curve writes 2 here.
  std::snprintf(b, sizeof b, "%5d%5d%5d%6d\n", 1, s.pcf, static_cast<int>(s.lines.size()), 0);
  t += b;
  std::snprintf(b, sizeof b, "%5d%5d%5d%5d%5d\n", s.k1, s.k2, s.m1, s.m2, s.kind);
  t += b;
  t += linValues(s.uknots);
  t += linValues(s.vknots);
  // Weights set on a surface of kind 10 or less are left out of the text.
  if (s.kind > 10) t += linValues(s.weights);
  for (const auto& c : s.cps) t += linPoint(c[0], c[1], c[2]);
  std::snprintf(b, sizeof b, "%10.6f%10.6f\n", s.u0, s.u1);
  t += b;
  std::snprintf(b, sizeof b, "%10.6f%10.6f\n", s.v0, s.v1);
  t += b;
  for (const auto& l : s.lines) {
    t += "LINE\n";
    for (const auto& p : l) t += linPoint(p[0], p[1], p[2]);
  }
  return t;
}

LinSurface plate(int id, double x0, double x1, double y0, double y1, double z, bool uvCurves) {
  LinSurface s;
  s.id = id;
  // Each knot vector has degree + last point index + 2 entries, here 1 + 1 + 2 = 4.
  s.uknots = {0, 0, 1, 1};
  s.vknots = {0, 0, 1, 1};
  s.cps = {{x0, y0, z}, {x1, y0, z}, {x0, y1, z}, {x1, y1, z}};
  std::vector<std::array<double, 3>> l3 = {
      {x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {x0, y0, z}};
  s.lines.push_back(l3);
  if (uvCurves) {
    s.pcf = 1;
    // Same corner order as the 3-D outline, with the first point repeated to close the loop.
    s.lines.push_back({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  }
  return s;
}

std::unique_ptr<CapturedMesher> withSurfaces(const std::vector<LinSurface>& s) {
  auto cm = std::make_unique<CapturedMesher>();
  std::string t = "VELT DATA\nPART P1\n";
  for (const auto& x : s) t += linSurface(x);
  readLinText(*cm->m, t);
  return cm;
}

LinSurface quarterCylinder(int id, double r, double len, bool uvCurves) {
  LinSurface s;
  s.id = id;
  s.k1 = 2, s.k2 = 1, s.m1 = 2, s.m2 = 1, s.kind = 11;
  s.uknots = {0, 0, 0, 1, 1, 1};
  s.vknots = {0, 0, 1, 1};
  // The middle weight cos 45° makes the quadratic an exact circle: at u = 0.5 both x and y are
  // 0.60355r / 0.85355 = 0.7071r.
  const double w = std::sqrt(0.5);
  s.weights = {1, w, 1, 1, w, 1};
  s.cps = {{r, 0, 0}, {r, r, 0}, {0, r, 0}, {r, 0, len}, {r, r, len}, {0, r, len}};
  const int n = 30;
  std::vector<std::array<double, 3>> l3, luv;
  auto arc = [&](double t) { return std::array<double, 2>{r * std::cos(t * M_PI / 2), r * std::sin(t * M_PI / 2)}; };
  // The parameter of the rational quarter circle at angle a is tan(a/2) / (tan(a/2) + ...);
  // the 3-D boundary only needs points on the arc, the (u,v) curve only its corners.
  for (int i = 0; i <= n; ++i) {
    auto p = arc(static_cast<double>(i) / n);
    l3.push_back({p[0], p[1], 0});
  }
  l3.push_back({0, r, len});
  // Starts at n - 1 because the arc's end at z = len was just added.
  for (int i = n - 1; i >= 0; --i) {
    auto p = arc(static_cast<double>(i) / n);
    l3.push_back({p[0], p[1], len});
  }
  l3.push_back({r, 0, 0});
  s.lines.push_back(l3);
  if (uvCurves) {
    s.pcf = 1;
    s.lines.push_back({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  }
  return s;
}

int runPellum(const std::vector<std::string>& args, std::string& console, MesherParts* parts) {
  char* buf = nullptr;
  std::size_t size = 0;
  std::FILE* f = open_memstream(&buf, &size);
  int rc = pellumMain(args, f, parts);
  std::fclose(f);
  console.assign(buf, size);
  std::free(buf);
  return rc;
}

// The run's summary names every surface it counts as not meshed, and every record of
// the file it counts as not used: the count lines equal the named lines.
void expectEveryLossNamed(const std::string& text) {
  auto count = [&](const std::string& head) {
    const std::size_t at = text.find(head);
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + head.size());
  };
  // Lines of the summary naming a surface: " SURFACE n NOT MESHED: why", " SURF RECORD n NOT READ: why".
  int surfaces = 0;
  // The trailing blank in " SURFACE " keeps the count line " SURFACES NOT MESHED:" from being
  // counted as a named surface.
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if ((line.rfind(" SURFACE ", 0) == 0 && line.find(" NOT MESHED: ") != std::string::npos) ||
        (line.rfind(" SURF RECORD ", 0) == 0 && line.find(" NOT READ: ") != std::string::npos))
      ++surfaces;
  EXPECT_EQ(count(" SURFACES NOT MESHED:"), surfaces) << text;
  int records = count(" LIN RECORDS NOT USED:");
  int named = 0;
  if (records > 0) {
    std::size_t at = text.find(" LIN RECORDS NOT USED:");
    at = text.find('\n', at);
    for (int k = 0; k < records && at != std::string::npos; ++k) {
      const std::size_t end = text.find('\n', at + 1);
      // Both positions are newlines, so a line needs at least two characters to count. With a
      // count of 3, two named lines and a blank one give 2, and the check fails.
      if (end != std::string::npos && end > at + 2) ++named;
      at = end;
    }
  }
  EXPECT_EQ(records, named) << text;
}

LinSurface trimmedPlate(int id, std::vector<std::array<double, 3>> outline) {
  LinSurface s = plate(id, 0, 20, -10, 10, 0, true);
  std::vector<std::array<double, 3>> uv;
  // Maps x 0..20 and y -10..10 onto 0..1, so (5, 0) becomes (0.25, 0.5). The outline must already
  // repeat its first point.
  for (const auto& p : outline) uv.push_back({p[0] / 20, (p[1] + 10) / 20, 0});
  s.lines = {outline, uv};
  return s;
}

}  // namespace pellum::test
