#pragma once

#include "ZviControlLine.h"

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The contents of a solver deck, block by block, as plain data. The deck
// readers fill it, the deck writers write it; the part-model adapters turn it
// into kernel objects and back. Node and element numbers inside the deck are
// internal numbers: 1-based positions in the node and element lists.
struct ZviNode {
    int label = 0;
    double x = 0.0, y = 0.0, z = 0.0;
    bool operator==(const ZviNode&) const = default;
};

struct ZviElement {
    int label = 0;
    int set = 1;      // material number; negative: welded-blank element; 0: ignored line
    int marker = 1;   // user-defined blank: 1 may be remeshed, 0 minimum part
    int fourth = 0;   // not used by the solver
    int kind = 1;     // 1 quadrilateral, 2 triangle (4, 5 quadratic kinds)
    std::vector<int> nodes;  // internal node numbers
    bool operator==(const ZviElement&) const = default;
};

// Node count of an element kind: 4, 3, 9, 6; 0 for an unknown kind.
int ZviNodesOfKind(int kind);
// Integration points of a kind as the result file counts them: 4, 1, 9, 7.
int ZviPointsOfKind(int kind);

struct ZviMaterial {
    int kind = 0;                    // 1: carries a stress-strain curve
    std::string title;               // first name
    std::string name;                // second name: type and grade
    std::array<double, 24> values{}; // deck order; [0] number, [13] thickness (inch), [17] friction
    std::vector<std::pair<double, double>> points;  // stress-strain points (strain, stress psi)
    std::vector<std::pair<double, double>> flc;     // forming-limit points (minor, major), per cent
    int userFlc = 0;
    int fld0FromCurve = 0;
    bool operator==(const ZviMaterial&) const = default;
};

// Block VI: the reference line of the auto-boundary conditions.
struct ZviKvikLine {
    bool present = false;
    double r1 = 0.0, r2 = 0.0;
    int refNode = 0;
    double cxx = 0.0, cyy = 0.0, cxy = 0.0;
    std::string path;
    int separateFile = 0;
    bool operator==(const ZviKvikLine&) const = default;
};

// Block VIII: one nodal displacement table.
struct ZviDispLine {
    int node = 0;
    int code = 0;   // six-digit fixity word: first digit x, second y
    double a = 0.0, b = 0.0;
    double r1 = 0.0, r2 = 0.0, r3 = 0.0;
    double g = 0.0, h = 0.0;
    bool operator==(const ZviDispLine&) const = default;
};
struct ZviDispTable {
    int number = 0;
    int direction = 0;  // below 6 displacement, 6 or more sliding
    int fourth = 0;
    int kind = 1;       // 0: table ignored (lines of node, code, a, b)
    int sixth = 0;
    std::vector<ZviDispLine> lines;
    bool operator==(const ZviDispTable&) const = default;
};

// Block IX: pressure pads.
struct ZviPadLine {
    int element = 0;
    int on = 1;
    double pressure = 0.0;
    std::array<int, 4> flags{};
    bool operator==(const ZviPadLine&) const = default;
};
struct ZviPad {
    double pressure = 0.0;
    std::vector<ZviPadLine> lines;
    bool operator==(const ZviPad&) const = default;
};

// Block XII: blank holder (traction) zones.
struct ZviTractionLine {
    int element = 0;
    std::array<int, 3> nodes{};      // first, middle (0 for linear elements), last
    std::vector<double> values;       // two per edge node
    bool operator==(const ZviTractionLine&) const = default;
};
struct ZviTractionZone {
    int number = 0;
    double force = 0.0;   // the zone's blank-holder force (third header value)
    int i1 = 0;
    double r2 = 0.0, r3 = 0.0;
    int active = 1;
    int i2 = 0, i3 = 0;
    double r4 = 0.0;
    int i4 = 0;
    std::vector<ZviTractionLine> lines;
    bool operator==(const ZviTractionZone&) const = default;
};

// Blocks XV and XVII: lines across elements by natural coordinates.
struct ZviBendLine {
    int element = 0, flag = 1;
    double xi1 = 0.0, eta1 = 0.0, xi2 = 0.0, eta2 = 0.0;
    double radius = 0.0, friction = 0.0, angle = 0.0;
    bool operator==(const ZviBendLine&) const = default;
};
struct ZviBead {
    int element = 0, flag = 1;
    double xi1 = 0.0, eta1 = 0.0, xi2 = 0.0, eta2 = 0.0;
    double restraint = 0.0, last = 0.0;
    bool operator==(const ZviBead&) const = default;
};
struct ZviLock {
    int node = 0, flag = 1;
    bool operator==(const ZviLock&) const = default;
};

// Block XXVIII: integration-point set numbers of a welded-blank element.
struct ZviWeld {
    int element = 0;
    std::vector<int> sets;
    bool operator==(const ZviWeld&) const = default;
};

// Block XXXII: boundary-condition lines.
struct ZviLinePoint {
    int flag = 1;  // 1 vertex, 0 traced point; negative: skipped by the solver
    double x = 0.0, y = 0.0, z = 0.0;
    bool operator==(const ZviLinePoint&) const = default;
};
struct ZviLine {
    int entity = 0;  // 1-based position of the owning entity among the deck's entities, 0 free
    int flags = 2;   // 1 closed, 2 traced
    int kind = 0;    // process entity type; 10 user-defined blank outline
    std::vector<ZviLinePoint> points;
    bool operator==(const ZviLine&) const = default;
};

// Block XXX: the desktop's own record of a process entity (its settings and
// mesh references in the entity's own packing); the solver skips the block.
struct ZviEntityRecord {
    int type = 0;
    int active = 1;
    std::vector<double> reals;
    std::vector<int> ints;
    bool operator==(const ZviEntityRecord&) const = default;
};

// Block XXXI: a geometry point mapped onto the part (element number 1-based).
struct ZviMappedPoint {
    double x = 0.0, y = 0.0, z = 0.0;
    int element = 0;
    double xi = 0.0, eta = 0.0;
    bool operator==(const ZviMappedPoint&) const = default;
};

// Block XXXIV: mesh generation record.
struct ZviMeshGeneration {
    int state = -1;
    int uniform = -1;
    double elementSize = 0.0, maxElementSize = 0.0, chordalRatio = 0.05, uniformSize = 0.0, offset = 0.0;
    bool operator==(const ZviMeshGeneration&) const = default;
};

// The deck's mesh as 1-based tables with slot 0 allocated, as the display
// mesh takes them: node ids and coordinates (three a node), element ids,
// property ids (the material number), four corner nodes (positions; a
// triangle repeats its first node) and four attributes (set, marker, fourth
// value, kind) per element.
struct ZviMeshArrays {
    int nodeCount = 0, elementCount = 0, maxNodeId = 0, maxElementId = 0;
    std::vector<int> nodeIds, elementIds, propertyIds, connectivity, headers;
    std::vector<double> coordinates;
};

class QZVZviData {
public:
    QZVZviData();
    // Reads the raw contents of a deck; status 0 on success, 101 for a malformed
    // deck, 102 when the file cannot be opened, 304 when memory runs out.
    QZVZviData(const std::filesystem::path& path, int& status);

    std::vector<std::string> header;  // records before the first separator
    ZviControlLine control;
    std::vector<ZviNode> nodes;
    std::vector<ZviElement> elements;
    std::vector<ZviMaterial> materials;  // the deck's materials without the solver's extra last row
    ZviKvikLine kvik;
    std::vector<ZviDispTable> dispTables;
    std::vector<ZviPad> pads;
    std::vector<ZviTractionZone> zones;
    std::vector<ZviBendLine> bendLines;
    std::vector<ZviBead> beads;
    std::vector<ZviLock> locks;
    std::vector<ZviWeld> welds;
    double friction = 0.1;
    bool hasFriction = false;
    std::vector<ZviEntityRecord> entities;
    std::vector<std::vector<ZviMappedPoint>> mapped;
    std::vector<ZviLine> lines;
    std::array<double, 16> matrix{};  // row by row
    bool hasMeshGeneration = false;
    ZviMeshGeneration meshGeneration;

    bool operator==(const QZVZviData&) const = default;

    int GetNodeCount() const { return static_cast<int>(nodes.size()); }
    int GetElementCount() const { return static_cast<int>(elements.size()); }
    // Element lines with a set number other than 0; the ignored lines follow them.
    int GetEffectiveElementCount() const;
    int GetMaxNodeId() const;
    int GetMaxElementId() const;
    // The four corner nodes of element i (0-based), internal numbers; a triangle
    // repeats its first node in the fourth place.
    std::array<int, 4> GetCornerNodes(int i) const;
    // Element attributes: set, marker, fourth value, kind.
    std::array<int, 4> GetElementHeader(int i) const;

    ZviMeshArrays MakeMeshArrays() const;

    // The control line as the deck carries it: the counts taken from the data.
    ZviControlLine CompleteControl() const;
    // Release frees the contents.
    void Release();
};
