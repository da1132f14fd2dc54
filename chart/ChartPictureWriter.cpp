/*
 * Renders a chart into a picture target and stores it as JPEG or TIFF. Write opens the file, has
 * Render fill the pixel rows, encodes them and commits last; a failing step leaves its reason in
 * error_ and ends the run uncommitted.
 */
#include "ChartPictureWriter.h"

#include "AtomicFile.h"
#include "GlReadRows.h"

namespace qzvgraph {

// An ending already present wins over the filter: "plot" with filter 1 becomes "plot.tif", while
// "plot.v2" stays as it is.
std::string PictureFileName(const std::string& chosen, int filterIndex)
{
    const std::filesystem::path p(chosen);
    if (!p.extension().empty()) return chosen;
    if (filterIndex == 1) return chosen + ".tif";
    if (filterIndex == 2) return chosen + ".jpg";
    return chosen;
}

ChartPictureWriter::ChartPictureWriter(gl::GlSurface& surface, int width, int height, const ChartPainter& painter,
                                       const ChartFrame& printFrame, double distance)
    : surface_(surface), width_(width), height_(height), painter_(painter), frame_(printFrame), distance_(distance)
{
}

bool ChartPictureWriter::Render(std::vector<std::uint8_t>& rgb)
{
    if (!surface_.BeginPicture(width_, height_)) {
        error_ = "no picture target of " + std::to_string(width_) + " x " + std::to_string(height_) + " pixels";
        return false;
    }
    const gl::GlApi& g = surface_.Api();
    g.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    g.MatrixMode(GL_PROJECTION);
    g.PushMatrix();
    // Under an identity projection the rectangle from -1 to 1 covers the clip square and serves as
    // white paper.
    g.LoadIdentity();
    g.Color3f(1.0f, 1.0f, 1.0f);
    g.Rectf(-1.0f, -1.0f, 1.0f, 1.0f);
    g.PopMatrix();
    // The paper has written depth values that could hide the chart in a depth test, so only depth
    // is cleared again.
    g.Clear(GL_DEPTH_BUFFER_BIT);
    g.PushMatrix();
    // The shift goes onto the projection matrix, and the pop below takes it off again.
    g.Translated(0.0, 0.0, -distance_);
    g.Color3f(0.0f, 0.0f, 0.0f);
    painter_.Draw(g, frame_, true);
    g.PopMatrix();
    g.MatrixMode(GL_MODELVIEW);
    g.Finish();

    // The rows have to be read before EndPicture gives up the target.
    rgb = gl::ReadRowsTopFirst(g, width_, height_);
    surface_.EndPicture();
    return true;
}

ChartPictureWriter::Result ChartPictureWriter::Write(std::string path)
{
    const picture::PictureFormat format = picture::PictureFormatFor(path);
    // Opening comes before rendering, so a bad path is reported as CannotOpen without drawing
    // anything.
    kestor::AtomicFile file{std::filesystem::path(path)};
    if (!file.ok() || !file.file()) {
        error_ = file.error();
        return Result::CannotOpen;
    }
    std::vector<std::uint8_t> rgb;
    if (!Render(rgb)) return Result::Failed;
    const bool encoded = format == picture::PictureFormat::Jpeg
                             ? picture::WriteJpeg(file.file(), width_, height_, rgb, error_)
                             : picture::WriteTiff(file.file(), width_, height_, rgb, error_);
    if (!encoded) return Result::Failed;
    if (!file.commit()) {
        error_ = file.error();
        return Result::Failed;
    }
    return Result::Written;
}

}  // namespace qzvgraph
