// Boundary-representation solids and shells: the readers of the vertex list
// (502), edge list (504), loop (508), face (510), shell (514) and solid
// (186), the edges cut back to their vertices, the loops of a face collected
// in model space and the walk over a solid's or a shell's faces.
#include "IgesBrep.h"
#include "IgesComposite.h"
#include "IgesCurves.h"
#include "IgesFields.h"
#include "IgesRecords.h"
#include "IgesSurfaces.h"
#include "IgesTransform.h"
#include "LinOutput.h"

#include <algorithm>
#include <cmath>

namespace translators {

namespace {

constexpr int MAXLOOPEDGES = MAXPIECES;  // every edge of a face is one piece
constexpr int MAXLOOPCURVES = 2000;
constexpr int MAXFACELOOPS = 100;
constexpr int MAXSHELLFACES = 4000;
constexpr int MAXVOIDS = 100;
constexpr int MAXVERTICES = 12000;
constexpr int MAXEDGES = 11999;

// Integer fields of the entity de (field 1 its type); false after no message
// when its records cannot be read.
bool entityFields(IgesState& s, int de, int type, Found& f, std::vector<int>& fl) {
  if (lookup(s, de, f, true) != 0 || f.idx.type != type) return false;
  fl.assign(MAXIFIELDS + 1, 0);
  int prec = f.idx.prec, nf = 0, lc = 0, istat = 0, ieof = 0;
  IgesLine line = f.line;
  READIPFLD(s, fl.data(), prec, nf, lc, line, istat, ieof, 3, 0);
  if (istat != 0 || ieof != 0) return false;
  fl.resize(static_cast<size_t>(nf) + 1);
  return true;
}

void writeBack(IgesState& s, bool links, int child, int parent, int type, const Found& f) {
  if (!links || child < 1) return;
  const LinkRec l{parent, type, f.de.xform, f.de.subord, 0};
  s.sc7.write(child, &l);
}

// The rejection lines of a reader.
bool reject(IgesState& s, const Found& f, int de, int type, const std::string& why) {
  if (!why.empty()) s.log(why);
  const std::string l = (Rec() << "READING ERROR ON P RECORD" << f.idx.prec).str();
  s.console(l);
  s.log(l);
  s.log(Rec() << "IDREC =" << de << "ITYPE = " << type);
  return false;
}

std::string countMsg(int type, int nf) {
  return (Rec() << "THE NO. OF INT PARAMETERS IN TYPE " << type << " IS " << nf).str();
}

}  // namespace

bool READT502(IgesState& s, int de) {
  Found f;
  if (lookup(s, de, f, true) != 0 || f.idx.type != 502) return false;
  int prec = f.idx.prec, nf = 0, t = 0, lc = 0, istat = 0, ieof = 0;
  IgesLine line = f.line;
  READPFLD(s, prec, nf, t, lc, line, istat, ieof, 3);
  const float nv = s.FIELDS[2];
  auto fail = [&](const char* why) {
    if (why != nullptr) s.log(why);
    const std::string l = (Rec() << "READING ERROR ON P RECORD " << f.idx.prec << " TYPE 502").str();
    s.console(l);
    s.log(l);
    s.log(Rec() << "IDREC =" << de << "ITYPE = " << 502);
    return false;
  };
  if (istat != 0 || ieof != 0 || nf < 1 || !(nv >= 1)) return fail(nullptr);
  if (nv > static_cast<float>(MAXVERTICES)) {
    s.log("NUMBER OF VERTEX TUPLES IN LIST EXCEEDS 12000");
    s.log(Rec() << "IDREC= " << de);
    return false;
  }
  const int n = static_cast<int>(nv);
  if (nf < 1 + 3 * n) return fail(nullptr);
  VertexList& v = s.VERTEXLIST;
  v.de = 0;
  v.X.assign(static_cast<size_t>(n + 1), 0.0f);
  v.Y = v.X;
  v.Z = v.X;
  for (int k = 1; k <= n; ++k) {
    const size_t at = static_cast<size_t>(k);
    v.X[at] = s.FIELDS[static_cast<size_t>(3 * k)];
    v.Y[at] = s.FIELDS[static_cast<size_t>(3 * k + 1)];
    v.Z[at] = s.FIELDS[static_cast<size_t>(3 * k + 2)];
  }
  // The vertices are placed like the curves of the edges they cut.
  const bool fault = s.chainFault;
  s.chainFault = false;
  int nchain = 0;
  if (f.de.xform > 0) READT124(s, f.de.xform);
  for (int pass = f.de.xform > 0 ? 0 : 1; pass < 2; ++pass) {
    if (pass == 1) XFORM_CHAIN(s, de, 1, nchain);
    if (pass == 1 && nchain == 0) break;
    for (int k = 1; k <= n; ++k) {
      const size_t at = static_cast<size_t>(k);
      XFORM_PT(v.X[at], v.Y[at], v.Z[at], s.XFCUR.XFROT, s.XFCUR.XFTRN, v.X[at], v.Y[at], v.Z[at]);
    }
  }
  const bool placed = !s.chainFault;
  s.chainFault = fault || !placed;
  if (!placed) return fail("VERTEX LIST CANNOT BE PLACED");
  v.de = de;
  return true;
}

bool READT504(IgesState& s, int de, bool links) {
  // An edge list of up to 11999 edges needs the real field table (its 10000
  // integer fields hold 1999 edges).
  Found f;
  if (lookup(s, de, f, true) != 0 || f.idx.type != 504) return false;
  int prec = f.idx.prec, nr = 0, t = 0, lc = 0, istat = 0, ieof = 0;
  IgesLine line = f.line;
  READPFLD(s, prec, nr, t, lc, line, istat, ieof, 3);
  if (istat != 0 || ieof != 0) return false;
  const int nf = nr + 1;
  std::vector<int> fl(static_cast<size_t>(nf + 1), 0);
  fl[1] = 504;
  for (int k = 2; k <= nf; ++k) {
    const float v = s.FIELDS[static_cast<size_t>(k)];
    fl[static_cast<size_t>(k)] = std::fabs(v) < 2e9f ? static_cast<int>(v) : 0;
  }
  if (nf < 6) return reject(s, f, de, 504, countMsg(504, nf));
  const int ne = fl[2];
  if (ne < 1 || ne > MAXEDGES)
    return reject(s, f, de, 504, (Rec() << "THE NO. OF THE EDGE TUPLES IN TYPE 504 IS " << ne).str());
  EdgeList& el = s.EDGELIST;
  el.de = 0;
  el.e.assign(static_cast<size_t>(ne + 1), Edge504{});
  for (int k = 1; k <= ne; ++k) {
    const int at = 2 + 5 * (k - 1);
    if (nf < at + 5) return reject(s, f, de, 504, countMsg(504, nf));
    Edge504 e{fl[static_cast<size_t>(at + 1)], fl[static_cast<size_t>(at + 2)], fl[static_cast<size_t>(at + 3)],
              fl[static_cast<size_t>(at + 4)], fl[static_cast<size_t>(at + 5)]};
    if (e.CURV < 1)
      return reject(s, f, de, 504, (Rec() << "DE. OF THE MODEL SPACE CURVE OF " << k << "EDGE: " << e.CURV).str());
    writeBack(s, links, e.CURV, de, 504, f);
    if (e.SVP < 1)
      return reject(s, f, de, 504, (Rec() << "DE. OF THE START VERTEX LIST ENTITY OF " << k << "EDGE: " << e.SVP).str());
    writeBack(s, links, e.SVP, de, 504, f);
    if (e.TVP < 1)
      return reject(s, f, de, 504,
                    (Rec() << "DE. OF THE TERMINATE VERTEX LIST ENTITY               \t  OF " << k << "EDGE: " << e.TVP).str());
    writeBack(s, links, e.TVP, de, 504, f);
    el.e[static_cast<size_t>(k)] = e;
  }
  el.de = de;
  return true;
}

bool READT508(IgesState& s, int de, Loop508& lp, bool links) {
  Found f;
  std::vector<int> fl;
  if (!entityFields(s, de, 508, f, fl)) return false;
  const int nf = static_cast<int>(fl.size()) - 1;
  if (nf < 5) return reject(s, f, de, 508, countMsg(508, nf));
  const int n = fl[2];
  if (n < 1) return reject(s, f, de, 508, (Rec() << "THE NO. OF THE EDGES IN TYPE 508 IS " << n).str());
  if (n > MAXLOOPEDGES) return reject(s, f, de, 508, "THE NO. OF THE EDGES IN TYPE 508 EXCEEDS 500");
  lp.edges.clear();
  int at = 2, curves = 0;
  for (int e = 1; e <= n; ++e) {
    if (nf < at + 5) return reject(s, f, de, 508, countMsg(508, nf));
    LoopEdge le{fl[static_cast<size_t>(at + 1)], fl[static_cast<size_t>(at + 2)], fl[static_cast<size_t>(at + 3)],
                fl[static_cast<size_t>(at + 4)]};
    const int K = fl[static_cast<size_t>(at + 5)];
    if (le.EDGE < 1)
      return reject(s, f, de, 508, (Rec() << "THE DE NO. OF THE " << e << "VERTEX/EDGE LIST: " << le.EDGE).str());
    writeBack(s, links, le.EDGE, de, 508, f);
    at += 5;
    if (K > 0) {
      curves += K;
      if (curves > MAXLOOPCURVES)
        return reject(s, f, de, 508, "THE NO. OF PARAMETER SPACE CURVE               \t    EXCEEDS 2000");
      if (nf < at + 2 * K) return reject(s, f, de, 508, countMsg(508, nf));
      for (int j = 1; j <= K; ++j) {
        const int p = fl[static_cast<size_t>(at + 2 * j)];
        if (p < 1)
          return reject(s, f, de, 508,
                        (Rec() << "THE DE NO. OF THE " << j << "ASSOCIATED PARAMETER SPACE CURVE OF THE " << e
                               << "MODEL SPACE CURVE : " << p)
                            .str());
        writeBack(s, links, p, de, 508, f);
        le.PSC.push_back(p);
      }
      at += 2 * K;
    }
    lp.edges.push_back(le);
  }
  return true;
}

bool READT510(IgesState& s, int de, Face510& fc, bool links) {
  Found f;
  std::vector<int> fl;
  if (!entityFields(s, de, 510, f, fl)) return false;
  const int nf = static_cast<int>(fl.size()) - 1;
  if (nf < 4) return reject(s, f, de, 510, countMsg(510, nf));
  fc.SURF = fl[2];
  const int n = fl[3];
  fc.OF = fl[4];
  if (fc.SURF < 1) return reject(s, f, de, 510, (Rec() << "THE DE NO. OF THE SURFACE IN TYPE 510 IS " << fc.SURF).str());
  writeBack(s, links, fc.SURF, de, 510, f);
  if (n < 1) return reject(s, f, de, 510, (Rec() << "THE NO. OF THE LOOPS IN TYPE 510 IS " << n).str());
  if (n > MAXFACELOOPS) return reject(s, f, de, 510, "THE NO. OF THE LOOPS IN TYPE 510 EXCEEDS 100");
  if (nf < n + 4) return reject(s, f, de, 510, countMsg(510, nf));
  fc.LOOP.clear();
  for (int i = 1; i <= n; ++i) {
    const int l = fl[static_cast<size_t>(4 + i)];
    if (l < 1) return reject(s, f, de, 510, (Rec() << "THE DE NO. OF THE " << i << " FACE : " << l).str());
    writeBack(s, links, l, de, 510, f);
    fc.LOOP.push_back(l);
  }
  fc.prec = f.idx.prec;
  return true;
}

bool READT514(IgesState& s, int de, std::vector<int>& faces, bool links, std::vector<int>* flags) {
  Found f;
  std::vector<int> fl;
  if (!entityFields(s, de, 514, f, fl)) return false;
  const int nf = static_cast<int>(fl.size()) - 1;
  if (nf < 4) return reject(s, f, de, 514, countMsg(514, nf));
  const int n = fl[2];
  if (n < 1) return reject(s, f, de, 514, (Rec() << "THE NO. OF THE FACES IN TYPE 514 IS " << n).str());
  if (n > MAXSHELLFACES) return reject(s, f, de, 514, "THE NO. OF THE FACES IN TYPE 514\t                 EXCEED 4000");
  if (nf < 2 * n + 2) return reject(s, f, de, 514, countMsg(514, nf));
  faces.clear();
  if (flags) flags->clear();
  for (int i = 1; i <= n; ++i) {
    const int face = fl[static_cast<size_t>(1 + 2 * i)];
    if (flags) flags->push_back(fl[static_cast<size_t>(2 + 2 * i)]);
    if (face < 1) return reject(s, f, de, 514, (Rec() << "THE DE NO. OF THE " << i << " BOUNDARY : " << face).str());
    writeBack(s, links, face, de, 514, f);
    faces.push_back(face);
  }
  return true;
}

bool READT186(IgesState& s, int de, int& shell, bool links, int* shellFlag) {
  Found f;
  std::vector<int> fl;
  if (!entityFields(s, de, 186, f, fl)) return false;
  const int nf = static_cast<int>(fl.size()) - 1;
  if (nf < 4) return reject(s, f, de, 186, countMsg(186, nf));
  shell = fl[2];
  if (shellFlag) *shellFlag = fl[3];
  if (shell < 1) return reject(s, f, de, 186, (Rec() << "THE DE NO. OF THE SHELL IN TYPE 186 IS " << shell).str());
  writeBack(s, links, shell, de, 186, f);
  const int n = fl[4];
  if (n > MAXVOIDS) return reject(s, f, de, 186, "THE NO. OF SHELLS IN TYPE 186 EXCEEDS 100");
  if (nf < 2 * std::max(n, 0) + 4) return reject(s, f, de, 186, countMsg(186, nf));
  for (int i = 1; i <= n; ++i) {
    const int v = fl[static_cast<size_t>(3 + 2 * i)];
    if (v < 1) return reject(s, f, de, 186, (Rec() << "THE DE NO. OF THE " << i << " BOUNDARY : " << v).str());
    writeBack(s, links, v, de, 186, f);
  }
  return true;
}

namespace {

float dist3(IgesState& s, int i, const float p[3]) {
  const float dx = s.PX[static_cast<size_t>(i)] - p[0], dy = s.PY[static_cast<size_t>(i)] - p[1],
              dz = s.PZ[static_cast<size_t>(i)] - p[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void copyPoint(IgesState& s, int to, int from) {
  s.PX[static_cast<size_t>(to)] = s.PX[static_cast<size_t>(from)];
  s.PY[static_cast<size_t>(to)] = s.PY[static_cast<size_t>(from)];
  s.PZ[static_cast<size_t>(to)] = s.PZ[static_cast<size_t>(from)];
}


// Vertex index of the list as a point. An index beyond the list fails, or,
// with beyond given, is counted there after its message.
bool vertex(IgesState& s, int list, int index, float p[3], int prec, int* beyond = nullptr) {
  if (s.VERTEXLIST.de != list && !READT502(s, list)) {
    s.log("ERROR IN READING TYPE 502");
    s.log(Rec() << "NPREC= " << prec);
    return false;
  }
  if (index < 1 || index > s.VERTEXLIST.count()) {
    s.log(Rec() << "LIST INDEX OF VERTEX LIST IS " << index);
    s.log(Rec() << "NPREC= " << prec);
    if (beyond != nullptr && index > s.VERTEXLIST.count()) {
      ++*beyond;
      return true;
    }
    return false;
  }
  const size_t at = static_cast<size_t>(index);
  p[0] = s.VERTEXLIST.X[at];
  p[1] = s.VERTEXLIST.Y[at];
  p[2] = s.VERTEXLIST.Z[at];
  return true;
}

// The first slot of C..L nearest to p (the scan stops below 0.001).
int nearest(IgesState& s, int C, int L, const float p[3]) {
  float best = 100000.0f;
  int k = C;
  for (int i = C; i <= L; ++i) {
    const float d = dist3(s, i, p);
    if (d < best) {
      best = d;
      k = i;
      if (best < 0.001f) break;
    }
  }
  return k;
}

}  // namespace

namespace {

// The model-space curve de of an edge as points from slot C on (n of them);
// a composite curve (102) chains its members. False after its message.
bool edgeCurve(IgesState& s, int de, int C, int& n, int prec, int budget = 50) {
  n = 0;
  Found f;
  int type = 504;
  auto failed = [&] {
    s.log(Rec() << " READING ERROR ON P RECORD " << prec << "TYPE 504" << " AND ITYPE1 " << type);
    return false;
  };
  if (lookup(s, de, f, true) != 0) return failed();
  type = f.idx.type;
  ++s.NREC;
  PROGRESS_REC(s, s.IPASS, s.NREC, prec);
  int cprec = f.idx.prec, istat = 0, ieof = 0, lc = 0;
  IgesLine line = f.line;
  const int pass = s.IPASS, xform = f.de.xform;
  // Room for the largest conversion and the two slots of joint and closing.
  if (C < 1 || C + 1100 > MAXPTBUF) {
    s.console((Rec() << "NUM OF PT ON THE CURVE > MAX ON P RECORD" << prec).str());
    return false;
  }
  switch (type) {
    case 126: {
      int density = 1;
      CUR126(s, line, de, xform, pass, cprec, istat, ieof, n, C, lc, budget, density);
      if (istat != 0 || ieof != 0 || n < 1) return failed();
      break;
    }
    case 110: {
      float p[6];
      LINE110(s, cprec, line, p[0], p[1], p[2], p[3], p[4], p[5], xform, de, pass, istat, ieof, lc);
      if (istat != 0 || ieof != 0) return failed();
      for (int i = 0; i < 3; ++i) {
        const float t = 0.5f * static_cast<float>(i);
        const size_t at = static_cast<size_t>(C + i);
        s.PX[at] = i == 2 ? p[3] : p[0] + t * (p[3] - p[0]);
        s.PY[at] = i == 2 ? p[4] : p[1] + t * (p[4] - p[1]);
        s.PZ[at] = i == 2 ? p[5] : p[2] + t * (p[5] - p[2]);
      }
      n = 3;
      break;
    }
    case 106: {
      int ip = 0;
      READT106(s, cprec, line, pass, xform, de, f.de.form, ip, n, istat, ieof, C, lc);
      if (istat != 0 || ieof != 0 || n < 1) return failed();
      break;
    }
    case 112: {
      int ctype = 0, cont = 0, ndim = 0, m = 0;
      std::vector<float> bp;
      READT112(s, cprec, ctype, cont, ndim, m, bp, pass, line, istat, ieof, lc);
      if (istat != 0 || ieof != 0) return failed();
      int ilast = 0, st = 0;
      CUR112(s, m, bp, C, ilast, 1, de, xform, f.idx.prec, st, pass, 300, 0);
      if (st != 0 || ilast < C) return failed();
      n = ilast - C + 1;
      break;
    }
    case 100:
    case 104: {
      int nf = 0, t = 0;
      READPFLD(s, cprec, nf, t, lc, line, istat, ieof, pass);
      if (istat != 0 || ieof != 0 || nf < (type == 100 ? 7 : 11)) return failed();
      int end = 0, st = 0;
      if (type == 100) CIRCLE100(s, f.idx.prec, de, xform, st, C, end, 1, pass);
      else conic104(s, f.idx.prec, de, xform, st, C, end, 1, pass);
      if (st != 0 || end < C) return failed();
      n = end - C + 1;
      break;
    }
    case 102: {
      std::vector<int> members;
      if (!READT102(s, f, de, members)) return failed();
      int density = 1;
      PROC102(s, cprec, de, members, C, n, density, pass);
      if (n < 1) return failed();
      break;
    }
    default:
      s.log(Rec() << "THE MODEL SPACE OF TYPE 504 IS " << type);
      s.log(Rec() << "P RECORD " << prec);
      return false;
  }
  return true;
}

}  // namespace

bool PROC504(IgesState& s, int k, int C, int& n, int prec) {
  n = 0;
  const EdgeList& el = s.EDGELIST;
  if (k < 1 || k > el.count()) {
    s.log(Rec() << "LIST INDEX OF LOOP INDEX= " << k);
    return false;
  }
  const Edge504 e = el.e[static_cast<size_t>(k)];
  if (e.CURV < 1 || e.SVP < 1 || e.SV < 1 || e.TVP < 1 || e.TV < 1) {
    s.log("PARAMTER OF AN EDGE LESS THAN 0");
    s.log(Rec() << "NPREC= " << prec);
    return false;
  }
  if (!edgeCurve(s, e.CURV, C, n, prec)) return false;
  const int L = C + n - 1;
  float p0[3] = {s.PX[static_cast<size_t>(C)], s.PY[static_cast<size_t>(C)], s.PZ[static_cast<size_t>(C)]};
  const bool closed = dist3(s, L, p0) < 0.001f;
  float vs[3], vt[3];
  int beyond = 0;
  if (!vertex(s, e.SVP, e.SV, vs, prec, &beyond) || !vertex(s, e.TVP, e.TV, vt, prec, &beyond)) return false;
  // A vertex index beyond its list: the edge keeps its whole curve.
  if (beyond > 0) return true;
  const int ks = nearest(s, C, L, vs);
  int kt = nearest(s, C, L, vt);
  if (closed && ks == C && kt == C) kt = L;
  if (closed && kt == C && ks > C) kt = L;
  if (kt < ks) {
    if (closed) {
      // The stretch runs over the closing point: ks .. L, then C+1 .. kt.
      std::vector<float> x, y, z;
      for (int i = ks; i <= L; ++i) x.push_back(s.PX[static_cast<size_t>(i)]), y.push_back(s.PY[static_cast<size_t>(i)]), z.push_back(s.PZ[static_cast<size_t>(i)]);
      for (int i = C + 1; i <= kt; ++i) x.push_back(s.PX[static_cast<size_t>(i)]), y.push_back(s.PY[static_cast<size_t>(i)]), z.push_back(s.PZ[static_cast<size_t>(i)]);
      for (size_t i = 0; i < x.size(); ++i) {
        const size_t at = static_cast<size_t>(C) + i;
        s.PX[at] = x[i];
        s.PY[at] = y[i];
        s.PZ[at] = z[i];
      }
      n = static_cast<int>(x.size());
      return true;
    }
    // The curve runs against the edge: its stretch backwards.
    for (int i = kt; i <= ks; ++i) copyPoint(s, C + i - kt, i);
    n = ks - kt + 1;
    reverseSlots(s, C, C + n - 1);
    return true;
  }
  for (int i = ks; i <= kt; ++i) copyPoint(s, C + i - ks, i);
  n = kt - ks + 1;
  return true;
}

bool PSCURV508(IgesState& s, const std::vector<int>& curves, int C, int& n, int loopDe, int prec,
               std::vector<Crv126>* keep) {
  n = 0;
  // (u, v) points: no model-space placement.
  const SubfigPause uv(s, true);
  auto fail = [&](const std::string& why) {
    if (!why.empty()) s.log(why);
    s.log(Rec() << " NPREC = " << prec << "IDREC = " << loopDe);
    s.log(" ENTITY TYPE = 510 ");
    return false;
  };
  int at = C;
  for (size_t k = 0; k < curves.size(); ++k) {
    const int d = curves[k];
    if (d < 1) {
      s.log(Rec() << "WARNING : THE DE NO. OF " << static_cast<int>(k + 1) << "TH PARAMETER CURVES = " << d);
      continue;
    }
    int m = 0;
    IdxRec idx{};
    s.sc5.read(d, &idx);
    if (!edgeCurve(s, d, at, m, prec, 200)) {
      Rec why;
      if (idx.type == 126) why << "READING ERROR ON CALLING CUR126" << " FROM BOUNDSURF ";
      else why << "READING ERROR ON CALLING THE READER OF TYPE" << idx.type << " FROM BOUNDSURF ";
      return fail(why.str());
    }
    if (keep != nullptr && keep->size() < static_cast<size_t>(MAXPIECES) && idx.type == 126) keep->push_back(s.CRV126);
    for (int i = at; i < at + m; ++i) s.PZ[static_cast<size_t>(i)] = 0;
    // Pieces of one edge follow each other: the next starts where the last ended.
    if (at > C) {
      const float end[3] = {s.PX[static_cast<size_t>(at - 1)], s.PY[static_cast<size_t>(at - 1)], 0.0f};
      if (dist3(s, at + m - 1, end) < dist3(s, at, end)) reverseSlots(s, at, at + m - 1);
    }
    at += m;
  }
  n = at - C;
  if (n < 1) return fail("LOOP EDGE WITHOUT PARAMETER-SPACE CURVE");
  return true;
}

namespace {

// Piece e of a loop (slots C .. C+n-1; the loop so far from slot S) turned so
// that it starts nearest the end of the chain; the second piece may turn the
// first one too.
void chainPiece(IgesState& s, int S, int C, int n, size_t e) {
  if (e == 0 || C <= S || n < 1) return;
  auto d = [&](int a, int c) { return std::hypot(s.PX[static_cast<size_t>(a)] - s.PX[static_cast<size_t>(c)],
                                                 s.PY[static_cast<size_t>(a)] - s.PY[static_cast<size_t>(c)]); };
  const int L = C + n - 1, E = C - 1;
  const float keep = d(C, E), turn = d(L, E);
  const float turnChain = e == 1 ? d(C, S) : 1e30f, turnBoth = e == 1 ? d(L, S) : 1e30f;
  const float best = std::min({keep, turn, turnChain, turnBoth});
  if (best >= keep) return;
  if (best == turnChain || best == turnBoth) reverseSlots(s, S, E);
  if ((best == turn || best == turnBoth) && n > 1) reverseSlots(s, C, L);
}

}  // namespace

bool PROC510(IgesState& s, const Face510& fc, BndSet& b, int prec, int faceDe) {
  b.n = 0;
  b.npiece = 0;
  b.curves.clear();
  int P = 1;
  s.TRIMBND.N1 = fc.OF > 0 ? 1 : 0;
  if (s.IPASS == 2) {
    int d = faceDe;
    READDIR(s, d, fc.prec);
  }
  auto fail = [&](const std::string& why) {
    if (!why.empty()) s.log(why);
    s.log(Rec() << " NPREC = " << prec << "IDREC = " << faceDe);
    s.log(" ENTITY TYPE = 510 ");
    return false;
  };
  for (size_t i = 0; i < fc.LOOP.size(); ++i) {
    const int S = P;
    Loop508 lp;
    if (!READT508(s, fc.LOOP[i], lp, false)) return fail((Rec() << "THE TYPE OF THE LOOP " << static_cast<int>(i + 1) << " OF FACE IS NOT 508 ").str());
    ++s.NREC;
    PROGRESS_REC(s, s.IPASS, s.NREC, prec);
    int C = P;
    for (size_t e = 0; e < lp.edges.size(); ++e) {
      const LoopEdge& le = lp.edges[e];
      C = P;
      int n = 0;
      if (s.BNDSPACE == 0) {
        if (!PSCURV508(s, le.PSC, C, n, fc.LOOP[i], prec, &b.curves))
          return fail("ERROR IN PROCESSING PARAMTER SPACE CURVE");
      } else if (le.TYPE == 0) {
        if (s.EDGELIST.de != le.EDGE && !READT504(s, le.EDGE, false))
          return fail("READING ERROR ON CALLING READT504 FROM FACE(TYPE 510) ");
        if (!PROC504(s, le.NDX, C, n, prec)) return fail("ERROR IN CALLING PROC504");
      } else if (le.TYPE == 1) {
        float v[3];
        if (!vertex(s, le.EDGE, le.NDX, v, prec)) return fail("READING ERROR ON CALLING READT502 FROM FACE(TYPE 510) ");
        if (C + 2 > MAXPTBUF) return fail("NUM OF PT ON THE BOUNDARY  > MAX");
        s.PX[static_cast<size_t>(C)] = v[0];
        s.PY[static_cast<size_t>(C)] = v[1];
        s.PZ[static_cast<size_t>(C)] = v[2];
        n = 1;
      } else {
        return fail((Rec() << "LOOP EDGE OF TYPE " << le.TYPE << " IN LOOP " << fc.LOOP[i]).str());
      }
      if (s.BNDSPACE == 0) {
        // Writers give parameter-space curves along the edge or along the
        // loop: each piece runs on from the end of the one before it.
        chainPiece(s, S, C, n, e);
      } else if (le.OF == 0 && n > 1) {
        reverseSlots(s, C, C + n - 1);
      }
      // Joints: 0.2 apart in model space, 0.001 in (u, v).
      const float gap = s.BNDSPACE == 0 ? 0.001f : 0.2f;
      auto differ = [&](int a, int c) {
        return std::fabs(s.PX[static_cast<size_t>(a)] - s.PX[static_cast<size_t>(c)]) > gap ||
               std::fabs(s.PY[static_cast<size_t>(a)] - s.PY[static_cast<size_t>(c)]) > gap ||
               std::fabs(s.PZ[static_cast<size_t>(a)] - s.PZ[static_cast<size_t>(c)]) > gap;
      };
      if (C + n + 1 > MAXPTBUF) return fail("NUM OF PT ON THE BOUNDARY  > MAX");
      if (e > 0 && C > S) {
        if (differ(C, C - 1)) {
          for (int j = C + n - 1; j >= C; --j) copyPoint(s, j + 1, j);
          copyPoint(s, C, C - 1);
          ++n;
        } else {
          copyPoint(s, C, C - 1);
        }
      }
      if (e + 1 == lp.edges.size()) {
        const int L = C + n - 1;
        if (differ(L, S)) {
          copyPoint(s, L + 1, S);
          ++n;
        } else {
          copyPoint(s, L, S);
        }
      }
      if (b.npiece >= MAXPIECES) return fail("MORE THAN 500 PIECES");
      ++b.npiece;
      b.piece[static_cast<size_t>(b.npiece)] = C;
      b.pieceEnd[static_cast<size_t>(b.npiece)] = C + n - 1;
      P = C + n;
    }
    if (b.n >= MAXLOOPS) return fail("MORE THAN 300 LOOPS");
    ++b.n;
    b.E[static_cast<size_t>(b.n)] = P - 1;
  }
  return true;
}

namespace {

bool inDomain(IgesState& s, const Found& f, const BndSet& b);

// The loops of a face from the parameter-space curves of its loop edges, when
// it lies on a B-spline surface and every loop edge has them (BNDSPACE 0
// after): first (quietly, the points checked against the domain) or after the
// model-space curves could not be read (named in "trans.msg").
bool fromParameterSpace(IgesState& s, const Face510& fc, BndSet& b, int prec, int de, bool first) {
  Found f;
  if (lookup(s, fc.SURF, f, true) != 0 || f.idx.type != 128) return false;
  for (const int l : fc.LOOP) {
    Loop508 lp;
    if (!READT508(s, l, lp, false)) return false;
    for (const LoopEdge& e : lp.edges)
      if (e.PSC.empty()) return false;
  }
  s.BNDSPACE = 0;
  // Tried first, quietly: the loops must come whole and lie in the surface's domain.
  std::FILE* const msg = s.msg;
  const int progress = s.NREC;
  const bool fault = s.chainFault;
  if (first) s.msg = nullptr;
  const bool ok = PROC510(s, fc, b, prec, de) && (!first || inDomain(s, f, b));
  s.msg = msg;
  if (!ok && first) {
    s.NREC = progress;
    s.chainFault = fault;
  }
  if (ok && !first)
    s.log(Rec() << "FACE OF D RECORD " << de << ": ITS LOOPS ARE COLLECTED FROM THEIR PARAMETER-SPACE CURVES");
  return ok;
}

// Whether the (u, v) points of the loops lie in the domain of the surface f
// (a 128), nothing changed.
bool inDomain(IgesState& s, const Found& f, const BndSet& b) {
  const int n = b.last();
  const std::vector<float> X(s.PX.data(), s.PX.data() + n + 1), Y(s.PY.data(), s.PY.data() + n + 1),
      Z(s.PZ.data(), s.PZ.data() + n + 1), T(s.PPAR.data(), s.PPAR.data() + n + 1);
  const BspSrf surface = s.BSPSRF;
  int prec = f.idx.prec, C = 2, st = 0, ieof = 0;
  IgesLine line = f.line;
  READT128(s, prec, line, 3, f.de.idrec, f.de.xform, C, n, 1, st, ieof);
  std::copy(X.begin(), X.end(), s.PX.data());
  std::copy(Y.begin(), Y.end(), s.PY.data());
  std::copy(Z.begin(), Z.end(), s.PZ.data());
  std::copy(T.begin(), T.end(), s.PPAR.data());
  s.BSPSRF = surface;
  return st == 0 && ieof == 0;
}

// The loops of a face: from the parameter-space curves of its loop edges when
// it lies on a B-spline surface and every edge has them (the writer's own
// (u, v), no projection; turned with the surface when the face runs against
// it); else in model space, and from the parameter-space curves after all
// when the model-space curves cannot be read.
bool collectLoops(IgesState& s, const Face510& fc, BndSet& b, int prec, int de) {
  if (fromParameterSpace(s, fc, b, prec, de, true)) return true;
  s.BNDSPACE = 2;
  const bool fault = s.chainFault;
  if (PROC510(s, fc, b, prec, de)) return true;
  // A fault of the model-space curves does not stop the parameter-space ones.
  const bool modelFault = s.chainFault;
  s.chainFault = fault;
  if (fromParameterSpace(s, fc, b, prec, de, false)) return true;
  s.chainFault = s.chainFault || modelFault;
  return false;
}

// One face of a shell or standing alone: its loops, then its surface (turned
// when the face runs against it).
void face(IgesState& s, int de, int prec, bool reversed) {
  const int s0 = s.NSURFS, e0 = s.surfaceErrors;
  Face510 fc;
  BndSet b;
  if (!READT510(s, de, fc, false)) {
    ++s.surfaceErrors;
    s.log(Rec() << "FACE OF D RECORD " << de << " SKIPPED: UNREADABLE");
  } else if (!collectLoops(s, fc, b, prec, de)) {
    ++s.surfaceErrors;
    s.log(Rec() << "FACE OF D RECORD " << de << " SKIPPED: ITS LOOPS CANNOT BE COLLECTED");
  } else {
    s.expectedLoops = static_cast<int>(fc.LOOP.size());
    s.faceReversed = reversed;
    PROCSURF(s, fc.SURF, 510, b, de, prec);
    s.faceReversed = false;
  }
  accountSurface(s, 510, de, s0, e0);
}

// Written already; a subfigure instance writes its definition's solids and
// faces again, once for every instance.
bool consumed(IgesState& s, int de) {
  LinkRec l{};
  return s.SUBFIG.ISUBFIG == 0 && s.sc7.read(de, &l) && l.done == 1;
}

// The entities of a type that named parent as theirs in the first pass.
std::vector<int> childrenOf(IgesState& s, int parent, int type) {
  std::vector<int> out;
  for (int de = 1; de <= 2 * s.nDirEntries; de += 2) {
    IdxRec idx{};
    LinkRec l{};
    if (s.sc5.read(de, &idx) && idx.type == type && s.sc7.read(de, &l) && l.pidrec == parent) out.push_back(de);
  }
  return out;
}

// A solid, shell or face that cannot be walked: named and counted.
void lost(IgesState& s, int type, int de) {
  ++s.surfaceErrors;
  s.log(Rec() << "LEFT OUT: ENTITY OF TYPE " << type << ", D RECORD " << de);
}

// A shell turned by its solid (flagged against its faces) turns every face.
void shellFaces(IgesState& s, int shell, int prec, int solidDe, bool shellReversed = false) {
  std::vector<int> faces, flags;
  if (!READT514(s, shell, faces, false, &flags)) {
    s.log(Rec() << "READING ERROR ON P RECORD " << prec);
    s.log(Rec() << "IDREC =" << solidDe << "ITYPE =" << 514);
    // The faces it named before the damage are written one by one (as their
    // surfaces run); without any, the shell is lost.
    faces = childrenOf(s, shell, 510);
    flags.assign(faces.size(), 1);
    if (faces.empty()) {
      lost(s, 514, shell);
      return;
    }
    s.log(Rec() << "SHELL OF D RECORD " << shell << " CANNOT BE READ: " << static_cast<int>(faces.size())
                << " FACES THAT NAME IT ARE WRITTEN ON THEIR OWN");
  }
  if (s.IPASS == 2) {
    Found f;
    if (lookup(s, shell, f, true) == 0) {
      int d = shell;
      READDIR(s, d, f.idx.prec);
    }
  }
  s.VERTEXLIST.de = 0;
  s.EDGELIST.de = 0;
  for (size_t i = 0; i < faces.size(); ++i) {
    const int fd = faces[i];
    Found f;
    if (lookup(s, fd, f, true) != 0 || f.idx.type != 510) {
      if (f.idx.type != 510) s.console((Rec() << " SHELL ENTITY POINTS TO TYPE " << f.idx.type).str());
      s.log(Rec() << "FACE OF D RECORD " << fd << " OF SHELL " << shell << " SKIPPED: NOT A FACE");
      lost(s, 510, fd);
      continue;
    }
    ++s.NREC;
    PROGRESS_REC(s, s.IPASS, s.NREC, prec);
    if (consumed(s, fd)) continue;
    face(s, fd, prec, (flags[i] == 0) != shellReversed);
  }
}

}  // namespace

void processSolid(IgesState& s) {
  const int de = s.IDREC, prec = s.IPREC;
  if (consumed(s, de)) return;
  s.SOLIDSEEN = 1;
  startSurfaceEntity(s, de, prec);
  int shell = 0, shellFlag = 1;
  if (!READT186(s, de, shell, false, &shellFlag)) {
    shellFlag = 1;
    // Its shell, when the first pass found it.
    const std::vector<int> shells = childrenOf(s, de, 514);
    if (shells.empty()) return lost(s, 186, de);
    shell = shells.front();
  }
  Found f;
  if (lookup(s, shell, f, true) != 0 || f.idx.type != 514) {
    if (f.idx.type != 514) s.console((Rec() << " MANIFOLD SOLD B-REP OBJECT POINTS TO TYPE " << f.idx.type).str());
    s.log(Rec() << "READING ERROR ON P RECORD " << prec);
    s.log(Rec() << "IDREC =" << de << "ITYPE =" << f.idx.type);
    return lost(s, 186, de);
  }
  if (consumed(s, shell)) return;
  shellFaces(s, shell, prec, de, shellFlag == 0);
}

void processShell(IgesState& s) {
  const int de = s.IDREC, prec = s.IPREC;
  if (consumed(s, de)) return;
  LinkRec l{};
  // A shell of a solid is walked by its solid.
  if (s.sc7.read(de, &l) && l.ptype == 186) return;
  startSurfaceEntity(s, de, 0);
  shellFaces(s, de, prec, de);
}

void processFace(IgesState& s) {
  const int de = s.IDREC, prec = s.IPREC;
  if (consumed(s, de)) return;
  LinkRec l{};
  if (s.sc7.read(de, &l) && l.ptype == 514) return;
  startSurfaceEntity(s, de, 0);
  face(s, de, prec, false);
}

void linkBrep(IgesState& s, int type, int de) {
  Loop508 lp;
  Face510 fc;
  std::vector<int> faces;
  int shell = 0;
  switch (type) {
    case 504: READT504(s, de, true); break;
    case 508: READT508(s, de, lp, true); break;
    case 510: READT510(s, de, fc, true); break;
    case 514: READT514(s, de, faces, true); break;
    case 186: READT186(s, de, shell, true); break;
    default: break;
  }
  s.EDGELIST.de = 0;
}

}  // namespace translators
