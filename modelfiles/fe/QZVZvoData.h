#pragma once

#include "ZviControlLine.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace fetext {
class TextSource;
}

// Statuses of the result-file bulk reader (shown through QZVFileErrorReport).
enum QZVZvoStatus : int {
    QZV_ZVO_OK = 0,
    QZV_ZVO_OPEN = 102,       // the file cannot be opened
    QZV_ZVO_FORMAT = 301,     // a section is missing or malformed
    QZV_ZVO_MISMATCH = 302,   // counts or labels differ from the deck's mesh
    QZV_ZVO_FAILED_RUN = 303, // the solver wrote a failure status
    QZV_ZVO_MEMORY = 304,
    QZV_ZVO_NULL = 305
};

// What the expected mesh looks like: node and element labels in internal
// order and the kind of each element (1 quadrilateral, 2 triangle).
struct ZvoMesh {
    std::vector<int> nodeLabels;
    std::vector<int> elementLabels;
    std::vector<int> elementKinds;
};

class QZVZviData;
// The mesh that the solver's result of a deck holds: every node and the
// elements with a set (the deck's lines with set 0 take no element).
ZvoMesh ZvoMeshOfDeck(const QZVZviData& deck);

// The result file (".zvo") as the solver writes it, read in full.
class QZVZvoData {
public:
    static constexpr int kValues = 37;

    QZVZvoData() = default;
    // Reads a result file for the mesh given as 1-based arrays (slot 0 unused):
    // element ids, node ids, four corner nodes per element (a triangle repeats
    // its first node). onePoint is the one-point output flag (control slot 24).
    QZVZvoData(const std::filesystem::path& path, int elementCount, const int* elementIds, int nodeCount,
               const int* nodeIds, const int* connectivity, int onePoint, int& status);

    // Reads result text; throws QZVExceptionInput naming file and line.
    void Parse(const fetext::TextSource& source, const ZvoMesh& mesh, int onePoint);
    // Reads only up to and including the copied deck control section.
    void ParseControl(const fetext::TextSource& source);

    // Status of the run (0 after a normal run) and the count line.
    int status = 0;
    std::array<int, 6> counts{};  // nodes, element lines, 1, step, format version, 0
    ZviControlLine deckControl;   // the copied control records
    std::vector<int> deckControlValues;

    // Per node (internal order).
    std::vector<std::array<float, 4>> initial;  // binder position x, y, z and 0
    std::vector<std::array<float, 3>> blank;    // flat position
    std::vector<std::array<float, 3>> part;     // "x-new" columns (user-defined blank), else zero
    std::vector<std::array<float, 3>> further;  // 3-D nodal forces (the solver writes none: zero)
    bool hasPartPositions = false;

    // Per element: its integration-point records, 37 values each (0 thickness,
    // 1 minor and 2 major strain in per cent, 3 equivalent stress, 4 equivalent
    // strain, 5 theta, 6-8 eps-x, eps-y, gamma; the rest 0).
    std::vector<std::vector<std::array<float, kValues>>> points;
    int edgeLines = 0;

    // Run values: seven control ints (status and the count line), two floats
    // (total energy and the second energy value) and the punch force.
    std::array<int, 7> GetControlInts() const;
    float energy = 0.0f;
    float energy2 = 0.0f;
    double punchForce = 0.0;
    bool hasEnergy = false;  // false when the file ends after the edge stresses

    const std::string& GetMessage() const { return m_message; }
    void Release();

private:
    std::size_t ParseHead(const fetext::TextSource& source);
    std::string m_message;
};
