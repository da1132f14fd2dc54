#include "alt/WholeModelCleanup.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "alt/AdTreeKinds.h"
#include "alt/AltConsole.h"
#include "alt/GeomTests.h"
#include "base/SegmentDistance.h"
#include "alt/Intersect2d.h"

namespace pellum::alt {

namespace {

constexpr float kCollapseLimits[5] = {0.1f, 0.15f, 0.2f, 0.25f, 0.3f};
struct ObtuseLimits {
  float corner, height, ring;  // ring < -1: the ring normals are not compared
};
constexpr ObtuseLimits kObtuse[7] = {{-0.866f, 0.1f, -2.0f},         {-0.5f, 0.15f, 0.866025f},
                                     {-0.5f, 0.2f, 0.906308f},       {-0.5f, 0.25f, 0.939693f},
                                     {-0.34202f, 0.3f, 0.965926f},   {-0.173648f, 0.35f, 0.984808f},
                                     {-0.087155f, 0.5f, 0.5f}};
constexpr float kMergeLimits[3] = {0.05f, 0.1f, 0.15f};

// Runs f, which grows a working list; false (after message) when memory ran out.
template <class F>
bool grow(F f, const char* message) {
  try {
    f();
    return true;
  } catch (const std::bad_alloc&) {
    altFputs(message);
    return false;
  }
}

constexpr const char* kNodeFlagMemory = "create_node_flag_ptr: out of memory\n";
constexpr const char* kNormalMemory = "create_normal_vector_ptr: out of memory\n";
constexpr const char* kRingMemory = "create_db_int_num: out of memory\n";
constexpr const char* kElemIdMemory = "create_elem_id_ptr: out of memory\n";

struct Vec {
  float x[3] = {0, 0, 0};
};

float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const float* a, const float* b, float* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}
void diff(const float* a, const float* b, float* c) {
  for (int k = 0; k < 3; ++k) c[k] = a[k] - b[k];
}
float distance(const float* a, const float* b) { return std::sqrt(dist_squared3(a, b)); }

// Unit vector b - a with the given tolerance.
bool unitFrom(const float* a, const float* b, float* u, float tol = 0.001f) {
  diff(b, a, u);
  return normalise3(u, tol) == 1;
}

// Unit normal (b - a) x (c - a).
bool unitNormal(const float* a, const float* b, const float* c, float* n, float tol = 0.001f) {
  float e1[3], e2[3];
  diff(b, a, e1);
  diff(c, a, e2);
  cross(e1, e2, n);
  return normalise3(n, tol) == 1;
}

// Cosine of the corner at p between q and r; false for a degenerate corner.
bool cornerCosine(const float* p, const float* q, const float* r, float& c) {
  float a[3], b[3];
  if (!unitFrom(p, q, a) || !unitFrom(p, r, b)) return false;
  c = dot(a, b);
  return true;
}

// A live three-node shell; part out.
bool liveTriangle(const ModelMesh& mesh, int e, int& part) {
  part = 0;
  if (e < 1 || mesh.label(e) < 1) return false;
  int n = 0, kind = 0;
  mesh.elmInfo(e, n, part, kind);
  return kind == 4 && n == 3;
}
bool liveTriangle(const ModelMesh& mesh, int e) {
  int part = 0;
  return liveTriangle(mesh, e, part);
}

class Cleanup {
 public:
  Cleanup(const ModelMesh& mesh, float es) : m_(mesh), es_(es) {}

  bool triangle(int e, int& part) const { return liveTriangle(m_, e, part); }
  bool triangle(int e) const { return liveTriangle(m_, e); }
  const int* nodes(int e) const { return m_.elementNodes(e); }
  float* xyz(int node) const { return m_.node(node); }
  int elementCount(int node) const {
    const std::vector<int>* l = m_.nodeElements(node);
    return l == nullptr ? 0 : static_cast<int>(l->size());
  }
  std::vector<int> elements(int node) const {
    const std::vector<int>* l = m_.nodeElements(node);
    return l == nullptr ? std::vector<int>{} : *l;
  }
  static int position(const int* nd, int node) {
    for (int i = 0; i < 3; ++i)
      if (nd[i] == node) return i;
    return -1;
  }
  bool normalOf(int e, float* n, float tol = 0.001f) const {
    const int* nd = nodes(e);
    return unitNormal(xyz(nd[0]), xyz(nd[1]), xyz(nd[2]), n, tol);
  }
  // Only live three-node shells in the node's list: a node that other shells use stays.
  bool onlyTriangles(int node) const {
    for (int e : elements(node))
      if (!triangle(e)) return false;
    return true;
  }

  // Whether putting kept in place of removed would give a triangle of removed the nodes
  // of a triangle kept already has.
  bool mergeDuplicates(int kept, int removed) const {
    const std::vector<int> keptElms = elements(kept);
    for (int e : elements(removed)) {
      if (!triangle(e)) continue;
      const int* nd = nodes(e);
      if (position(nd, kept) >= 0) continue;
      int t[3] = {nd[0], nd[1], nd[2]};
      t[position(nd, removed)] = kept;
      for (int f : keptElms)
        if (triangle(f) && position(nodes(f), t[0]) >= 0 && position(nodes(f), t[1]) >= 0 &&
            position(nodes(f), t[2]) >= 0)
          return true;
    }
    return false;
  }

  // --- short edges -------------------------------------------------------------------

  // The first edge shorter than limit (a, b); clears longEdges on edges under the
  // long-edge length.
  bool find_short_edge(int e, float limit, int& a, int& b, int& longEdges) const {
    const int* nd = nodes(e);
    const float longLength = std::max(0.4f * es_, 0.1f);
    longEdges = 1;
    for (int i = 0; i < 3; ++i) {
      const int p = nd[i], q = nd[(i + 1) % 3];
      const float d = distance(xyz(p), xyz(q));
      if (d < longLength) longEdges = 0;
      if (d < limit) {
        a = p, b = q;
        return true;
      }
    }
    return false;
  }

  // The ring around v starting in triangle start (g before v, p after it).  ring
  // receives g, p, ... and normals the unit normal of each triangle; false when the
  // walk does not close over all v's elements or a normal cannot be formed.
  bool build_node_ring(int v, int start, std::vector<int>& ring, std::vector<Vec>& normals,
                       bool& memory) const {
    memory = true;
    ring.clear();
    normals.clear();
    const int* sn = nodes(start);
    const int at = position(sn, v);
    if (at < 0) return false;
    const int g = sn[(at + 2) % 3], p = sn[(at + 1) % 3];
    const std::vector<int> around = elements(v);
    std::vector<int> visited;
    Vec n0;
    bool normalsOk = normalOf(start, n0.x);
    if (!grow([&] { ring = {g, p}; normals.push_back(n0); visited.push_back(start); }, kRingMemory)) {
      memory = false;
      return false;
    }
    int current = p;
    for (std::size_t step = 0; step <= around.size(); ++step) {
      int next = 0, found = 0;
      for (int e : around) {
        if (!triangle(e) || std::find(visited.begin(), visited.end(), e) != visited.end()) continue;
        const int* nd = nodes(e);
        if (position(nd, v) < 0 || position(nd, current) < 0) continue;
        for (int i = 0; i < 3; ++i)
          if (nd[i] != v && nd[i] != current) next = nd[i];
        found = e;
        break;
      }
      if (found == 0) return false;
      Vec n;
      normalsOk = normalOf(found, n.x) && normalsOk;
      if (!grow([&] { visited.push_back(found); }, kElemIdMemory) ||
          !grow([&] { normals.push_back(n); }, kNormalMemory)) {
        memory = false;
        return false;
      }
      if (next == g) return normalsOk && visited.size() == around.size();
      if (!grow([&] { ring.push_back(next); }, kRingMemory)) {
        memory = false;
        return false;
      }
      current = next;
    }
    return false;
  }

  // Mean of the normals made unit; false when it cannot be, or when a normal lies
  // below limit from it (limit < -1 compares nothing).
  static bool ringMean(const std::vector<Vec>& normals, float limit, float* mean) {
    mean[0] = mean[1] = mean[2] = 0;
    for (const Vec& n : normals)
      for (int k = 0; k < 3; ++k) mean[k] += n.x[k];
    if (normalise3(mean, 0.001f) != 1) return false;
    if (limit < -1.0f) return true;
    for (const Vec& n : normals)
      if (dot(n.x, mean) < limit) return false;
    return true;
  }

  // A node is flat when its ring closes and its triangles face within limit of their mean.
  bool flatNode(int v, int e, float limit, bool& memory) const {
    std::vector<int> ring;
    std::vector<Vec> normals;
    float mean[3];
    return build_node_ring(v, e, ring, normals, memory) && ringMean(normals, limit, mean);
  }

  // --- obtuse corners ----------------------------------------------------------------

  // The corner (0..2) of the smallest cosine, when it is at most c and its vertex lies
  // within d of the opposite edge; -1 otherwise.
  int find_obtuse_corner(int e, float c, float d) const {
    float cosine = 0;
    const int k = find_largest_angle_corner(e, cosine);
    if (k < 0 || cosine > c) return -1;
    const int* nd = nodes(e);
    const float h = point_segment_distance3d(xyz(nd[k]), xyz(nd[(k + 1) % 3]), xyz(nd[(k + 2) % 3]));
    return h < d ? k : -1;
  }

  // The corner of the smallest cosine (first on ties); -1 when a corner is degenerate.
  int find_largest_angle_corner(int e, float& cosine) const {
    const int* nd = nodes(e);
    int best = -1;
    for (int i = 0; i < 3; ++i) {
      float c = 0;
      if (!cornerCosine(xyz(nd[i]), xyz(nd[(i + 1) % 3]), xyz(nd[(i + 2) % 3]), c)) return -1;
      if (best < 0 || c < cosine) best = i, cosine = c;
    }
    return best;
  }

  // Admissible ear (a, b, c) facing like mean.
  bool earFaces(int a, int b, int c, const float* mean) const {
    float n[3];
    return unitNormal(xyz(a), xyz(b), xyz(c), n) && dot(n, mean) >= 0.3f;
  }

  // Ear cutting of the ring (in the order of build_node_ring) into triangles facing like
  // mean.  filled false when an ear could not be found; error 1 when a triangle could not
  // be made.  Unless filled, the triangles made are deleted again.
  void retriangulate_ring(std::vector<int> ring, const float* mean, int part, int word2,
                          bool& filled, int& error) const {
    filled = false;
    error = 0;
    std::vector<int> made;
    const auto make = [&](int a, int b, int c) {
      const int nd[3] = {a, b, c};
      int elm = 0, status = 0;
      m_.makeElm(nd, part, word2, elm, status);
      if (status != 0 || elm < 1) return false;
      if (!grow([&] { made.push_back(elm); }, kElemIdMemory)) {
        m_.deleteElm(elm);
        return false;
      }
      return true;
    };
    const auto undo = [&] {
      for (int elm : made) m_.deleteElm(elm);
    };
    if (ring.size() < 3) {
      error = 1;
      return;
    }
    while (ring.size() > 3) {
      const int n = static_cast<int>(ring.size());
      int tip = -1;
      float best = -1.0f;
      for (int i = 0; i < n; ++i) {
        const int prev = ring[(i + n - 1) % n], at = ring[i], next = ring[(i + 1) % n];
        float c = 0;
        if (!cornerCosine(xyz(at), xyz(prev), xyz(next), c)) continue;
        if (!earFaces(next, at, prev, mean)) continue;
        if (c > best) best = c, tip = i;
      }
      if (tip < 0) return undo();
      if (!make(ring[(tip + 1) % n], ring[tip], ring[(tip + n - 1) % n])) {
        error = 1;
        return undo();
      }
      ring.erase(ring.begin() + tip);
    }
    // The last triangle faces like the others too, or the ring stays as it was.
    if (!earFaces(ring[2], ring[1], ring[0], mean)) return undo();
    if (!make(ring[2], ring[1], ring[0])) {
      error = 1;
      return undo();
    }
    filled = true;
  }

  // Both diagonals of a four-node ring at most 1.7 ES.
  bool check_ring_diagonals(const std::vector<int>& ring) const {
    return distance(xyz(ring[0]), xyz(ring[2])) <= 1.7f * es_ &&
           distance(xyz(ring[1]), xyz(ring[3])) <= 1.7f * es_;
  }

  // One obtuse-corner pass over element e; error 1 on a memory failure.  lastError is
  // the flag of the last re-triangulation.
  void removeObtuse(int e, const ObtuseLimits& lim, bool lastPass, int& memoryError,
                    int& lastError) const {
    int part = 0;
    if (!triangle(e, part)) return;
    const int k = find_obtuse_corner(e, lim.corner, lim.height * es_);
    if (k < 0) return;
    const int* nd = nodes(e);
    const int v = nd[k];
    if (lastPass && elementCount(v) > 4) return;
    std::vector<int> ring;
    std::vector<Vec> normals;
    bool memory = true;
    if (!build_node_ring(v, e, ring, normals, memory)) {
      if (!memory) memoryError = 1;
      return;
    }
    if (lastPass && ring.size() == 4 && !check_ring_diagonals(ring)) return;
    float mean[3];
    if (!ringMean(normals, lim.ring, mean)) return;
    bool filled = false;
    retriangulate_ring(ring, mean, part, m_.word2(e), filled, lastError);
    if (!filled) return;
    for (int t : elements(v)) m_.deleteElm(t);
    m_.deleteNode(v);
  }

  // --- swaps ---------------------------------------------------------------------------

  // The live triangle other than skip1 and skip2 holding a and b, from a's list; 0 if none.
  int edgeNeighbour(int a, int b, int skip1, int skip2) const {
    for (int t : elements(a)) {
      if (t == skip1 || t == skip2 || m_.label(t) < 1) continue;
      int n = 0, part = 0, kind = 0;
      m_.elmInfo(t, n, part, kind);
      if (n < 3) continue;
      const int* nd = nodes(t);
      bool hasA = false, hasB = false;
      for (int i = 0; i < n && i < 8; ++i) hasA |= nd[i] == a, hasB |= nd[i] == b;
      if (hasA && hasB) return t;
    }
    return 0;
  }

  // The smallest dot product of normal n with the normals of the triangles across the
  // edges (a, b) given, skipping the pair; false when none took part.
  bool creaseValue(const float* n, std::initializer_list<std::pair<int, int>> edges, int s1,
                   int s2, float& value) const {
    bool any = false;
    for (const auto& [a, b] : edges) {
      const int t = edgeNeighbour(a, b, s1, s2);
      float tn[3];
      if (t == 0 || !triangle(t) || !normalOf(t, tn)) continue;
      const float d = dot(n, tn);
      value = any ? std::min(value, d) : d;
      any = true;
    }
    return any;
  }

  // Smallest and largest corner cosine of the triangles.
  static bool cornerRange(std::initializer_list<const float*> pts, float& cmin, float& cmax) {
    const float* p[6];
    int k = 0;
    for (const float* q : pts) p[k++] = q;
    bool first = true;
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 3; ++i) {
        float c = 0;
        if (!cornerCosine(p[3 * t + i], p[3 * t + (i + 1) % 3], p[3 * t + (i + 2) % 3], c)) return false;
        cmin = first ? c : std::min(cmin, c);
        cmax = first ? c : std::max(cmax, c);
        first = false;
      }
    return true;
  }

  // Whether (K, L, N) of element e and its neighbour f (L, O, N) become (K, L, O) and
  // (K, O, N).
  bool try_diagonal_swap(int e, int f, int K, int L, int N, int O) const {
    const float *k = xyz(K), *l = xyz(L), *n = xyz(N), *o = xyz(O);
    float n1[3];
    if (!unitNormal(k, l, n, n1)) return true;
    float ol[3], on[3];
    if (!unitFrom(l, o, ol) || !unitFrom(n, o, on)) return false;
    float op[3] = {o[0], o[1], o[2]};
    project_point_to_plane(k, n1, op);
    float nn[3];
    if (!unitNormal(k, l, op, nn, 0.01f) || dot(nn, n1) < 0.173648f) return false;
    float a[3], b[3], c[3];
    if (!unitFrom(n, op, a, 0.01f) || !unitFrom(n, k, b, 0.01f)) return false;
    cross(b, a, c);  // oriented like (K, O, N)
    if (dot(c, n1) < 0.173648f) return false;
    float kl[3], kn[3], oL[3], oN[3];
    if (!unitFrom(l, k, kl) || !unitFrom(l, o, oL) || dot(kl, oL) < -0.5f) return false;
    if (!unitFrom(n, k, kn) || !unitFrom(n, o, oN) || dot(kn, oN) < -0.5f) return false;
    float n2[3];
    if (!unitNormal(l, o, n, n2)) return false;
    // Crease between each pair and the triangles around it.
    float cur = 0, fresh = 0;
    bool hasCur = false, hasNew = false;
    float v = 0;
    if (creaseValue(n1, {{K, L}, {N, K}}, e, f, v)) cur = v, hasCur = true;
    if (creaseValue(n2, {{N, O}, {L, O}}, e, f, v)) cur = hasCur ? std::min(cur, v) : v, hasCur = true;
    float m1[3], m2[3];
    if (unitNormal(k, l, o, m1) && creaseValue(m1, {{K, L}, {L, O}}, e, f, v)) fresh = v, hasNew = true;
    if (unitNormal(k, o, n, m2) && creaseValue(m2, {{N, K}, {N, O}}, e, f, v))
      fresh = hasNew ? std::min(fresh, v) : v, hasNew = true;
    if (hasCur && hasNew) {
      const float ac = std::acos(std::clamp(cur, -1.0f, 1.0f)) * 57.29577951f;
      const float an = std::acos(std::clamp(fresh, -1.0f, 1.0f)) * 57.29577951f;
      if (ac - an >= 10.0f) return true;
      if (an - ac >= 10.0f) return false;
    }
    float cminOld = 0, cmaxOld = 0, cminNew = 0, cmaxNew = 0;
    if (!cornerRange({k, l, n, l, o, n}, cminOld, cmaxOld) || !cornerRange({k, l, o, k, o, n}, cminNew, cmaxNew))
      return false;
    if (cminOld <= -0.766044f && cminNew >= -0.34202f) return true;
    return (cminOld < -0.34202f || cminNew < -0.766044f) && cmaxOld > cmaxNew;
  }

  // One swap attempt on element e; true when it swapped.
  bool swapAt(int e) const {
    if (!triangle(e)) return false;
    float cosine = 0;
    const int c = find_largest_angle_corner(e, cosine);
    if (c < 0 || cosine >= -0.173648f) return false;
    const int* nd = nodes(e);
    const int K = nd[c], L = nd[(c + 1) % 3], N = nd[(c + 2) % 3];
    const int f = find_edge_neighbour(e, L, N);
    if (f == 0 || !triangle(f)) return false;
    const int* fn = nodes(f);
    int O = 0;
    for (int i = 0; i < 3; ++i)
      if (fn[i] != L && fn[i] != N) O = fn[i];
    if (O == 0 || O == K || distance(xyz(K), xyz(O)) > 1.5f * es_) return false;
    // K and O joined already: the swap would double that edge.
    if (edgeNeighbour(K, O, 0, 0) != 0) return false;
    if (!try_diagonal_swap(e, f, K, L, N, O)) return false;
    const int first[3] = {K, L, O}, second[3] = {K, O, N};
    m_.updateElm(e, first);
    m_.updateElm(f, second);
    return true;
  }

  // The first live element of L's list other than e holding L and N next to each other.
  int find_edge_neighbour(int e, int L, int N) const {
    for (int t : elements(L)) {
      if (t == e || m_.label(t) < 1) continue;
      int n = 0, part = 0, kind = 0;
      m_.elmInfo(t, n, part, kind);
      if (n < 3) continue;
      const int* nd = nodes(t);
      for (int i = 0; i < n && i < 8; ++i) {
        const int a = nd[i], b = nd[(i + 1) % n];
        if ((a == L && b == N) || (a == N && b == L)) return t;
      }
    }
    return 0;
  }

  // A triangle whose nodes have no other element.
  bool is_isolated_triangle(int e) const {
    if (!triangle(e)) return false;
    const int* nd = nodes(e);
    for (int i = 0; i < 3; ++i) {
      const std::vector<int>* l = m_.nodeElements(nd[i]);
      if (l == nullptr || l->size() != 1 || (*l)[0] != e) return false;
    }
    return true;
  }

  const ModelMesh& m_;
  float es_;
};

// The element numbers of a sweep, re-reading the last one as elements are appended.
struct Sweep {
  const int* list;
  int first, last, listFlag;
  const ModelMesh& mesh;
  int count0;  // element count at the start
  int lastNow() const { return listFlag != 0 ? last : last + std::max(0, mesh.elementCount() - count0); }
  int element(int i) const { return listFlag != 0 ? list[i] : i; }
};

}  // namespace

void is_interior_node(const ModelMesh& mesh, const std::vector<int>* elms, int node,
                      int& result, int& error) {
  result = 0;
  error = 0;
  if (elms == nullptr) return;
  std::vector<std::pair<int, int>> counts;  // other node, occurrences
  bool any = false;
  for (int e : *elms) {
    if (!liveTriangle(mesh, e)) continue;
    const int* nd = mesh.elementNodes(e);
    if (nd[0] != node && nd[1] != node && nd[2] != node) return;
    any = true;
    for (int i = 0; i < 3; ++i) {
      if (nd[i] == node) continue;
      auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == nd[i]; });
      if (it != counts.end()) {
        ++it->second;
      } else if (!grow([&] { counts.emplace_back(nd[i], 1); }, kNodeFlagMemory)) {
        error = 1;
        return;
      }
    }
  }
  if (!any) return;
  for (const auto& c : counts)
    if (c.second < 2) return;
  result = 1;
}

int check_edge_collapse(const ModelMesh& mesh, int a, int b, const float* p) {
  for (int moved : {a, b}) {
    const std::vector<int>* l = mesh.nodeElements(moved);
    if (l == nullptr) continue;
    for (int e : *l) {
      if (!liveTriangle(mesh, e)) continue;
      const int* nd = mesh.elementNodes(e);
      const int at = Cleanup::position(nd, moved);
      if (at < 0 || Cleanup::position(nd, moved == a ? b : a) >= 0) continue;
      const float* v = mesh.node(nd[(at + 1) % 3]);
      const float* w = mesh.node(nd[(at + 2) % 3]);
      float before[3], after[3];
      if (!unitNormal(mesh.node(moved), v, w, before) || !unitNormal(p, v, w, after)) return 0;
      if (dot(before, after) <= 0.707f) return 0;
    }
  }
  return 1;
}

void merge_nodes(const ModelMesh& mesh, int a, int b, int kind) {
  if (kind == 2)
    mesh.mergeNodes(b, a, 0);
  else
    mesh.mergeNodes(a, b, kind == 0 ? 1 : 0);
}

void merge_free_boundary_nodes(int m, const ModelMesh& mesh, float es, int nodeCount,
                               int& error) {
  error = 0;
  if (m < 1 || m > 3 || nodeCount < 1 || es <= 0.00001f) return;
  struct NodeFlag {
    int node, flag;
  };
  std::vector<NodeFlag> records;
  for (int n = 1; n <= std::min(nodeCount, CLEANUP_MAP_NODES); ++n) {
    const std::vector<int>* l = mesh.nodeElements(n);
    if (l == nullptr || l->empty()) continue;
    int interior = 0, err = 0;
    is_interior_node(mesh, l, n, interior, err);
    if (err == 0 && interior == 0 && !grow([&] { records.push_back({n, 1}); }, kNodeFlagMemory)) err = 1;
    if (err != 0) {
      altFputs("merge_free_boundary_nodes: out of memory.\n");
      error = 1;
      return;
    }
  }
  if (records.empty()) return;
  // New records go in front: the walk runs from the last node collected.
  std::reverse(records.begin(), records.end());
  double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
  for (const NodeFlag& r : records) {
    const float* p = mesh.node(r.node);
    for (int k = 0; k < 3; ++k) low[k] = std::min<double>(low[k], p[k]), high[k] = std::max<double>(high[k], p[k]);
  }
  for (int k = 0; k < 3; ++k) low[k] -= 0.5 * es, high[k] += 0.5 * es;
  FrontNodeTree tree;
  if (!tree.init(low, high)) {
    error = 1;
    return;
  }
  for (NodeFlag& r : records) {
    const float* p = mesh.node(r.node);
    const double key[3] = {p[0], p[1], p[2]};
    int err = 0;
    tree.insert(key, &r, err);
    if (err != 0) {
      error = 1;
      return;
    }
  }
  const Cleanup c(mesh, es);
  std::vector<NodeFlag*> found;
  for (int pass = 0; pass < m; ++pass) {
    const float limit = es * kMergeLimits[pass], half = 1.5f * limit;
    for (NodeFlag& s : records) {
      if (s.flag != 1 || c.elementCount(s.node) == 0) continue;
      const float* ps = mesh.node(s.node);
      const double qlow[3] = {ps[0] - half, ps[1] - half, ps[2] - half};
      const double qhigh[3] = {ps[0] + half, ps[1] + half, ps[2] + half};
      found.clear();
      bool memory = true;
      tree.search(qlow, qhigh, [&](const FrontNodeTree::Node& hit) {
        memory = grow([&] { found.push_back(static_cast<NodeFlag*>(hit.item)); },
                      "search_for_node_candidates: out of memory\n");
        return memory;
      });
      if (!memory) {
        error = 1;
        return;
      }
      NodeFlag* best = nullptr;
      float nearest = 1000000.0f;
      const std::vector<int> around = c.elements(s.node);
      for (auto it = found.rbegin(); it != found.rend(); ++it) {
        NodeFlag* v = *it;
        if (v->flag != 1 || v->node == s.node) continue;
        const float d = distance(ps, mesh.node(v->node));
        if (d > limit || d >= nearest) continue;
        bool shares = false;
        for (int e : around) {
          if (!c.triangle(e) || Cleanup::position(c.nodes(e), v->node) >= 0) {
            shares = true;
            break;
          }
        }
        if (!shares) best = v, nearest = d;
      }
      if (best == nullptr || !c.onlyTriangles(best->node) || c.mergeDuplicates(s.node, best->node))
        continue;
      const float* pv = mesh.node(best->node);
      const float mid[3] = {(ps[0] + pv[0]) * 0.5f, (ps[1] + pv[1]) * 0.5f, (ps[2] + pv[2]) * 0.5f};
      if (check_edge_collapse(mesh, s.node, best->node, mid) != 1) continue;
      merge_nodes(mesh, s.node, best->node, 0);
      s.flag = 0;
      best->flag = 0;
    }
  }
}

void clean_mesh_for_whole_model(const ModelMesh& mesh, const int* list, int first, int last,
                                int listFlag, int nodeCount, float es, int& error) {
  error = 0;
  if (last < first) return;
  const int mapNodes = std::min(nodeCount, CLEANUP_MAP_NODES);
  if (nodeCount > CLEANUP_MAP_NODES)
    altFputs("clean_mesh_for_whole_model: nodes above 250000 are left as they are.\n");
  std::vector<int> marked;
  if (!grow([&] { marked.assign(CLEANUP_MARKED_ELEMENTS + 1, 0); },
            "clean_mesh_for_whole_model: out of memory.\n")) {
    error = 1;
    return;
  }
  for (int n = 1; n <= mapNodes; ++n) mesh.freeMapEntry(n);
  for (int i = first; i <= last; ++i) {
    const int lo = listFlag != 0 ? list[i] : first, hi = listFlag != 0 ? list[i] : last;
    mesh.buildMap(lo, hi, error);
    if (error != 0) return;
    if (listFlag == 0) break;
  }
  const Cleanup c(mesh, es);
  const Sweep sweep{list, first, last, listFlag, mesh, mesh.elementCount()};
  merge_free_boundary_nodes(1, mesh, es, nodeCount, error);
  if (error != 0) return;

  for (int t = 0; t < 5; ++t) {
    const float limit = std::max(es * kCollapseLimits[t], 0.0001f);
    for (int i = sweep.first; i <= sweep.lastNow(); ++i) {
      const int e = sweep.element(i);
      const bool markable = e >= 1 && e <= CLEANUP_MARKED_ELEMENTS;
      if (!c.triangle(e) || (t > 0 && markable && marked[e] != 0)) continue;
      int a = 0, b = 0, longEdges = 1;
      const bool shortEdge = c.find_short_edge(e, limit, a, b, longEdges);
      if (t == 0 && longEdges == 1 && markable) marked[e] = 1;
      if (!shortEdge) continue;
      int ia = 0, ib = 0, err = 0;
      is_interior_node(mesh, mesh.nodeElements(a), a, ia, err);
      if (err == 0) is_interior_node(mesh, mesh.nodeElements(b), b, ib, err);
      if (err != 0) {
        altFputs("clean_mesh_for_whole_model: out of memory.\n");
        error = 1;
        return;
      }
      const int kind = (ia == 0 && ib == 1) ? 1 : (ia == 1 && ib == 0) ? 2 : 0;
      if (t >= 2) {
        const float flatLimit = t == 2 ? 0.866025f : 0.906308f;
        bool memory = true;
        if (!c.flatNode(a, e, flatLimit, memory) && !c.flatNode(b, e, flatLimit, memory)) continue;
      }
      // The node that goes must be used by triangles only.
      if (!c.onlyTriangles(kind == 2 ? a : b) || c.mergeDuplicates(kind == 2 ? b : a, kind == 2 ? a : b))
        continue;
      float p[3];
      const float *pa = mesh.node(a), *pb = mesh.node(b);
      for (int k = 0; k < 3; ++k) p[k] = kind == 1 ? pa[k] : kind == 2 ? pb[k] : (pa[k] + pb[k]) * 0.5f;
      if (check_edge_collapse(mesh, a, b, p) != 1) continue;
      merge_nodes(mesh, a, b, kind);
    }
  }

  int lastError = 0;
  const auto obtusePass = [&](const ObtuseLimits& lim, bool lastPass) {
    int memoryError = 0;
    for (int i = sweep.first; i <= sweep.lastNow(); ++i) {
      c.removeObtuse(sweep.element(i), lim, lastPass, memoryError, lastError);
      if (memoryError != 0) return false;
    }
    return true;
  };
  for (int h = 0; h < 7; ++h)
    if (!obtusePass(kObtuse[h], h == 6)) {
      error = 1;
      return;
    }

  int ignored = 0;
  merge_free_boundary_nodes(3, mesh, es, nodeCount, ignored);

  for (int s = 0; s < 10; ++s) {
    bool swapped = false;
    for (int i = sweep.first; i <= sweep.lastNow(); ++i) swapped = c.swapAt(sweep.element(i)) || swapped;
    if (!swapped) break;
  }

  if (!obtusePass(kObtuse[6], true)) {
    error = 1;
    return;
  }

  for (int i = sweep.first; i <= sweep.lastNow(); ++i) {
    const int e = sweep.element(i);
    if (!c.is_isolated_triangle(e)) continue;
    const int nd[3] = {c.nodes(e)[0], c.nodes(e)[1], c.nodes(e)[2]};
    mesh.deleteElm(e);
    for (int n : nd) mesh.deleteNode(n);
  }
  for (int n = 1; n <= mapNodes; ++n) mesh.freeMapEntry(n);
  error = lastError;
}

}  // namespace pellum::alt
