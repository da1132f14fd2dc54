#pragma once

#include <filesystem>
#include <string>
#include <vector>

class BasicMesh;
class QZVFEModel;

// Statuses of the NASTRAN readers (shown through QZVFileErrorReport).
enum QZVNastranStatus : int {
    QZV_NASTRAN_OK = 0,
    QZV_NASTRAN_OPEN = 102,
    QZV_NASTRAN_UNSUPPORTED = 201,  // an element card the reader does not take
    QZV_NASTRAN_FORMAT = 202,       // a malformed card or a missing node
    QZV_NASTRAN_NO_NODE = 203,
    QZV_NASTRAN_MEMORY = 304
};

// A shell mesh as read from NASTRAN bulk data: 1-based tables with slot 0
// allocated; the connectivity holds node positions, a triangle repeats its
// first node in the fourth place.
struct NastranMesh {
    std::vector<int> nodeIds{0};
    std::vector<double> coordinates{0.0, 0.0, 0.0};
    std::vector<int> elementIds{0};
    std::vector<int> propertyIds{0};
    std::vector<int> connectivity{0, 0, 0, 0};
    int NodeCount() const { return static_cast<int>(nodeIds.size()) - 1; }
    int ElementCount() const { return static_cast<int>(elementIds.size()) - 1; }
    int MaxNodeId() const;
    int MaxElementId() const;
};

// Parses bulk data: GRID and GRID* cards, the shell element cards, small,
// large and free fields with continuation cards. Coordinates are multiplied by
// unitToInch. quadratic = true also takes CQUAD8 and CTRIA6 by their corners.
// Throws QZVExceptionInput naming file and line; the message of an element
// card the reader does not take begins with "unsupported element".
NastranMesh ParseNastranBulk(const std::string& text, const std::string& name, double unitToInch, bool quadratic);

// Reader of a NASTRAN mesh file for the desktop program: the mesh-file unit
// (1 inch, 2 millimetre) converts the coordinates to inches.
class QZVNastranMeshReader {
public:
    QZVNastranMeshReader(const std::filesystem::path& path, int unit, int& status);
    ~QZVNastranMeshReader() { Release(); }

    const NastranMesh& GetMesh() const { return m_mesh; }
    // A new BasicMesh of the read tables (owned by the caller); null when empty.
    BasicMesh* CreateBasicMesh() const;
    const std::string& GetMessage() const { return m_message; }
    // Deletes the built tables.
    void Release();

private:
    NastranMesh m_mesh;
    std::string m_message;
};

// Reader of NASTRAN bulk data into a finite-element part (GRID, GRID*, CQUAD4,
// CQUAD8, CTRIA3, CTRIA6; quadratic elements by their corner nodes). Failures
// are thrown.
class QZVNastranReader {
public:
    QZVNastranReader(QZVFEModel* part, int flag) : m_part(part), m_flag(flag) {}
    void Read(const std::filesystem::path& path);

private:
    QZVFEModel* m_part;
    int m_flag;
};
