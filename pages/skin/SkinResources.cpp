/*
 * Draws the pictures of the skinned look in code and registers them by number, and separately
 * registers the skinned classes by name. RegisterSkinResources hands ui::Resources one lambda per
 * number, and each lambda paints a fresh QImage when it is run. Most icons go through MakeIcon,
 * which prepares the canvas and passes it with its side length to a small drawing function; the
 * lettered discs prepare their own. Button bitmaps mark the area outside the face with a key
 * colour, while icons use real transparency.
 */
#include "SkinResources.h"

#include "CQWFileDialog.h"
#include "CQZVSkinPropertySheet.h"
#include "SkinBars.h"
#include "SkinDialog.h"
#include "SkinFormViewWithSheet.h"
#include "SkinPropertyPage.h"
#include "SkinTabCtrl.h"
#include "UiResources.h"
#include "UiRuntimeClass.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Marks the pixels outside a button face. Red and blue are equal, so the packed value is the same
// whether red or blue comes first.
const QColor kKey(255, 0, 255);

// The background tile: a soft blue-grey with a fine diagonal grain.
QImage MakeTile()
{
    QImage tile(86, 45, QImage::Format_ARGB32);
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x) {
            // The shade falls from 226 in row 0 to 226 - 14 = 212 in row 44. The divisor is the
            // height less one, so another tile height needs another divisor to keep this range.
            const int shade = 226 - (y * 14) / 44;
            // One pixel in seven is 6 lighter, and doubling y moves the pattern two pixels left
            // per row: x = 0, 7, 14 in row 0, then x = 5, 12, 19 in row 1.
            const int grain = ((x + 2 * y) % 7 == 0) ? 6 : 0;
            tile.setPixel(x, y, qRgb(std::min(255, shade - 10 + grain), std::min(255, shade - 4 + grain),
                                     std::min(255, shade + 10 + grain)));
        }
    return tile;
}

// A button face with rounded corners; the corners carry the key colour.
QImage MakeButtonBitmap(int w, int h, QColor top, QColor bottom)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(kKey);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
    p.fillPath(path, g);
    p.setPen(QColor(96, 110, 140));
    p.drawPath(path);
    // The painter has to let go of the image before its pixels are read and written directly.
    p.end();
    // Drawing may have blended the key colour at the corners: make them exact again.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pixels near the key snap to it: (250, 30, 250) becomes (255, 0, 255). The face
            // colours passed in below have a green of at least 204 and the outline has a red of
            // 96, so both stay as drawn; a strong magenta face would be lost.
            if (c.red() > 200 && c.blue() > 200 && c.green() < 60)
                image.setPixelColor(x, y, kKey);
        }
    return image;
}

using Draw = void (*)(QPainter&, int);

// Draw is a plain function pointer, so only lambdas without captures fit. A new QImage holds
// undefined pixels, hence the transparent fill before drawing.
QImage MakeIcon(int size, Draw draw)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    draw(p, size);
    return image;
}

// Both outlines have seven points around the middle m, the left one with each x replaced by s - x.
// With s = 32, m is 16: the right arrow's shaft spans (4, 12) to (16, 20) and its tip is at (28,
// 16).
void Arrow(QPainter& p, int s, bool right, QColor c)
{
    QPolygon poly;
    const int m = s / 2;
    if (right)
        poly << QPoint(4, m - 4) << QPoint(m, m - 4) << QPoint(m, 4) << QPoint(s - 4, m) << QPoint(m, s - 4)
             << QPoint(m, m + 4) << QPoint(4, m + 4);
    else
        poly << QPoint(s - 4, m - 4) << QPoint(m, m - 4) << QPoint(m, 4) << QPoint(4, m) << QPoint(m, s - 4)
             << QPoint(m, m + 4) << QPoint(s - 4, m + 4);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(c);
    p.drawPolygon(poly);
}

void Box(QPainter& p, int s, bool checked)
{
    p.setPen(QColor(64, 64, 64));
    p.setBrush(QColor(255, 255, 255));
    // With a one-pixel pen, drawRect covers one pixel more than the width it is given. For s = 16
    // the width is 13, so the outline runs from 1 to 14 and leaves one pixel free on each side.
    p.drawRect(1, 1, s - 3, s - 3);
    if (checked) {
        p.setPen(QPen(QColor(0, 110, 0), 2));
        p.drawLine(4, s / 2, s / 2 - 1, s - 5);
        p.drawLine(s / 2 - 1, s - 5, s - 4, 3);
    }
}

void Radio(QPainter& p, int s, bool checked)
{
    p.setPen(QColor(64, 64, 64));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(1, 1, s - 3, s - 3);
    if (checked) {
        // Without a pen the dot keeps its 6 pixel size; the outline pen would widen it.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 90, 0));
        p.drawEllipse(s / 2 - 3, s / 2 - 3, 6, 6);
    }
}

void Symbol(QPainter& p, int s, QColor fill, const QString& text)
{
    p.setPen(QColor(40, 40, 40));
    p.setBrush(fill);
    p.drawEllipse(2, 2, s - 5, s - 5);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(s / 2);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255));
    p.drawText(QRect(0, 0, s, s), Qt::AlignCenter, text);
}

// Selection-mode pictures: a point or a polygon, strong on a light face when
// chosen, grey when not.
void SelectionMode(QPainter& p, int s, bool polygon, bool chosen)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = chosen ? QColor(20, 60, 150) : QColor(140, 140, 140);
    if (chosen) {
        p.setPen(QColor(96, 110, 140));
        p.setBrush(QColor(255, 246, 200));
        p.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), 3, 3);
    }
    p.setPen(QPen(ink, 1.5));
    // Clears the brush of the chosen face, or the polygon would be filled with the same light
    // colour.
    p.setBrush(Qt::NoBrush);
    if (polygon) {
        const QPointF corners[5] = {{s * 0.5, s * 0.15}, {s * 0.85, s * 0.42}, {s * 0.72, s * 0.85},
                                    {s * 0.28, s * 0.85}, {s * 0.15, s * 0.42}};
        p.drawPolygon(corners, 5);
        p.setBrush(ink);
        for (const QPointF& c : corners)
            p.drawEllipse(c, 1.5, 1.5);
    } else {
        p.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.8, s * 0.5));
        p.drawLine(QPointF(s * 0.5, s * 0.2), QPointF(s * 0.5, s * 0.8));
        p.setBrush(ink);
        p.drawEllipse(QPointF(s * 0.5, s * 0.5), 2.5, 2.5);
    }
}

void RegisterIcons()
{
    ui::Resources& r = ui::Resources::Instance();
    r.RegisterIcon(242, [] { return MakeIcon(32, [](QPainter& p, int s) { Arrow(p, s, true, QColor(40, 160, 40)); }); });
    r.RegisterIcon(243, [] { return MakeIcon(32, [](QPainter& p, int s) { Arrow(p, s, false, QColor(40, 160, 40)); }); });
    // Icon pairs: the first (in) icon shows the checked state, the second (out) icon
    // the unchecked one.
    r.RegisterIcon(272, [] { return MakeIcon(16, [](QPainter& p, int s) { Box(p, s, true); }); });
    r.RegisterIcon(273, [] { return MakeIcon(16, [](QPainter& p, int s) { Box(p, s, false); }); });
    r.RegisterIcon(264, [] { return MakeIcon(16, [](QPainter& p, int s) { Radio(p, s, true); }); });
    r.RegisterIcon(265, [] { return MakeIcon(16, [](QPainter& p, int s) { Radio(p, s, false); }); });
    r.RegisterIcon(250, [] { return MakeIcon(32, [](QPainter& p, int s) { Symbol(p, s, QColor(30, 140, 30), QStringLiteral("+")); }); });
    r.RegisterIcon(251, [] { return MakeIcon(32, [](QPainter& p, int s) { Symbol(p, s, QColor(190, 40, 30), QStringLiteral("−")); }); });
    r.RegisterIcon(252, [] { return MakeIcon(32, [](QPainter& p, int s) { Symbol(p, s, QColor(150, 20, 20), QStringLiteral("×")); }); });
    r.RegisterIcon(266, [] { return MakeIcon(20, [](QPainter& p, int s) { SelectionMode(p, s, false, true); }); });
    r.RegisterIcon(267, [] { return MakeIcon(20, [](QPainter& p, int s) { SelectionMode(p, s, false, false); }); });
    r.RegisterIcon(268, [] { return MakeIcon(20, [](QPainter& p, int s) { SelectionMode(p, s, true, true); }); });
    r.RegisterIcon(269, [] { return MakeIcon(20, [](QPainter& p, int s) { SelectionMode(p, s, true, false); }); });
    r.RegisterIcon(261, [] { return MakeIcon(32, [](QPainter& p, int s) { Symbol(p, s, QColor(40, 80, 170), QStringLiteral("↔")); }); });
    // Panel titles and tool icons: a coloured disc with a letter.
    struct Titled {
        int id;
        QColor colour;
        const char* letter;
    };
    static const Titled titled[] = {
        {240, QColor(70, 100, 160), "M"}, {176, QColor(70, 100, 160), "N"}, {336, QColor(120, 90, 40), "W"},
        {390, QColor(60, 60, 60), "B"},   {391, QColor(60, 120, 60), "S"}, {392, QColor(60, 60, 140), "A"},
        {393, QColor(120, 60, 60), "V"},  {394, QColor(60, 120, 120), "Z"},  {237, QColor(50, 120, 90), "O"},
        {140, QColor(110, 80, 140), "G"},
    };
    for (const Titled& t : titled) {
        // The lambda captures copies, so it does not depend on the loop variable. Because it
        // captures, it cannot become a Draw pointer for MakeIcon and paints its own image; the 32
        // given to Symbol has to match the image's side.
        const QColor colour = t.colour;
        const QString letter = QString::fromUtf8(t.letter);
        r.RegisterIcon(t.id, [colour, letter] {
            QImage image(32, 32, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter p(&image);
            Symbol(p, 32, colour, letter);
            return image;
        });
    }
}

}  // namespace

void RegisterSkinResources()
{
    static bool done = false;
    if (done)
        return;
    // Set before the registering starts, so a call made in the middle of it returns at once too.
    done = true;
    ui::Resources& r = ui::Resources::Instance();
    r.RegisterBitmap(IDB_SKIN_TILE, [] { return MakeTile(); });
    r.RegisterBitmap(203, [] { return MakeTile(); });
    r.RegisterBitmap(255, [] { return MakeButtonBitmap(75, 23, QColor(246, 248, 252), QColor(196, 206, 224)); });
    r.RegisterBitmap(206, [] { return MakeButtonBitmap(75, 23, QColor(246, 248, 252), QColor(196, 206, 224)); });
    r.RegisterBitmap(254, [] { return MakeButtonBitmap(60, 23, QColor(246, 248, 252), QColor(196, 206, 224)); });
    r.RegisterBitmap(256, [] { return MakeButtonBitmap(90, 23, QColor(240, 246, 240), QColor(190, 214, 190)); });
    r.RegisterBitmap(292, [] { return MakeButtonBitmap(75, 23, QColor(250, 244, 236), QColor(222, 204, 180)); });
    r.RegisterBitmap(257, [] { return MakeButtonBitmap(30, 20, QColor(255, 255, 255), QColor(226, 230, 238)); });
    RegisterIcons();
}

void RegisterSkinClasses()
{
    // The names are plain text that the compiler does not check against the template type. A
    // renamed class needs its string changed by hand, also where it serves as a base, as
    // SkinFormView does in the next record.
    ui::RegisterDynCreate<SkinFormView>("SkinFormView", "CFormView");
    ui::RegisterDynCreate<SkinFormViewWithSheet>("SkinFormViewWithSheet", "SkinFormView");
    ui::RegisterDynCreate<SkinDialog>("SkinDialog", "CDialog");
    ui::RegisterDynCreate<SkinPropertyPage>("SkinPropertyPage", "CPropertyPage");
    ui::RegisterDynCreate<CQZVSkinPropertySheet>("CQZVSkinPropertySheet", "CPropertySheet");
    ui::RegisterDynCreate<SkinTabCtrl>("SkinTabCtrl", "CTabCtrl");
    ui::RegisterDynCreate<SkinStatusBar>("SkinStatusBar", "CStatusBar");
    ui::RegisterDynCreate<SkinToolBar>("SkinToolBar", "CToolBar");
    ui::RuntimeClass::Register("CQWFileDialog", "CFileDialog", nullptr);
}
