#include "ToolBarPictures.h"

#include "UiResources.h"
#include "UiToolBar.h"

#include <QPainter>

#include <mutex>
#include <vector>

namespace {

// Short labels of the buttons, in the order of their toolbar resources.
struct Strip {
    int resource;
    std::vector<const char*> labels;
    int bitmaps[3];  // normal, hot, disabled
};

const Strip kStrips[] = {
    {107, {"Ö", "S", "X", "B", "D", "V", "Z"}, {149, 150, 151}},
    {112, {"Ma", "Ge", "Ne", "Or", "Pb"}, {158, 159, 160}},
    {113, {"Te", "Zu", "TP", "He", "Aü", "Di", "Hf", "Uz", "We"}, {167, 168, 169}},
    {114, {"Ab", "Wi", "An", "Dr", "Zo", "Ve", "Fi", "Sc", "?"}, {170, 171, 172}},
    {360, {"Re", "Ab", "Pa", "Tr", "Wi"}, {364, 362, 363}},
    {373, {"Vo", "Hi", "Li", "Re", "Ob", "Un", "Is"}, {376, 377, 378}},
};

// kind 0 normal, 1 hot, 2 disabled.
QImage DrawStrip(const std::vector<const char*>& labels, int kind)
{
    QImage image(24 * static_cast<int>(labels.size()), 24, QImage::Format_RGB32);
    image.fill(QColor(198, 198, 198));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    const QColor fill = kind == 2 ? QColor(170, 170, 170) : kind == 1 ? QColor(90, 140, 210) : QColor(60, 100, 160);
    for (size_t i = 0; i < labels.size(); ++i) {
        const QRect box(static_cast<int>(i) * 24 + 2, 2, 20, 20);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(kind == 2 ? QColor(220, 220, 220) : Qt::white);
        painter.drawText(box, Qt::AlignCenter, QString::fromUtf8(labels[i]));
    }
    return image;
}

}  // namespace

void RegisterToolBarPictures()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const Strip& strip : kStrips)
            for (int kind = 0; kind < 3; ++kind) {
                const std::vector<const char*> labels = strip.labels;
                const int hotOrDisabled = strip.resource >= 360 ? (kind == 0 ? 0 : kind == 1 ? 2 : 1) : kind;
                ui::Resources::Instance().RegisterBitmap(strip.bitmaps[kind],
                                                         [labels, hotOrDisabled] { return DrawStrip(labels, hotOrDisabled); });
            }
    });
}
