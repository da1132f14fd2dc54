/*
 * Turns the clipped iso-lines of one surface into triangles and sums their areas. CollectPoints
 * flattens both line families into tables and picks the main one, BuildStrips writes index records
 * into those tables, and SumArea reads records and tables together, so the three must run in this
 * order and the tables must not change between the last two. The main family supplies the cells
 * between its neighbouring lines, the other family the cells at its line ends, near the trim
 * loops. Both families go through the same code, with the roles of u and v swapped by a Family
 * view.
 */
#include "SurfaceAreaMesh.h"

#include "ModelCurve.h"
#include "ModelPoint.h"
#include "kestor/AtomicFile.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace {

// Column numbers of the table rows as well as names of the axes; 1 - axis therefore gives the
// other one.
enum { U = 0, V = 1 };

void delete_curves(ModelCurve* curve) {
    while (curve != nullptr) {
        ModelCurve* next = curve->next;
        delete curve;
        curve = next;
    }
}

// Walks the list twice, first to count the points and find the longest curve, then to fill a table
// sized once. If that allocation fails, count is 0, so later steps see an empty family.
int fill_table(const ModelCurve* first, std::vector<double>& table, int32_t& count, double& longest) {
    count = 0;
    longest = 0.0;
    for (const ModelCurve* c = first; c != nullptr; c = c->next) {
        for (const ModelPoint* p = c->first; p != nullptr; p = p->next) ++count;
        const double length = c->Length();
        if (length > longest) longest = length;
    }
    try {
        table.assign(size_t(count) * 5, 0.0);
    } catch (const std::bad_alloc&) {
        count = 0;
        return 1;
    }
    double* e = table.data();
    for (const ModelCurve* c = first; c != nullptr; c = c->next)
        for (const ModelPoint* p = c->first; p != nullptr; p = p->next, e += 5) {
            e[0] = p->u, e[1] = p->v, e[2] = p->x, e[3] = p->y, e[4] = p->z;
        }
    return 0;
}

// Table search of FindPointOnNextV (run = U) and FindPointOnNextU (run = V).
int find_point(const std::vector<double>& table, int run, int f, int e, double low, double high,
               double target, double tol) {
    // Going downward yields the point farthest along the line first. A second call with that index
    // as e then finds the one before it, which is how the callers get both far corners of a cell.
    for (int i = e - 1; i >= f; --i) {
        const double* p = &table[size_t(i) * 5];
        if (p[run] > low - tol && p[run] < high + tol && std::fabs(p[1 - run] - target) < tol) return i;
    }
    return -1;
}

// One family's view of the tables for the strip building: lines running along
// `run`, neighbouring lines one step `across` apart.
struct Family {
    const std::vector<double>* table;
    int count;
    int run;
    double runMin, runStep, crossStep;
    std::vector<SurfaceAreaMesh::Record>* records;
};

double coordinate(const Family& f, int i, int axis) { return (*f.table)[size_t(i) * 5 + axis]; }

// Cells between each line of the family and the next one.
void strips(const Family& f) {
    // The stored coordinates were rounded to float, so grid positions are matched within a
    // thousandth of a cell.
    const double tol = 0.001 * f.runStep;
    const int across = 1 - f.run;
    for (int i = 1; i < f.count; ++i) {
        const int p = i - 1;
        const double runP = coordinate(f, p, f.run), runI = coordinate(f, i, f.run);
        // The table has no line marks; a fall in the running coordinate is the only sign of a new
        // line. Two pieces of one line on either side of a hole therefore read as a single line.
        if (runI < runP) continue;  // a new line starts at i
        // Lower grid position of the cell holding p. With step 0.2 and runMin 0, a point at
        // 0.59999 gives (0.59999 + 0.0002) / 0.2 = 3.0009, hence 0.6; without tol it would fall
        // into the cell at 0.4.
        const double low = f.runMin + f.runStep * std::trunc((runP - f.runMin + tol) / f.runStep);
        // Skips a segment that leaves its cell, such as the jump across a hole: from 0.43 to 0.87
        // the cell starts at 0.4, and 0.47 exceeds 0.2002.
        if (runI - low > f.runStep + tol) continue;
        const double target = coordinate(f, p, across) + f.crossStep;
        // Neighbouring lines come later in the table, so the search starts behind i. c1 is the
        // corner on i's side and c2 the one on p's side, which makes p, i, c1, c2 a walk around
        // the cell.
        const int c1 = find_point(*f.table, f.run, i + 1, f.count, low, low + f.runStep, target, tol);
        if (c1 < 0) continue;
        int c2 = find_point(*f.table, f.run, i + 1, c1, low, low + f.runStep, target, tol);
        // With one point in reach the cell shrinks to the triangle p, i, c1, marked by equal last
        // indices.
        if (c2 < 0) c2 = c1;
        f.records->push_back({p, i, c1, c2});
    }
}

// The cells at both ends of each line of the family (first and last segment).
void line_ends(const Family& f) {
    // Covers what the strips of the main family leave open: its outermost lines stop short of the
    // trim loops, while the first and last segments of the crossing lines reach them.
    const double tol = 0.001 * f.runStep;
    const int across = 1 - f.run;
    auto segment = [&](int first, int second, int from) {
        const double low = f.runMin + f.runStep * std::trunc((coordinate(f, first, f.run) - f.runMin + tol) / f.runStep);
        const double target = coordinate(f, first, across) + f.crossStep;
        int c1 = find_point(*f.table, f.run, from, f.count, low, low + f.runStep, target, tol);
        int c2 = c1 >= 0 ? find_point(*f.table, f.run, from, c1, low, low + f.runStep, target, tol) : -1;
        if (c1 < 0 && c2 < 0) return;
        if (c2 < 0) c2 = c1;
        f.records->push_back({first, second, c1, c2});
    };
    bool lineStart = true;
    // j runs one past the last point so that the end of the table closes the last line. With
    // running values 0, 0.2, 0.4, 0, 0.2, 0.4 the segments are 0-1, 1-2, 3-4 and 4-5.
    for (int j = 1; j - 1 < f.count; ++j) {
        if (lineStart) {
            if (j < f.count) segment(j - 1, j, j);
            lineStart = false;
            continue;
        }
        if (j < f.count && coordinate(f, j, f.run) >= coordinate(f, j - 1, f.run)) continue;
        // Line end: a new line starts at j, or the table ends.
        if (j >= 2) segment(j - 2, j - 1, j);
        lineStart = true;
    }
}

// Half the length of the cross product of two sides; x, y, z are columns 2 to 4 of a row.
double triangle_area(const double* a, const double* b, const double* c) {
    const double ab[3] = {b[2] - a[2], b[3] - a[3], b[4] - a[4]};
    const double ac[3] = {c[2] - a[2], c[3] - a[3], c[4] - a[4]};
    const double n[3] = {ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2],
                         ab[0] * ac[1] - ab[1] * ac[0]};
    return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2.0;
}

// The indices mean rows of the family's own table, so records and table must come from the same
// family.
double records_area(const std::vector<double>& table, const std::vector<SurfaceAreaMesh::Record>& records,
                    int32_t count) {
    double sum = 0.0;
    for (int32_t r = 0; r < count; ++r) {
        const SurfaceAreaMesh::Record& rec = records[size_t(r)];
        const double* a = &table[size_t(rec[0]) * 5];
        const double* b = &table[size_t(rec[1]) * 5];
        const double* c = &table[size_t(rec[2]) * 5];
        sum += triangle_area(a, b, c);
        if (rec[2] != rec[3]) sum += triangle_area(a, c, &table[size_t(rec[3]) * 5]);
    }
    return sum;
}

}  // namespace

// Overwrites both links of the curve, which must not be in another list. *first changes only when
// the list was empty, marked by a null *last.
void curve_list_append(ModelCurve* curve, ModelCurve** first, ModelCurve** last) {
    curve->next = nullptr;
    curve->prev = *last;
    if (*last != nullptr) (*last)->next = curve;
    else *first = curve;
    *last = curve;
}

SurfaceAreaMesh::SurfaceAreaMesh(BSplineSurface* s) : surface(s) {}

// Deleting from the two heads reaches every curve of both lists; the surface is only referred to
// and stays.
SurfaceAreaMesh::~SurfaceAreaMesh() {
    delete_curves(firstU);
    delete_curves(firstV);
}

int SurfaceAreaMesh::CollectPoints() {
    double longestV = 0.0, longestU = 0.0;
    if (fill_table(firstV, tableV, countV, longestV) != 0) return 1;
    if (fill_table(firstU, tableU, countU, longestU) != 0) return 1;
    // The family with the longest single curve becomes the main one; on a tie it is the u-lines.
    mainFamily = longestV > longestU ? 1 : 2;
    return 0;
}

int SurfaceAreaMesh::BuildStrips() {
    recordsV.clear();
    recordsU.clear();
    // Zeroed before building, so a failed run leaves both counts at 0 and SumArea returns 0
    // instead of a partial sum.
    recordCountV = recordCountU = 0;
    // v-lines run in u, so su is their step along the line and sv the distance to the next line;
    // for the u-lines the two change places.
    const Family v{&tableV, countV, U, umin, su, sv, &recordsV};
    const Family u{&tableU, countU, V, vmin, sv, su, &recordsU};
    try {
        if (mainFamily == 1) {
            strips(v);
            line_ends(u);
        } else {
            strips(u);
            line_ends(v);
        }
    } catch (const std::bad_alloc&) {
        recordsV.clear();
        recordsU.clear();
        return 1;
    }
    recordCountV = int32_t(recordsV.size());
    recordCountU = int32_t(recordsU.size());
    return 0;
}

int SurfaceAreaMesh::FindPointOnNextV(int f, int e, double low, double high, double target, double tol) const {
    return find_point(tableV, U, f, e, low, high, target, tol);
}

int SurfaceAreaMesh::FindPointOnNextU(int f, int e, double low, double high, double target, double tol) const {
    return find_point(tableU, V, f, e, low, high, target, tol);
}

double SurfaceAreaMesh::SumArea() {
    area = records_area(tableV, recordsV, recordCountV) + records_area(tableU, recordsU, recordCountU);
    return area;
}

bool SurfaceAreaMesh::WriteDebug(const std::filesystem::path& folder, std::string* error) const {
    std::string text;
    // Five 32-bit numbers of at most 11 characters, four blanks, the newline and the terminator
    // need 61.
    char line[80];
    auto put = [&](const std::vector<Record>& records, int32_t count) {
        for (int32_t k = 0; k < count && k < int32_t(records.size()); ++k) {
            const Record& r = records[size_t(k)];
            std::snprintf(line, sizeof line, "%4d %4d %4d %4d %4d\n", k, r[0], r[1], r[2], r[3]);
            text += line;
        }
    };
    put(recordsV, recordCountV);
    text += "\n********\n";
    put(recordsU, recordCountU);
    return kestor::writeFileAtomically(folder / "mesh.dat", text, error);
}
