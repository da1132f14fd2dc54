// libFuzzer target: the mesher's LIN reader, and the loading and evaluation of every
// surface it accepts.  Built with FUZZ_MESH_ALT, small models are meshed through the
// alternative driver MESH_ALT instead of the mesh driver's common edge nodes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "geom/BSpline.h"
#include "run/MeshDriverSteps.h"
#include "run/MeshDriver.h"
#include "base/MesherState.h"
#include "base/ReadLin.h"

using namespace pellum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Mesher* m = new Mesher();
  resetCounts(*m);
  INIT_MESHER(*m);
  m->con = nullptr;
  m->msgFile = nullptr;
  // Small limits so that the limit paths are reached with small inputs.
  m->srf.MAXSURF = 20;
  m->lin.MAXLINE = 50;
  m->lin.MAXPT = 400;
  m->lin.MAXBPT = 400;
  m->lin.MAXBLINE = 40;
  m->srf.MAXCPT = 2000;
  m->srf.MAXSPARR = 4000;
  m->ctl.maxNode = 20000;
  m->ctl.maxElem = 20000;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::FILE* f = text.empty() ? std::tmpfile() : fmemopen(text.data(), text.size(), "r");
  if (!f) return 0;
  int st = 0;
  READ_LIN_STREAM(*m, f, st, 0);
  std::fclose(f);
  for (int ns = 1; ns <= m->srf.NSURF; ++ns) {
    if (m->srf.SURF[ns][3] != 1) continue;
    LOAD_SURF(*m, ns);
    float p[3 * 5];
    EVAL_SURF(*m, ns, 1, m->cur.UMIN, m->cur.VMIN, p);
    EVAL_SURF(*m, ns, 5, 0, m->cur.VMAX, p);
    EVAL_SURF(*m, ns, -5, m->cur.UMAX, 0, p);
    GET_BDYUV(*m, ns);
  }
  // The driver up to the common edge nodes on small models, in both size modes.
  if (m->srf.NSURF >= 1 && m->srf.NSURF <= 4 && m->srf.NCPT <= 200 && m->srf.NSPARR <= 300) {
    static const std::string dir = [] {
      char tmpl[] = "/tmp/pellum-fuzz-XXXXXX";
      const char* d = mkdtemp(tmpl);
      return std::string(d ? d : "/tmp");
    }();
    m->scratchDir = dir;
    m->ctl.MODE = (size % 2 == 0) ? 0 : 1;
    m->ctl.ESIZE = 10;
    m->ctl.ESIZEMAX = 20;
    m->ctl.SIZEMIN = 2;
    m->ctl.CHORD = 0.05f;
    int status = 0;
#ifdef FUZZ_MESH_ALT
    m->ctl.MODE = 0;
    m->ctl.ESIZE = (size % 2 == 0) ? 10 : 4;
    MeshDriverSteps driver;
    MESH_ALT(*m, status, driver);
#else
    bool stopped = false;
    MESH_DRIVER_EDGES(*m, status, stopped);
#endif
  }
  return 0;
}
