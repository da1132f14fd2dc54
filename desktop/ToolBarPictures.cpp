/*
 * Builds the bitmap strips of the toolbars and drop-down palettes from single picture files.
 * RegisterToolBarPictures ties each bitmap number in kStrips to a callback, and that callback runs
 * DrawStrip. DrawStrip reads the button order from the toolbar resource, fetches each button's
 * picture through ToolBarPicture and paints them side by side. The two tables carry all the
 * assignments: kPictures from command to file, kStrips from bitmap to toolbar and look.
 */
#include "ToolBarPictures.h"

#include "FrameIds.h"
#include "UiResources.h"
#include "UiToolBar.h"

#include <QPainter>

#include <cstdio>
#include <mutex>
#include <vector>

using namespace frameid;

namespace {

// Edge length in pixels of a button cell; ToolBarPicture rejects files of another size, so
// pictures are never scaled into their cell.
constexpr int kSize = 24;

// The file is given without folder and extension, which ToolBarPicture adds: "open" becomes
// ":/toolbar/open.png".
struct PictureFile {
    int command;
    const char* file;
};

// One picture per command; a command on two bars (the cut drop-down and its
// palette) shows the same picture on both.
constexpr PictureFile kPictures[] = {
    {kFileOpen, "open"},
    {kFileSave, "save"},
    {kExportBlank, "export_blank"},
    {kSavePicture, "save_picture"},
    {kPrintReport, "print_report"},
    {kReportPreview, "report_preview"},
    {kUndo, "undo"},
    {kMaterial, "material"},
    {kGeometry, "geometry"},
    {kMesh, "mesh"},
    {kOrientation, "orientation"},
    {kProcessConditions, "process_conditions"},
    {kPart, "part"},
    {kCutDropDown, "cut_rectangle"},
    {kPartAndBlank, "part_and_blank"},
    {kFormability, "formability"},
    {kThinning, "thinning"},
    {kThickness, "thickness"},
    {kMajorStrain, "major_strain"},
    {kFormingZones, "forming_zones"},
    {kMoreResults, "more_results"},
    {kMeasureDistance, "measure_distance"},
    {kMeasureAngle, "measure_angle"},
    {kViewsDropDown, "views"},
    {kRotate, "rotate"},
    {kZoom, "zoom"},
    {kPan, "pan"},
    {kFit, "fit"},
    {kShaded, "shaded"},
    {kHelp, "help"},
    // The standard-cut palette's items: chamfered, parallelogram, trapezoid, angle cut.
    {32940, "cut_chamfered"},
    {32936, "cut_parallelogram"},
    {32939, "cut_trapezoid"},
    {32937, "cut_angle"},
    {kViewFront, "view_front"},
    {kViewBack, "view_back"},
    {kViewLeft, "view_left"},
    {kViewRight, "view_right"},
    {kViewTop, "view_top"},
    {kViewBottom, "view_bottom"},
    {kViewIso, "view_iso"},
};

// Only Disabled changes the drawing; Normal and Hot strips of a bar come out the same.
enum class Look { Normal, Hot, Disabled };

struct Strip {
    int resource;
    int bitmap;
    Look look;
};

// The bars' bitmaps and the drop-down palettes' bitmaps (normal, hot and disabled).
constexpr Strip kStrips[] = {
    {kToolBarStandardRes, 149, Look::Normal}, {kToolBarStandardRes, 150, Look::Hot},
    {kToolBarStandardRes, 151, Look::Disabled}, {kToolBarInputRes, 158, Look::Normal},
    {kToolBarInputRes, 159, Look::Hot},        {kToolBarInputRes, 160, Look::Disabled},
    {kToolBarResultsRes, 167, Look::Normal},   {kToolBarResultsRes, 168, Look::Hot},
    {kToolBarResultsRes, 169, Look::Disabled}, {kToolBarToolsRes, 170, Look::Normal},
    {kToolBarToolsRes, 171, Look::Hot},        {kToolBarToolsRes, 172, Look::Disabled},
    {kCutPaletteRes, 364, Look::Normal},       {kCutPaletteRes, 363, Look::Hot},
    {kCutPaletteRes, 362, Look::Disabled},     {kViewPaletteRes, 376, Look::Normal},
    {kViewPaletteRes, 378, Look::Hot},         {kViewPaletteRes, 377, Look::Disabled},
};

// A disabled button: the picture's brightness, faded towards the face.
QImage Faded(const QImage& picture)
{
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = out.pixel(x, y);
            // Halving the brightness and adding 120 maps 0..255 to 120..247: black becomes 120,
            // white 247, so contrast is halved and no value overflows. Alpha is kept, so the
            // transparent surround stays transparent.
            const int grey = 120 + qGray(p) / 2;
            out.setPixel(x, y, qRgba(grey, grey, grey, qAlpha(p)));
        }
    return out;
}

// Gives a null image when the toolbar resource is not found.
QImage DrawStrip(int resource, Look look)
{
    std::vector<int> commands;
    if (!ui::FindToolBarResource(resource, commands))
        return {};
    // Command 0 is a separator and takes no cell: commands 5, 0, 7 give two buttons and a strip 48
    // pixels wide.
    std::vector<int> buttons;
    for (int command : commands)
        if (command != 0)
            buttons.push_back(command);
    QImage strip(kSize * static_cast<int>(buttons.size()), kSize, QImage::Format_RGB32);
    strip.fill(QColor(198, 198, 198));
    QPainter painter(&strip);
    for (size_t i = 0; i < buttons.size(); ++i) {
        QImage picture = ToolBarPicture(buttons[i]);
        if (picture.isNull()) {
            // The cell stays plain grey instead of being left out, so the pictures after it keep
            // their button positions.
            std::fprintf(stderr, "drevanto: no toolbar picture for command %d\n", buttons[i]);
            continue;
        }
        // Fading comes before painting, so that it acts on the picture alone and not on the grey
        // background.
        if (look == Look::Disabled)
            picture = Faded(picture);
        painter.drawImage(QRect(static_cast<int>(i) * kSize, 0, kSize, kSize), picture);
    }
    // The painter must let go of the image before its pixels are changed directly below.
    painter.end();
    // The image lists take black as their mask colour: no picture pixel may vanish.
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            if ((strip.pixel(x, y) & 0xFFFFFF) == 0)
                strip.setPixel(x, y, qRgb(16, 16, 16));
    return strip;
}

}  // namespace

QImage ToolBarPicture(int command)
{
    for (const PictureFile& p : kPictures)
        if (p.command == command) {
            QImage picture(QStringLiteral(":/toolbar/%1.png").arg(QLatin1String(p.file)));
            // A file that is missing, unreadable or not 24 x 24 counts as no picture, just like a
            // command that is not in the table.
            if (picture.isNull() || picture.size() != QSize(kSize, kSize))
                return {};
            return picture.convertToFormat(QImage::Format_ARGB32);
        }
    return {};
}

// The resource's initialiser lives in the static library: named here so that the
// linker keeps it.
static void InitToolBarPictureResource() { Q_INIT_RESOURCE(toolbar_pictures); }

void RegisterToolBarPictures()
{
    static std::once_flag once;
    // Repeated or concurrent calls register once. The resource is initialised first, because the
    // callbacks load their pictures from it. Each callback holds its own copy of the table entry
    // and draws only when it is called.
    std::call_once(once, [] {
        InitToolBarPictureResource();
        for (const Strip& strip : kStrips)
            ui::Resources::Instance().RegisterBitmap(strip.bitmap,
                                                     [strip] { return DrawStrip(strip.resource, strip.look); });
    });
}
