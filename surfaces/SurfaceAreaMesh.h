#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class BSplineSurface;
class ModelCurve;

// Triangle strips between the clipped iso-lines of one surface and the sum of
// their areas: the area approximation of the surface area evaluator. The two
// line families are filled by the evaluator; the mesh owns them.
class SurfaceAreaMesh {
public:
    // Index record (a, b, c, d): a, b consecutive points of one line, c, d points
    // of the next line; c == d stands for one triangle (a, b, c), otherwise for
    // the triangles (a, b, c) and (a, c, d).
    using Record = std::array<int32_t, 4>;

    explicit SurfaceAreaMesh(BSplineSurface* surface);
    SurfaceAreaMesh(const SurfaceAreaMesh&) = delete;
    SurfaceAreaMesh& operator=(const SurfaceAreaMesh&) = delete;
    virtual ~SurfaceAreaMesh();

    // Copies the points of both families into the tables and picks the main family;
    // 1 when a table cannot be allocated.
    int CollectPoints();
    // Strips between neighbouring lines of the main family and the end cells of the
    // other family; 1 when a record table cannot be allocated.
    int BuildStrips();
    // Table V searched downward from e - 1 to f: the first point with
    // low - tol < u < high + tol and |v - target| < tol; -1 when none.
    int FindPointOnNextV(int f, int e, double low, double high, double target, double tol) const;
    // The same over table U with u and v exchanged.
    int FindPointOnNextU(int f, int e, double low, double high, double target, double tol) const;
    // Sum of the triangle areas of both record tables; stored and returned.
    double SumArea();
    // Writes both record tables to "mesh.dat" in the folder, one line per record
    // (its index from 0, then a, b, c, d), a line of stars between the tables.
    // False, with the reason in *error when given, when the file cannot be written.
    bool WriteDebug(const std::filesystem::path& folder = ".", std::string* error = nullptr) const;

    ModelCurve* firstU = nullptr;  // u-lines: constant u, running in v
    ModelCurve* lastU = nullptr;
    ModelCurve* firstV = nullptr;  // v-lines: constant v, running in u
    ModelCurve* lastV = nullptr;
    BSplineSurface* surface = nullptr;
    std::vector<double> tableV, tableU;  // u, v, x, y, z per point, in list order
    int32_t countV = 0, countU = 0;
    std::vector<Record> recordsV, recordsU;
    double su = 0.0, sv = 0.0;  // grid steps: a twentieth of the loop box
    // The points' (u, v) and the box are measured from the origin, the surface's
    // parameter (originU, originV): the evaluator puts it at the box's lower corner.
    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;
    double originU = 0.0, originV = 0.0;
    int32_t recordCountV = 0, recordCountU = 0;
    int32_t mainFamily = 0;  // 1: v-lines are the strips, 2: u-lines
    double area = 0.0;
};

// Links a curve at the end of a curve list.
void curve_list_append(ModelCurve* curve, ModelCurve** first, ModelCurve** last);
