// Splitting a surface along a path of picked points.
#include "GeometryEdit.h"

#include "BSplineSurface.h"
#include "ModelCurve.h"
#include "ModelPoint.h"
#include "SurfaceModel.h"
#include "SurfaceSplitter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

// A relative name, so the trace lands in whatever folder is current when the split runs, and a
// later split there overwrites it.
constexpr const char* kTraceFile = "splipboundary.lin";
constexpr const char* kTraceSeparator = "**************\n";

// The trace of a split: every loop point's id in hexadecimal, a line each,
// written as it is made. Not following a link planted under the name.
class SplitTrace {
public:
    // O_TRUNC drops an earlier trace. If the open fails, as O_NOFOLLOW makes it do on a symbolic
    // link, fd_ stays negative and Line skips its writes, so the split never depends on the trace.
    SplitTrace() : fd_(::open(kTraceFile, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644)) {}
    SplitTrace(const SplitTrace&) = delete;
    SplitTrace& operator=(const SplitTrace&) = delete;
    ~SplitTrace() {
        if (fd_ >= 0) ::close(fd_);
    }

    void Points(const BSplineSurface* s) {
        for (const ModelCurve* loop = s->firstLoop; loop != nullptr; loop = loop->next)
            for (const ModelPoint* p = loop->first; p != nullptr; p = p->next) {
                // At most eight hex digits, a newline and the terminator: 10 of the 16 bytes. The
                // unsigned cast prints an id of -1 as ffffffff.
                char line[16];
                const int n = std::snprintf(line, sizeof line, "%x\n", static_cast<std::uint32_t>(p->id));
                Line(line, n);
            }
    }
    // 15 is the length of kTraceSeparator, 14 asterisks and the newline; change both together.
    void Separator() { Line(kTraceSeparator, 15); }

private:
    void Line(const char* text, int n) {
        // A short or failed write ends the trace: fd_ becomes -1, so later lines are dropped and
        // the destructor does not close the descriptor twice.
        if (fd_ >= 0 && n > 0 && ::write(fd_, text, static_cast<std::size_t>(n)) != n) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    int fd_;
};

}  // namespace

int split_surface_along_path(SurfaceModel& model, const std::vector<BSplineSurface*>& surfaces,
                             const std::vector<ModelPoint*>& points, std::string& message) {
    if (check_one_surface_and_points(model, surfaces, points, 2, QZV_TEXT_SPLIT_SURFACE_COUNT,
                                     QZV_TEXT_SPLIT_POINT_COUNT, message) != 0)
        return 1;
    BSplineSurface* surface = surfaces.front();
    // The splitter gets its own array of pointers, in pick order; the caller's vector is const and
    // stays as it is.
    std::vector<ModelPoint*> path = points;
    std::unique_ptr<BSplineSurface> first, second;
    {
        SurfaceSplitter splitter;
        // Split runs only once the line has been accepted. Until both pieces exist the model is
        // not touched, so each refusal can simply return 1.
        if (splitter.SetSplitLine(surface, path.data(), int(path.size())) == nullptr || splitter.Split() != 0) {
            message = QZV_TEXT_NOT_SPLIT;
            return 1;
        }
        first.reset(splitter.TakeFirstPiece());
        second.reset(splitter.TakeSecondPiece());
    }
    if (!first || !second) {
        message = QZV_TEXT_NOT_SPLIT;
        return 1;
    }
    {
        // Opened only after a successful split, so a refused one leaves no trace file. The source
        // surface is still linked while its loops are read.
        SplitTrace trace;
        trace.Points(first.get());
        trace.Separator();
        trace.Points(second.get());
        trace.Separator();
        trace.Points(surface);
    }
    surface_model_append_surface(first.release(), &model);
    surface_model_append_surface(second.release(), &model);
    surface_model_remove_surface(surface, &model.firstSurface, &model.lastSurface);
    // The removal is handed only the two list ends, so the count is lowered here; the appends get
    // the whole model. One surface split in two ends at 1 + 2 - 1 = 2.
    --model.surfaceCount;
    return 0;
}
