/*
 * Gives the chart tests an application object, pictures decoded to 8-bit RGB, a control drawing
 * into an off-screen surface, and a sample curve. Both readers report failure through the
 * picture's error text, so a caller checks that before using the pixels. The headless chart ties a
 * surface to a control and projects normalised points itself, which tells a test where they should
 * appear.
 */
#include "ChartTestSupport.h"

#include "GlProjection.h"

#include <jpeglib.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace charttest {

QApplication& App()
{
    // Built on the first call and kept until exit. The platform is set only if the environment
    // names none, so a test that wants another must set it earlier. QApplication keeps referring
    // to argc and argv, hence the statics.
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "charttest";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

Picture ReadTiff(const std::filesystem::path& path)
{
    Picture p;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) {
        p.error = "cannot open " + path.string();
        return p;
    }
    std::uint32_t w = 0, h = 0;
    std::uint16_t spp = 0, bps = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    if (spp != 3 || bps != 8) {
        p.error = "not 8-bit RGB";
        TIFFClose(tif);
        return p;
    }
    p.width = static_cast<int>(w);
    p.height = static_cast<int>(h);
    p.rgb.resize(static_cast<std::size_t>(w) * h * 3);
    // A failed row sets the error but leaves the size and the other rows in place.
    for (std::uint32_t row = 0; row < h; ++row)
        if (TIFFReadScanline(tif, p.rgb.data() + static_cast<std::size_t>(row) * w * 3, row, 0) < 0)
            p.error = "unreadable row";
    TIFFClose(tif);
    return p;
}

namespace {
struct JpegError {
    // Must stay the first member: JpegFail casts the pointer libjpeg holds back to JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};
// libjpeg's default handler ends the process; this one returns to ReadJpeg instead.
void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
}  // namespace

Picture ReadJpeg(const std::filesystem::path& path)
{
    Picture p;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        p.error = "cannot open " + path.string();
        return p;
    }
    jpeg_decompress_struct info{};
    JpegError err{};
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    // Set before creation, as that can fail too; info starts zeroed, so there is then nothing to
    // destroy.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        p.error = "not a JPEG file";
        return p;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Reading the header picks a default colour space, so the override must come after it.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    p.width = static_cast<int>(info.output_width);
    p.height = static_cast<int>(info.output_height);
    p.rgb.resize(static_cast<std::size_t>(p.width) * p.height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = p.rgb.data() + static_cast<std::size_t>(info.output_scanline) * p.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return p;
}

HeadlessChart::HeadlessChart(int width, int height)
    : surface_(width, height), control_(qzvgraph::CreateChartControl())
{
    App();
    if (!surface_.Valid()) return;
    control_->AttachSurface(&surface_, nullptr);
    control_->SurfaceResized(width, height);
}

HeadlessChart::~HeadlessChart()
{
    // The surface member is destroyed after this body, so the control must let go of it first.
    control_->DetachSurface(&surface_);
    control_->Release();
}

namespace {
std::array<double, 3> Window(const gl::OsMesaSurface& s, double nx, double ny)
{
    gl::Matrix4 identity{};
    // Steps of 5 hit the diagonal entries 0, 5, 10 and 15.
    for (int i = 0; i < 4; ++i) identity[static_cast<std::size_t>(i) * 5] = 1.0;
    auto w = gl::Project(nx, ny, -4.501, identity, gl::Perspective(30.0, 1.0, 0.001, 20.0),
                         {0, 0, s.Width(), s.Height()});
    return *w;
}
}  // namespace

// Window y grows upwards: in a surface 200 high, y 150 is row 50.
double HeadlessChart::Row(double ny) const { return surface_.Height() - Window(surface_, 0.0, ny)[1]; }
double HeadlessChart::Column(double nx) const { return Window(surface_, nx, 0.0)[0]; }

void FormingLimitCurve(std::vector<float>& x, std::vector<float>& y)
{
    // Keeler-type limit: 30 % plane strain, rising to both sides.
    x.clear();
    y.clear();
    for (int i = 0; i <= 40; ++i) {
        // Runs from -40 to 40 in 41 points: minor -40 gives 62, 0 gives 30 and 40 gives 50.
        const float minor = -40.0f + 2.0f * i;
        x.push_back(minor);
        y.push_back(minor < 0 ? 30.0f - 0.8f * minor : 30.0f + 0.5f * minor);
    }
}

}  // namespace charttest
