// The mesher's node and element tables and its node-to-element map as the whole-model
// clean-up reaches them: the mesher's own routines, passed in.  Node and element ids are
// the tables' 1-based slots.
#pragma once

#include <functional>
#include <vector>

namespace pellum::alt {

struct ModelMesh {
  // Coordinates (three floats) of a node id; the clean-up moves nodes through it.
  std::function<float*(int node)> node;
  // Label (0 for a deleted element), second word and node ids of an element.
  std::function<int(int elm)> label;
  std::function<int(int elm)> word2;
  std::function<const int*(int elm)> elementNodes;
  // MESHCTL's element count, re-read as elements are appended.
  std::function<int()> elementCount;
  // ELM_INFO: node count, part and kind (all 0 for a deleted element).
  std::function<void(int elm, int& nnod, int& part, int& kind)> elmInfo;
  // NODE_ELM_MAP: the element list of a node (nullptr when it has none).
  std::function<const std::vector<int>*(int node)> nodeElements;
  // build_node_elm_map over first..last; status 1 (after its message) when memory ran out.
  std::function<void(int first, int last, int& status)> buildMap;
  // delete_elm_mapped.
  std::function<void(int elm)> deleteElm;
  // update_elm_mapped of a three-node shell with new nodes.
  std::function<void(int elm, const int* nodes)> updateElm;
  // make_elm_mapped of a three-node shell (kind 4); status non-zero when none was made.
  std::function<void(const int* nodes, int part, int word2, int& elm, int& status)> makeElm;
  // The mesher's node merge: a keeps its elements and takes b's (a moves to the midpoint
  // of a and b when midpoint is 1); b's elements holding a go, b is deleted.
  std::function<void(int a, int b, int midpoint)> mergeNodes;
  // delete_node_mapped and free_node_map_entry.
  std::function<void(int node)> deleteNode;
  std::function<void(int node)> freeMapEntry;
};

}  // namespace pellum::alt
