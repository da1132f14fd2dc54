/*
 * Turns a text mesh into spline surfaces written as LIN text. The batch entry checks the angle and
 * the picks before it opens the input, reads the mesh into flat arrays and builds the head record
 * from them. Mode and variant then choose a chain of steps: sections first, an optional trim, then
 * the surface. The finished surface is taken from the record linked after the head, and that
 * record is what the writer formats and saves. A step that returns a nonzero code ends the run
 * before the output file is touched.
 */
#include "BinderBatch.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "AtomicFile.h"
#include "BinderAutomatic.h"
#include "BinderOutlineBinder.h"
#include "BinderParallel.h"
#include "BinderSections.h"
#include "BinderTranslational.h"
#include "LinFormat.h"

namespace {

void Row(std::string& out, const float* v, int n)
{
    for (int i = 0; i < n; ++i) out += "     " + lin::FormatReal(v[i]);
    out += "\n";
}

// Three values go on a line and the last line takes the rest, so 8 knots give lines of 3, 3 and 2.
// An empty list writes nothing, not even a line end.
void RealList(std::string& out, const std::vector<float>& v)
{
    for (std::size_t i = 0; i < v.size(); i += 3) Row(out, v.data() + i, static_cast<int>(std::min<std::size_t>(3, v.size() - i)));
}

// Callers pass only the numbers their format uses; the zero defaults fill the rest, and snprintf
// ignores arguments beyond the format. Five integers of full width still fit the buffer.
std::string Printf(const char* format, int a, int b = 0, int c = 0, int d = 0, int e = 0)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, a, b, c, d, e);
    return buffer;
}

}  // namespace

std::string BinderSurfacesText(const BinderRecord& record)
{
    std::string out = "VELT DATA (LARGE FORMAT) \nPART GEOMET \n";
    // A record without a result still gives the two heading lines, so the text is never empty.
    if (!record.result) return out;
    int number = 0;
    for (const SplineSurfaceRecord& s : record.result->surfaces) {
        out += Printf("SURF%7d \n", ++number);
        out += Printf("%5d%5d%5d%6d \n", s.header[0], s.header[1], s.header[2], s.header[3]);
        // Counts are written as the highest index, not the number of control points: a row of 4
        // points is written as 3.
        out += Printf("%5d%5d%5d%5d%5d \n", s.countU - 1, s.countV - 1, s.degreeU, s.degreeV, s.kind);
        RealList(out, s.knotsU);
        RealList(out, s.knotsV);
        // Kinds above 10 carry weights; SurfaceToModelSurface uses the same test, so the two must
        // change together.
        if (s.kind > 10) RealList(out, s.weights);
        for (std::size_t i = 0; i + 2 < s.control.size(); i += 3) Row(out, &s.control[i], 3);
        // The ends of the knot vectors are written as the parameter range. Both vectors must hold
        // at least one knot here.
        const float u[2] = {s.knotsU.front(), s.knotsU.back()}, v[2] = {s.knotsV.front(), s.knotsV.back()};
        Row(out, u, 2);
        Row(out, v, 2);
        int line = 0;
        for (const PointChain& loop : s.trimLoops) {
            out += Printf("LINE%7i \n", ++line);
            for (const ChainPoint& p : loop.points) {
                const float xyz[3] = {p.x, p.y, p.z};
                Row(out, xyz, 3);
            }
        }
        if (s.header[1] != 0) {
            for (const PointChain& loop : s.trimLoops) {
                out += Printf("LINE%7i \n", ++line);
                for (const ChainPoint& p : loop.points) {
                    const float uv[3] = {p.slope, p.v, 0.0f};
                    Row(out, uv, 3);
                }
            }
        }
    }
    return out;
}

// The whole text is built in memory before the writer is called. The reason is passed on only on
// failure, and a null error pointer drops it.
int WriteBinderSurfaces(const BinderRecord& record, const std::string& path, std::string* error)
{
    std::string reason;
    if (!kestor::writeFileAtomically(path, BinderSurfacesText(record), &reason)) {
        if (error != nullptr) *error = reason;
        return kBinderNoOutput;
    }
    return kBinderOk;
}

namespace {

// Reads the mesh of the batch input; false with a message on a bad record.
bool ReadBatchMesh(std::istream& in, std::vector<float>& xyz, std::vector<int>& nodeIds, std::vector<int>& elements,
                   std::vector<int>& elementIds, std::string& message)
{
    long nodes = 0, elems = 0;
    // Extraction is tested first, so the sign tests see only counts that were really read. Both
    // must be at least 1.
    if (!(in >> nodes >> elems) || nodes <= 0 || elems <= 0) {
        message = "the first line must give the node and element counts";
        return false;
    }
    // Counts beyond what the file could hold are refused before any allocation.
    if (nodes > 50000000 || elems > 50000000) {
        message = "node or element count too large";
        return false;
    }
    for (long i = 0; i < nodes; ++i) {
        int id;
        double x, y, z;
        // Coordinates are read as doubles and tested for finite values before they are narrowed to
        // the floats of the mesh.
        if (!(in >> id >> x >> y >> z) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
            message = "node record " + std::to_string(i + 1) + " is not a number and three coordinates";
            return false;
        }
        nodeIds.push_back(id);
        xyz.insert(xyz.end(), {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    }
    for (long e = 0; e < elems; ++e) {
        int id, f1, f2, f3, four;
        int n[4] = {};
        // The fifth number decides how many nodes follow: 1 means four, anything else three. The
        // fourth node is read only in the first case, otherwise the read would swallow the id of
        // the next element.
        if (!(in >> id >> f1 >> f2 >> f3 >> four) || !(in >> n[0] >> n[1] >> n[2]) ||
            (four == 1 && !(in >> n[3]))) {
            message = "element record " + std::to_string(e + 1) + " is incomplete";
            return false;
        }
        // A triangle repeats its first node, so 5 6 7 is stored as 5 6 7 5. FillBinderRecord
        // recognises triangles by exactly this.
        if (four != 1) n[3] = n[0];
        elementIds.push_back(id);
        elements.insert(elements.end(), n, n + 4);
    }
    return true;
}

}  // namespace

int RunBinderBatch(const std::string& inputPath, int mode, int variant, float extension, const BinderPicks& picks,
                   const std::string& outputPath, double angle, int flattenEnds)
{
    // Written as a negated range so that a NaN angle, which fails both comparisons, is refused
    // too.
    if (!(angle >= 0.0 && angle <= 90.0)) return kBinderBadAngle;
    // The cosine of the complement equals the sine of the angle: 60 degrees gives cos 30, about
    // 0.866.
    const double cosine = std::cos((90.0 - angle) * 0.017453292519944444);
    for (float v : picks.p)
        if (!std::isfinite(v)) {
            std::fprintf(stderr, "binder: a picked point is not a number\n");
            return kBinderFailed;
        }
    int autoExtension = 0;
    // Zero, negative and NaN extensions all become -1 with the automatic flag set; a positive one
    // is passed on as given.
    if (!(extension > 0.0f)) extension = -1.0f, autoExtension = 1;
    std::ifstream in(inputPath);
    if (!in) return kBinderNoInput;
    std::vector<float> xyz;
    std::vector<int> nodeIds, elements, elementIds;
    std::string message;
    if (!ReadBatchMesh(in, xyz, nodeIds, elements, elementIds, message)) {
        std::fprintf(stderr, "binder: %s: %s\n", inputPath.c_str(), message.c_str());
        return kBinderNoInput;
    }
    std::unique_ptr<BinderRecord> head =
        BuildBinderRecord(elements.data(), xyz.data(), static_cast<int>(nodeIds.size()),
                          static_cast<int>(elementIds.size()), nodeIds.data(), elementIds.data());
    if (!head || EnsureBinderResult(*head) == nullptr) return kBinderFailed;
    // Starts as a failure so that a mode no branch handles returns an error after its message.
    int code = kBinderFailed;
    if (mode == 1) {
        code = BuildCrossSections(*head, picks);
        // The trim works on the sections just built and must come before the surface step. Its own
        // code is not passed on; a failed trim is reported as the general failure.
        if (code == 0 && TrimSectionsAtPicks(*head, variant, picks) != 0) code = kBinderFailed;
        if (code == 0) code = BuildTranslationalBinder(*head, extension, autoExtension, picks, cosine, flattenEnds);
    } else if (mode == 2 && variant == 1) {
        code = BuildParallelSections(*head, picks);
        if (code == 0) code = BuildParallelBinder(*head, extension, autoExtension, picks, cosine);
    } else if (mode == 2) {
        code = BuildParallelSections(*head, picks);
        if (code == 0) code = BuildOutlineBinder(*head, extension, autoExtension, picks, cosine);
    } else if (mode == 3) {
        code = BuildCrossSections(*head, picks);
        if (code == 0) code = BuildAutomaticBinder(*head, variant, extension, autoExtension, picks);
    } else {
        std::fprintf(stderr, "binder: construction mode %d variant %d is not available\n", mode, variant);
    }
    if (code != 0) return code;
    // A construction links its result record after the head, so an empty link means there is
    // nothing to write even though the steps returned 0.
    if (!head->next) {
        std::fprintf(stderr, "binder: no binder surface was built\n");
        return kBinderFailed;
    }
    std::string reason;
    if (WriteBinderSurfaces(*head->next, outputPath, &reason) != 0) {
        std::fprintf(stderr, "binder: %s\n", reason.c_str());
        return kBinderNoOutput;
    }
    return kBinderOk;
}
