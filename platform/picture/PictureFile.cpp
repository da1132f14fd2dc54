/*
 * The format is chosen from the path alone, and each encoder writes to a stream that its caller
 * opened and still owns afterwards. WriteTiff reaches the stream through the callbacks below;
 * WriteJpeg uses libjpeg's stdio output and turns its fatal errors into a false return by a long
 * jump.
 */
#include "PictureFile.h"

#include <jpeglib.h>
#include <tiffio.h>

#include <algorithm>
#include <csetjmp>

namespace picture {

// May change the caller's path: "view" becomes "view.tif" and "view.TIF" becomes "view.TIF.tif",
// while "a.jpg.tif" stays as it is and gives JPEG.
PictureFormat PictureFormatFor(std::string& path)
{
    if (path.find(".jpg") != std::string::npos) return PictureFormat::Jpeg;
    if (path.find(".tif") == std::string::npos) path += ".tif";
    return PictureFormat::Tiff;
}

namespace {

// libtiff on the atomic file's stream.
tmsize_t TiffRead(thandle_t h, void* buf, tmsize_t n)
{
    return static_cast<tmsize_t>(std::fread(buf, 1, static_cast<std::size_t>(n), static_cast<std::FILE*>(h)));
}
tmsize_t TiffWrite(thandle_t h, void* buf, tmsize_t n)
{
    return static_cast<tmsize_t>(std::fwrite(buf, 1, static_cast<std::size_t>(n), static_cast<std::FILE*>(h)));
}
// libtiff expects the new offset back, but fseeko reports only success, so ftello supplies it.
toff_t TiffSeek(thandle_t h, toff_t off, int whence)
{
    std::FILE* f = static_cast<std::FILE*>(h);
    if (fseeko(f, static_cast<off_t>(off), whence) != 0) return static_cast<toff_t>(-1);
    return static_cast<toff_t>(ftello(f));
}
// TIFFClose calls this; doing nothing leaves the stream open for the caller.
int TiffClose(thandle_t) { return 0; }
// Goes to the end to learn the size, then back, so that libtiff's position is not disturbed.
toff_t TiffSize(thandle_t h)
{
    std::FILE* f = static_cast<std::FILE*>(h);
    const off_t here = ftello(f);
    fseeko(f, 0, SEEK_END);
    const off_t size = ftello(f);
    fseeko(f, here, SEEK_SET);
    return static_cast<toff_t>(size);
}
// Zero says that the file cannot be mapped, so libtiff falls back on the read callback.
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}

// mgr must stay the first member: JpegFail casts libjpeg's pointer to it back to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's error_exit must not return, and its default ends the process. The message is saved
// before the jump, as WriteJpeg destroys info after it.
void JpegFail(j_common_ptr info)
{
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

}  // namespace

bool WriteTiff(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& rgb, std::string& error)
{
    TIFF* tif = TIFFClientOpen("picture", "w", file, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap,
                               TiffUnmap);
    if (!tif) {
        error = "the TIFF writer could not start";
        return false;
    }
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    bool ok = true;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> row(rowBytes);
    for (int r = 0; r < height && ok; ++r) {
        // Rows lie without padding: at width 100, row 2 starts at byte 600. The copy gives libtiff
        // the writable buffer it asks for.
        std::copy_n(rgb.begin() + static_cast<std::ptrdiff_t>(r * rowBytes), rowBytes, row.begin());
        ok = TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(r), 0) >= 0;
    }
    // TIFFClose returns nothing, so flushing first is what lets a late write error reach ok.
    ok = ok && TIFFFlush(tif) == 1;
    TIFFClose(tif);
    if (!ok) error = "the TIFF rows could not be written";
    return ok;
}

bool WriteJpeg(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& rgb, std::string& error)
{
    jpeg_compress_struct info{};
    JpegError err{};
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    // Returns 0 when set and 1 after JpegFail jumps. It comes before jpeg_create_compress because
    // that call can fail too; the zeroed info can be destroyed even then.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        error = err.message;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    // The colour space must be known before jpeg_set_defaults, which picks its settings from it.
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    while (info.next_scanline < info.image_height) {
        // jpeg_write_scanlines advances next_scanline, which moves both the loop and this row
        // pointer on.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + info.next_scanline * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace picture
