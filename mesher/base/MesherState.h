// The shared data of the mesher pellum: every table that the reading, meshing and
// writing routines share, with its fixed capacity, in one state object.
//
// Conventions kept from the tables' original layout:
// - tables are 1-based; index 0 is never used; a node or element id is its slot index;
// - integers are 32-bit, reals single precision;
// - every table starts zero (storage is zero-filled on first touch);
// - the capacity of each table is fixed; the routine that fills it checks it.
//
// One state object stands for one process run.  Tests may build several of them, or
// lower the capacity fields (the MAX... values) after INIT_MESHER to reach a limit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace pellum {

// Fixed capacities of the data model.
constexpr int kMaxNode = 500000;       // node slots
constexpr int kMaxElem = 500000;       // element records
constexpr int kMaxNewNode = 10000;     // new nodes of the surface being meshed
constexpr int kMaxBndNode = 3000;      // boundary nodes of the surface being meshed
constexpr int kMaxLinePoints = 3000;   // points of one model or boundary line
constexpr int kMaxKnots = 3000;        // knots per direction of the current surface
constexpr int kMaxDegree = 199;        // B-spline degree the basis table holds
constexpr int kMaxCeLines = 7000;      // common-edge lines (chains)
constexpr int kMaxCeNodes = 100000;    // common-edge boundary nodes
constexpr int kMaxBdyUV = 15000;       // (u,v) boundary points of the surface being meshed
constexpr int kMaxBdyLoops = 300;      // (u,v) boundary loops of the surface being meshed
constexpr int kMaxBdyPts = 900000;     // boundary points the common-edge step collects

using P3 = std::array<float, 3>;

// A 1-based table of fixed capacity whose storage is zero on first touch.  The memory
// comes from calloc, so pages that are never written cost nothing.
template <class T>
class Table {
 public:
  explicit Table(std::size_t capacity)
      : cap_(capacity), data_(static_cast<T*>(std::calloc(capacity + 1, sizeof(T)))) {
    if (!data_) throw std::bad_alloc();
  }
  ~Table() { std::free(data_); }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  T& operator[](std::ptrdiff_t i) { return data_[i]; }
  const T& operator[](std::ptrdiff_t i) const { return data_[i]; }
  // Pointer to entry i (entries i, i+1, ... follow contiguously).
  T* at(std::ptrdiff_t i) { return data_ + i; }
  std::size_t capacity() const { return cap_; }

 private:
  std::size_t cap_;
  T* data_;
};

// Element record: word 1 label (0 = deleted), word 2 surface number, words 3-10 node ids.
struct ElmRec {
  int lbl;
  int srf;
  int n[8];
};
using ElmDsc = std::array<unsigned char, 7>;

// MESHCTL: run counters and settings.
struct MeshCtl {
  int NNODE = 0, LASTNODE = 0, NELEM = 0, LASTELEM = 0;
  int JNODUNIT = 0, LINUNIT = 0, PTLUNIT = 0, MSGUNIT = 0;
  int TRUNIT[10] = {};
  int EKIND = 0, ENNOD = 0;
  int ENODES[8] = {};
  int QSPLIT = 0;
  float ESIZE = 0;
  int MODE = 0;
  float ESIZEMAX = 0, SIZEMIN = 0, CHORD = 0, SEGMAX = 0;
  // The largest size as the run was given it, before the driver's margin (size modes above 0).
  float largestGiven = 0;
  int CLNTRACE = 0;
  // Node and element capacities (constants of the store; fields so tests can lower them).
  int maxNode = kMaxNode, maxElem = kMaxElem;
};

// NODTAB: nodes, elements, quality settings.
struct NodTab {
  Table<int> NODLBL{kMaxNode};
  Table<P3> XYZ{kMaxNode};
  Table<float> NODVAL{kMaxNode};
  Table<int> NODATTR{kMaxNode};
  Table<ElmRec> ELM{kMaxElem};
  Table<ElmDsc> ELMDSC{kMaxElem};
  float QCRIT[11] = {};   // 1..10
  int QCHECK[21] = {};    // 1..20
  int ECHO = 0;
  float UNITF = 1.0f;
};

// SURFTAB: surfaces and B-spline parameter stores.
struct SurfTab {
  int NSURF = 0, MAXSURF = 0, NSEQ = 0;
  Table<std::array<int, 12>> SURF{10000};  // SURF[ns][1..11]
  int NSPARI = 0, MAXSPARI = 0;
  Table<int> SPARI{50000};
  int NSPARR = 0, MAXSPARR = 0;
  Table<float> SPARR{800000};
  int NCPT = 0, MAXCPT = 0;
  Table<P3> CPT{1000000};
};

// LINMOD: the LIN geometry store.  The model-line table keeps the last point index and
// the part of each line in two fields (one packed word overflows long before the point
// capacity is reached).
struct LinMod {
  int NPART = 0, MAXPART = 0;
  Table<std::array<char, 8>> PARTNM{1000};
  Table<int> PARTMESH{1000};
  Table<int> PARTSEQ{1000};
  Table<int> PARTX{1000};
  int NPARTSEQ = 0, CURPART = 0;
  int NLINE = 0, MAXLINE = 0;
  Table<int> LPTEND{150000};   // last point index of each model line
  Table<int> LPTPART{150000};  // part number of each model line
  int NPT = 0, MAXPT = 0;
  Table<P3> PTS{6000000};
  int NBLINE = 0, MAXBLINE = 0;
  Table<int> BLPT{20000};
  int NBPT = 0, MAXBPT = 0;
  Table<P3> BPT{6000000};
};

// CURSURF: the current surface.
struct CurSurf {
  int K1 = 0, K2 = 0, M1 = 0, M2 = 0;
  int CLOSEU = 0, CLOSEV = 0, RATNL = 0;
  float U0 = 0, U1 = 0, V0 = 0, V1 = 0;
  float UMIN = 0, UMAX = 0, VMIN = 0, VMAX = 0;
  float UKNOT[kMaxKnots + 1] = {};
  float VKNOT[kMaxKnots + 1] = {};
};

// NODEUV: node tables of the surface being meshed.
struct NodeUV {
  int NODOFF = 0;
  Table<std::array<int, 11>> ELMNEW{kMaxNewNode};  // [k][0] count, [k][1..10] labels
  Table<float> UNEW{kMaxNewNode};
  Table<float> VNEW{kMaxNewNode};
  int NBNODE = 0;
  Table<std::array<int, 11>> ELMBND{kMaxBndNode};
  Table<float> UBND{kMaxBndNode};
  Table<float> VBND{kMaxBndNode};
  Table<int> IDBND{kMaxBndNode};
};

// Work tables of the mesh driver, shared with the routines it calls.
struct DriverWork {
  Table<int> SELSURF{10000};
  Table<std::array<float, 6>> BOXES{10000};
  Table<int> SELNEL{10000};
  Table<int> SLLAST{10000};
  Table<int> CELEND{kMaxCeLines};
  Table<int> CENID{kMaxCeNodes};
  Table<float> CEU{kMaxCeNodes};
  Table<float> CEV{kMaxCeNodes};
  // Per node: how many of the selected surfaces hold it on their boundary loops (up to 2).
  std::vector<unsigned char> CEHELD;
  int CURNS = 0;
  Table<int> SURFORI{10000};
  Table<float> BDYU{kMaxBdyUV};
  Table<float> BDYV{kMaxBdyUV};
  Table<int> BDYLEND{kMaxBdyLoops};
  int NBDYL = 0;
  int BDYPC = 0;
  int QSTATS[25] = {};  // 1..24
  float SEGREF = 0;
  Table<float> BSEGLEN{3000};
  int CDEBUG = 0;
  // Faces given twice: pairs of selected surfaces lying on one place (the later in
  // SELSURF first); the mesh check keeps their edges and leaves one of each pair out.
  std::vector<std::pair<int, int>> TWINS;
  // Until one copy of each is left out (LEAVE_OUT_TWINS), what is said about a copy
  // given up is held with its loss (base/RunLosses.h).
  bool TWINS_OPEN = false;
};

// A surface left out of the mesh: its number in the run, or (number 0) the count of its
// SURF record when the reader dropped it; and why.
struct LostSurface {
  int surface = 0;
  int record = 0;
  std::string reason;
  // Message lines about it not written yet: it is a copy of a face given twice, which
  // may yet be left out in favour of the other copy (base/RunLosses.h, SAY_LOST).
  std::vector<std::string> held;
};

// The whole shared data of one mesher run.
struct Mesher {
  MeshCtl ctl;
  NodTab nod;
  SurfTab srf;
  LinMod lin;
  CurSurf cur;
  NodeUV uv;
  DriverWork drv;

  // Message file "velt.msg" (channel MSGUNIT) and standard output (channel 6).
  std::FILE* msgFile = nullptr;
  std::FILE* con = stdout;
  // Folder the scratch files go to (the process's current folder when empty).
  std::string scratchDir;
  // Set by the bulk-data writer when it has written "velt.dat".
  bool meshWritten = false;
  // What the run leaves out of its mesh, with the reasons (base/RunLosses.h): the
  // surfaces not meshed, and the records of the LIN file the reader could not use.
  std::vector<LostSurface> lostSurfaces;
  std::vector<std::string> readLosses;
  // What the translation of an IGES or VDA-FS input (-i, -d) left out, in its words.
  std::vector<std::string> translationLosses;
  // What the run read otherwise than the LIN file says, losing nothing (RunLosses.h).
  std::vector<std::string> readNotes;
  // The last message lines (at most kRecentMessages) and the count of all written, so
  // that a step can name what was said about a surface it gives up.
  static constexpr std::size_t kRecentMessages = 16;
  std::vector<std::string> recentMessages;
  long messagesWritten = 0;

  Mesher() = default;
  ~Mesher();
  Mesher(const Mesher&) = delete;
  Mesher& operator=(const Mesher&) = delete;
};

// INIT_MESHER: file channels and table capacities at start-up.
void INIT_MESHER(Mesher& m);

// Sets every counter back to zero, as at process start (the large tables are not
// cleared: entries above their counts are undefined anyway).
void resetCounts(Mesher& m);

// Part name as a C++ string without trailing blanks.
std::string partName(const Mesher& m, int part);

// Surface record field k (1..11) of surface ns.
inline int& SURFF(Mesher& m, int k, int ns) { return m.srf.SURF[ns][k]; }

}  // namespace pellum
