/*
 * Paints a dialog's background with a tiled picture, leaves the erase to the base dialog while no
 * tile is loaded, and turns typed text into a float with a parser that needs no window.
 */
#include "SkinDialog.h"

#include <QPainter>

#include <clocale>
#include <cstdlib>
#include <locale.h>

SkinDialog::SkinDialog(int templateId, QWidget* parent) : ui::Dialog(templateId, parent) {}

int SkinDialog::SetBackgroundBitmap(int bitmapId)
{
    const int result = tile_.Set(bitmapId, true);
    if (tile_.Loaded())
        ShowPictureBehindStatics(this);
    update();
    return result;
}

bool SkinDialog::OnEraseBkgnd(QPainter& painter)
{
    if (!tile_.Loaded())
        return ui::Dialog::OnEraseBkgnd(painter);
    TileBackground(painter, tile_.bitmap, size());
    return true;
}

bool ParseNumericText(const QString& text, float& value, bool allowMinus)
{
    if (text.isEmpty())
        return false;
    // ASCII digits only: isDigit alone also accepts the digits of other scripts, which toLatin1
    // could not carry over.
    for (QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && !(allowMinus && c == u'-'))
            return false;
    // The fixed C locale keeps '.' as the decimal point whatever locale the process uses; it is
    // created once and reused.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const QByteArray bytes = text.toLatin1();
    value = static_cast<float>(strtod_l(bytes.constData(), nullptr, cLocale));
    return true;
}

bool SkinDialog::CheckNumericText(const QString& text, const QString& previousText, float& value, int controlId)
{
    if (text.isEmpty())
        return false;
    float parsed = 0.0f;
    if (ParseNumericText(text, parsed)) {
        value = parsed;
        return true;
    }
    SetDlgItemText(controlId, previousText);
    return false;
}
