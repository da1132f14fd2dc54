/*
 * Renders the view off screen in print colours, reads the pixels back and encodes them into a
 * file. Each way in ends in Export, which opens the file first, then renders, encodes and commits,
 * and stops at the first step that fails with the reason kept in the error text. Rendering borrows
 * the live view's colours and camera and puts them back before it returns.
 */
#include "PictureExporter.h"

#include "AtomicFile.h"
#include "CDrevantoDoc.h"
#include "DocumentUi.h"
#include "GlSurface.h"
#include "PictureFile.h"
#include "GlReadRows.h"
#include "ViewCore.h"
#include "ViewStrings.h"

#include <array>

namespace view {

PictureExporter::PictureExporter(CDrevantoDoc& doc, ViewCore& view, gl::GlSurface& surface)
    : doc_(doc), view_(view), surface_(surface)
{
}

bool PictureExporter::WritePicture(const std::filesystem::path& path, Format)
{
    // The name decides the format, as for the export command.
    return Export(path.string());
}

bool PictureExporter::WriteReportPicture(const std::filesystem::path& path)
{
    return Export(path.string(), true);
}

bool PictureExporter::Export(std::string fileName, bool clearOfColourBar)
{
    error_.clear();
    written_.clear();
    // Comes before the file is opened, because a name without a known ending gets its ".tif" here.
    const picture::PictureFormat format = picture::PictureFormatFor(fileName);
    kestor::AtomicFile file{std::filesystem::path(fileName)};
    if (!file.ok() || !file.file()) {
        error_ = file.error();
        if (DocumentUi* ui = doc_.GetUi()) ui->MessageBox(ViewString(kStrCannotOpenFile), DocumentUi::kError);
        return false;
    }
    const int width = view_.ClientWidth(), height = view_.ClientHeight();
    std::vector<std::uint8_t> rgb;
    if (!Render(width, height, clearOfColourBar, rgb)) return false;
    const bool encoded = format == picture::PictureFormat::Jpeg
                             ? picture::WriteJpeg(file.file(), width, height, rgb, error_)
                             : picture::WriteTiff(file.file(), width, height, rgb, error_);
    if (!encoded) return false;
    // Committed only once the whole picture is encoded; the written name is set after that, so it
    // stays empty when an export fails.
    if (!file.commit()) {
        error_ = file.error();
        return false;
    }
    written_ = fileName;
    return true;
}

bool PictureExporter::Render(int width, int height, bool clearOfColourBar, std::vector<std::uint8_t>& rgb)
{
    // Failing here leaves the view untouched, as no colour or camera has been changed yet.
    if (!surface_.BeginPicture(width, height)) {
        error_ = "no picture target of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    // Print colours for this picture only: white background, black part edges.
    ColourTable& colours = view_.Colours();
    std::array<unsigned char, 3> background{}, edges{};
    std::copy_n(colours.GetColour(1), 3, background.begin());
    std::copy_n(colours.GetColour(2), 3, edges.begin());
    colours.SetColour(1, 255, 255, 255);
    colours.SetColour(2, 0, 0, 0);
    // The report's picture: the camera of this picture only.
    const Matrix4 projection = view_.Projection();
    if (clearOfColourBar)
        view_.SetCamera(view_.ModelView(), view_.ProjectionClearOf(view_.ColourBarReach(true), width, height));
    view_.DrawPicture();
    // Runs in both cases; if the camera was not changed, it sets the same projection again.
    view_.SetCamera(view_.ModelView(), projection);
    colours.SetColour(1, background[0], background[1], background[2]);
    colours.SetColour(2, edges[0], edges[1], edges[2]);

    // The pixels must be read before EndPicture, while the picture target is still in use.
    rgb = gl::ReadRowsTopFirst(surface_.Api(), width, height);
    surface_.EndPicture();
    return true;
}

}  // namespace view
