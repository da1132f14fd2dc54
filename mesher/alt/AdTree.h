// The alternating digital tree: every item is a point (its key) of a K-dimensional
// space; every tree node owns a box of that space (its region) and holds one item; a
// node's children own the lower and upper halves of its region, cut in the middle of
// coordinate level mod K.  A segment is keyed by its bounding box written as one point
// (minimum corner, then maximum corner), so the boxes overlapping a box become the keys
// inside one box of the key space.  The seven trees of the pipeline are this template
// with their traits (AdTreeKinds.h).  Keys and regions are floats; callers pass doubles.
// Every walk is iterative: the depth follows the key distribution, nothing is balanced.
#pragma once

#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "alt/AltConsole.h"
#include "alt/AltExit.h"

namespace pellum::alt {

// How a tree reports a failure: set the caller's flag, or stop the program.
enum class AdtFailure { Flag, Stop };

template <class Traits>
class AdTree {
 public:
  static constexpr int K = Traits::K;
  using Payload = typename Traits::Payload;

  struct Node {
    int level = 0;
    int occupied = 0;
    float low[K] = {}, high[K] = {}, key[K] = {};
    Payload item{};
    Node* left = nullptr;
    Node* right = nullptr;
  };

  AdTree() = default;
  AdTree(const AdTree&) = delete;
  AdTree& operator=(const AdTree&) = delete;
  ~AdTree() { destroy(); }

  Node* root() const { return root_; }

  // Makes the empty root over [low, high]; false (after the node maker's message) when
  // memory ran out.
  bool init(const double* low, const double* high) {
    destroy();
    float l[K], h[K];
    for (int i = 0; i < K; ++i) l[i] = static_cast<float>(low[i]), h[i] = static_cast<float>(high[i]);
    root_ = makeNode(l, h, 0);
    return root_ != nullptr;
  }

  // Adds the item under the key; err 0, or 1 where the tree reports by flag.
  void insert(const double* key, const Payload& item, int& err) {
    err = 0;
    float k[K];
    toFloat(key, k);
    Node* n = root_;
    if (n == nullptr) return fail(Traits::nullFailure, Traits::insertNull, err);
    for (;;) {
      if (!n->occupied) return store(n, k, item);
      float lo[K], hi[K], mlo[K], mhi[K];
      split(n, lo, hi, mlo, mhi);  // lower half [lo, hi], upper half [mlo, mhi]
      if (n->left == nullptr && n->right == nullptr) {
        const bool lower = inRegion(k, lo, hi);
        Node* c = lower ? makeNode(lo, hi, n->level + 1) : makeNode(mlo, mhi, n->level + 1);
        if (c == nullptr)
          return fail(Traits::memoryFailure, lower ? Traits::noMemoryLeft : Traits::noMemoryRight, err);
        (lower ? n->left : n->right) = c;
        return store(c, k, item);
      }
      if (n->left != nullptr && n->right != nullptr) {
        n = inRegion(k, n->left->low, n->left->high) ? n->left : n->right;
        continue;
      }
      Node* only = n->left != nullptr ? n->left : n->right;
      if (inRegion(k, only->low, only->high)) {
        n = only;
        continue;
      }
      const bool makeRight = n->left != nullptr;
      Node* c = makeRight ? makeNode(mlo, mhi, n->level + 1) : makeNode(lo, hi, n->level + 1);
      if (c == nullptr)
        return fail(Traits::memoryFailure,
                    makeRight ? Traits::noMemoryRightBesideLeft : Traits::noMemoryLeft, err);
      (makeRight ? n->right : n->left) = c;
      return store(c, k, item);
    }
  }

  // Removes the item with that id stored under that key.  Failure n (1 to 4) goes to
  // the tree's reporting; the result is 0 on success.
  int remove(const double* key, int id, int& err) {
    err = 0;
    float k[K];
    toFloat(key, k);
    Node** link = &root_;
    for (;;) {
      Node* n = *link;
      if (n == nullptr || !n->occupied) return removeFailed(1, err);
      if (Traits::id(n->item) != id) {
        if (n->left != nullptr && n->right != nullptr)
          link = inRegion(k, n->left->low, n->left->high) ? &n->left : &n->right;
        else if (n->left != nullptr)
          link = inRegion(k, n->left->low, n->left->high) ? &n->left : nullptr;
        else if (n->right != nullptr)
          link = inRegion(k, n->right->low, n->right->high) ? &n->right : nullptr;
        else
          return removeFailed(4, err);
        if (link == nullptr) return removeFailed(n->left != nullptr ? 2 : 3, err);
        continue;
      }
      if (n->left == nullptr && n->right == nullptr) {
        delete n;
        *link = nullptr;
        return 0;
      }
      Node** from;
      if (n->left != nullptr && n->right != nullptr)
        from = height(n->left) > height(n->right) ? &n->left : &n->right;
      else
        from = n->left != nullptr ? &n->left : &n->right;
      takeLeafItem(from, n);
      return 0;
    }
  }

  // Changes the id of the item carrying oldId on the key's path; failure n (1 to 9).
  int updateId(const double* key, int oldId, int newId, int& err) {
    err = 0;
    float k[K];
    toFloat(key, k);
    Node* n = root_;
    for (;;) {
      if (n == nullptr || !n->occupied) return updateFailed(1, err);
      if (Traits::id(n->item) == oldId) {
        Traits::setId(n->item, newId);
        return 0;
      }
      Node *l = n->left, *r = n->right;
      const auto in = [&](const Node* c) { return inRegion(k, c->low, c->high); };
      if (l != nullptr && r != nullptr) {
        if (l->occupied && r->occupied) n = in(l) ? l : r;
        else if (l->occupied) n = in(l) ? l : nullptr;
        else if (r->occupied) n = in(r) ? r : nullptr;
        else return updateFailed(4, err);
        if (n == nullptr) return updateFailed(l->occupied ? 2 : 3, err);
      } else if (l != nullptr) {
        if (!l->occupied) return updateFailed(6, err);
        if (!in(l)) return updateFailed(5, err);
        n = l;
      } else if (r != nullptr) {
        if (!r->occupied) return updateFailed(8, err);
        if (!in(r)) return updateFailed(7, err);
        n = r;
      } else {
        return updateFailed(9, err);
      }
    }
  }

  // Calls hit(node) for every occupied node whose key lies in [qlow, qhigh], node
  // first, then its left subtree, then its right one; a hit returning false ends the
  // walk.  Returns false when it was ended so.
  template <class Hit>
  bool search(const double* qlow, const double* qhigh, Hit hit) const {
    if (root_ == nullptr) return true;
    float ql[K], qh[K];
    toFloat(qlow, ql);
    toFloat(qhigh, qh);
    std::vector<const Node*> stack{root_};
    while (!stack.empty()) {
      const Node* n = stack.back();
      stack.pop_back();
      if (n->occupied && keyInQuery(n->key, ql, qh) && !hit(*n)) return false;
      for (const Node* c : {n->right, n->left})
        if (c != nullptr && c->occupied && overlaps(c, ql, qh)) stack.push_back(c);
    }
    return true;
  }

  // Frees every node, children before parent.
  void destroy() {
    std::vector<Node*> stack;
    if (root_ != nullptr) stack.push_back(root_);
    while (!stack.empty()) {
      Node* n = stack.back();
      stack.pop_back();
      if (n->left != nullptr) stack.push_back(n->left);
      if (n->right != nullptr) stack.push_back(n->right);
      delete n;
    }
    root_ = nullptr;
  }

  // Height of the subtree at n (0 for none), counted by a full walk.
  static int height(const Node* n) {
    int best = 0;
    std::vector<std::pair<const Node*, int>> stack;
    if (n != nullptr) stack.emplace_back(n, 1);
    while (!stack.empty()) {
      auto [m, d] = stack.back();
      stack.pop_back();
      best = d > best ? d : best;
      if (m->left != nullptr) stack.emplace_back(m->left, d + 1);
      if (m->right != nullptr) stack.emplace_back(m->right, d + 1);
    }
    return best;
  }

  // The routing test: low inclusive, high exclusive.
  static bool inRegion(const float* k, const float* lo, const float* hi) {
    for (int i = 0; i < K; ++i)
      if (!(lo[i] <= k[i] && k[i] < hi[i])) return false;
    return true;
  }

 private:
  Node* root_ = nullptr;

  static void toFloat(const double* in, float* out) {
    for (int i = 0; i < K; ++i) out[i] = static_cast<float>(in[i]);
  }

  static Node* makeNode(const float* lo, const float* hi, int level) {
    Node* n = new (std::nothrow) Node;
    if (n == nullptr) {
      altPuts(Traits::makeNodeMessage);
      return nullptr;
    }
    n->level = level;
    for (int i = 0; i < K; ++i) n->low[i] = lo[i], n->high[i] = hi[i];
    return n;
  }

  static void store(Node* n, const float* k, const Payload& item) {
    n->occupied = 1;
    for (int i = 0; i < K; ++i) n->key[i] = k[i];
    n->item = item;
  }

  static void split(const Node* n, float* lo, float* hi, float* mlo, float* mhi) {
    const int d = n->level % K;
    const float m = (n->low[d] + n->high[d]) * 0.5f;
    for (int i = 0; i < K; ++i) lo[i] = mlo[i] = n->low[i], hi[i] = mhi[i] = n->high[i];
    hi[d] = m;
    mlo[d] = m;
  }

  static bool keyInQuery(const float* k, const float* ql, const float* qh) {
    if (Traits::pointKeys) return inRegion(k, ql, qh);
    for (int i = 0; i < K; ++i)
      if (!(ql[i] <= k[i] && k[i] <= qh[i])) return false;
    return true;
  }

  static bool overlaps(const Node* c, const float* ql, const float* qh) {
    for (int i = 0; i < K; ++i)
      if (!(ql[i] <= c->high[i] && qh[i] >= c->low[i])) return false;
    return true;
  }

  static void fail(AdtFailure how, const char* message, int& err) {
    if (message != nullptr && message[0] != '\0') altPuts(message);
    if (how == AdtFailure::Stop) altExit(1);
    err = 1;
  }

  int removeFailed(int n, int& err) {
    if (Traits::removeMessage[0] != '\0') altPrintf("%s%d\n", Traits::removeMessage, n);
    if (Traits::removeFailure == AdtFailure::Stop) altExit(1);
    err = 1;
    return n;
  }

  int updateFailed(int n, int& err) {
    if (Traits::updateMessage[0] != '\0') altPrintf("%s%d\n", Traits::updateMessage, n);
    if (Traits::updateFailure == AdtFailure::Stop) altExit(1);
    err = 1;
    return n;
  }

  // Moves a leaf item of the subtree at *from into target, freeing that leaf.
  static void takeLeafItem(Node** from, Node* target) {
    for (;;) {
      Node* n = *from;
      if (n->left != nullptr && n->right != nullptr) {
        from = height(n->left) > height(n->right) ? &n->left : &n->right;
        continue;
      }
      if (n->left == nullptr && n->right == nullptr) {
        moveItem(n, target);
        delete n;
        *from = nullptr;
        return;
      }
      Node** child = n->left != nullptr ? &n->left : &n->right;
      Node* c = *child;
      if (c->left == nullptr && c->right == nullptr) {
        moveItem(c, target);
        delete c;
        *child = nullptr;
        return;
      }
      from = child;
    }
  }

  static void moveItem(const Node* from, Node* to) {
    for (int i = 0; i < K; ++i) to->key[i] = from->key[i];
    to->item = from->item;
  }
};

}  // namespace pellum::alt
