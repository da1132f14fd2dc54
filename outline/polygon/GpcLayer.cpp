/*
 * Runs polygon set operations through Clipper behind a C-style interface. gpc_polygon_clip turns
 * both inputs into integer paths, executes the operation with even-odd filling and turns the
 * solution back into calloc arrays, writing the result last, so a failure leaves it as it was. The
 * hole flags of the inputs are not consulted, since nesting alone decides what is filled; the
 * flags of the result come from path orientation. The arrays belong to the caller until one of the
 * free functions releases them.
 */
#include "GpcLayer.h"

#include "QZVException.h"

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

// Zero elements give null, so null never means failure to the caller. The zeroed memory matters:
// FromPaths relies on vertex pointers being null until they are set.
template <typename T>
T* CAlloc(std::size_t n)
{
    if (n == 0)
        return nullptr;
    void* p = std::calloc(n, sizeof(T));
    if (p == nullptr)
        throw QZVExceptionMemory("polygon clipping");
    return static_cast<T*>(p);
}

ClipperLib::cInt ToClipper(double v)
{
    // Tested before llround, whose result is not defined for values it cannot represent; the limit
    // keeps the scaled value at 1e17 or less, within 64 bits. For example, 1.25 becomes 1250000.
    if (!std::isfinite(v) || std::fabs(v) > kGpcMaxCoordinate)
        throw QZVExceptionInput("polygon clipping: coordinate " + std::to_string(v) + " is out of range");
    return static_cast<ClipperLib::cInt>(std::llround(v * kGpcScale));
}

ClipperLib::Paths ToPaths(const gpc_polygon* p)
{
    ClipperLib::Paths paths;
    if (p == nullptr)
        return paths;
    for (int c = 0; c < p->num_contours; ++c) {
        const gpc_vertex_list& list = p->contour[c];
        ClipperLib::Path path;
        path.reserve(static_cast<std::size_t>(list.num_vertices));
        for (int i = 0; i < list.num_vertices; ++i)
            path.emplace_back(ToClipper(list.vertex[i].x), ToClipper(list.vertex[i].y));
        // Contours of fewer than three vertices enclose no area and are dropped.
        if (path.size() >= 3)
            paths.push_back(std::move(path));
    }
    return paths;
}

void FromPaths(const ClipperLib::Paths& paths, gpc_polygon* out)
{
    out->num_contours = 0;
    out->hole = nullptr;
    out->contour = nullptr;
    if (paths.empty())
        return;
    // Allocated outside the try: if this throws, out is still empty and there is nothing to
    // release.
    out->hole = CAlloc<int>(paths.size());
    try {
        out->contour = CAlloc<gpc_vertex_list>(paths.size());
        for (std::size_t c = 0; c < paths.size(); ++c) {
            const ClipperLib::Path& path = paths[c];
            gpc_vertex_list& list = out->contour[c];
            list.vertex = CAlloc<gpc_vertex>(path.size());
            list.num_vertices = static_cast<int>(path.size());
            for (std::size_t i = 0; i < path.size(); ++i) {
                list.vertex[i].x = static_cast<double>(path[i].X) / kGpcScale;
                list.vertex[i].y = static_cast<double>(path[i].Y) / kGpcScale;
            }
            out->hole[c] = ClipperLib::Orientation(path) ? 0 : 1;
            // Raised only once the contour is complete, so that the clean-up in the catch frees
            // exactly the vertex arrays that exist.
            out->num_contours = static_cast<int>(c + 1);
        }
    } catch (...) {
        gpc_free_polygon(out);
        throw;
    }
}

}  // namespace

void gpc_free_polygon(gpc_polygon* polygon)
{
    if (polygon == nullptr)
        return;
    for (int c = 0; c < polygon->num_contours; ++c)
        std::free(polygon->contour[c].vertex);
    std::free(polygon->contour);
    std::free(polygon->hole);
    // Cleared so that a second call does nothing; the struct itself stays with the caller.
    polygon->num_contours = 0;
    polygon->contour = nullptr;
    polygon->hole = nullptr;
}

void gpc_free_tristrip(gpc_tristrip* tristrip)
{
    if (tristrip == nullptr)
        return;
    for (int s = 0; s < tristrip->num_strips; ++s)
        std::free(tristrip->strip[s].vertex);
    std::free(tristrip->strip);
    tristrip->num_strips = 0;
    tristrip->strip = nullptr;
}

void gpc_add_contour(gpc_polygon* polygon, const gpc_vertex_list* contour, int hole)
{
    const std::size_t n = static_cast<std::size_t>(polygon->num_contours) + 1;
    int* holes = CAlloc<int>(n);
    gpc_vertex_list* lists = static_cast<gpc_vertex_list*>(std::calloc(n, sizeof(gpc_vertex_list)));
    gpc_vertex* vertices = nullptr;
    if (lists != nullptr && contour->num_vertices > 0)
        vertices = static_cast<gpc_vertex*>(std::calloc(static_cast<std::size_t>(contour->num_vertices),
                                                        sizeof(gpc_vertex)));
    // All memory is obtained before the polygon is touched, so a throw leaves it unchanged; lists
    // and vertices use calloc directly because holes must be freed before throwing.
    if (lists == nullptr || (contour->num_vertices > 0 && vertices == nullptr)) {
        std::free(holes);
        std::free(lists);
        throw QZVExceptionMemory("polygon clipping: contour addition");
    }
    for (int c = 0; c < polygon->num_contours; ++c) {
        holes[c] = polygon->hole[c];
        // The vertex arrays move over by pointer, which is why only the two outer arrays are freed
        // below.
        lists[c] = polygon->contour[c];
    }
    if (contour->num_vertices > 0)
        std::memcpy(vertices, contour->vertex, sizeof(gpc_vertex) * static_cast<std::size_t>(contour->num_vertices));
    holes[n - 1] = hole;
    lists[n - 1].num_vertices = contour->num_vertices > 0 ? contour->num_vertices : 0;
    lists[n - 1].vertex = vertices;
    std::free(polygon->hole);
    std::free(polygon->contour);
    polygon->hole = holes;
    polygon->contour = lists;
    polygon->num_contours = static_cast<int>(n);
}

void gpc_polygon_clip(gpc_op op, gpc_polygon* subject, gpc_polygon* clip, gpc_polygon* result)
{
    ClipperLib::Paths solution;
    try {
        ClipperLib::Clipper clipper;
        const ClipperLib::Paths s = ToPaths(subject);
        const ClipperLib::Paths c = ToPaths(clip);
        if (!s.empty())
            clipper.AddPaths(s, ClipperLib::ptSubject, true);
        if (!c.empty())
            clipper.AddPaths(c, ClipperLib::ptClip, true);
        ClipperLib::ClipType type = ClipperLib::ctIntersection;
        switch (op) {
        case GPC_DIFF: type = ClipperLib::ctDifference; break;
        case GPC_INT: type = ClipperLib::ctIntersection; break;
        case GPC_XOR: type = ClipperLib::ctXor; break;
        case GPC_UNION: type = ClipperLib::ctUnion; break;
        }
        clipper.Execute(type, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    } catch (const ClipperLib::clipperException& e) {
        throw QZVExceptionInput(std::string("polygon clipping: ") + e.what());
    } catch (const std::bad_alloc&) {
        throw QZVExceptionMemory("polygon clipping");
    }
    gpc_polygon fresh;
    FromPaths(solution, &fresh);
    // The inputs have been copied into paths, so an aliased one can be released now; any other
    // result is overwritten without freeing what it held.
    if (result == subject || result == clip)
        gpc_free_polygon(result);
    *result = fresh;
}
