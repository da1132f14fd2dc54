/*
 * Measures how far a shot strays from a stored picture, pixel by pixel, and leaves the verdict to
 * the caller. A failed write, a picture that cannot be loaded or a different size ends the
 * comparison early with error set and the numbers still zero, so error has to be checked before
 * them.
 */
#include "ReferencePicture.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace uitest {

PictureDifference CompareWithReference(const QImage& shot, const QString& reference, int channelThreshold)
{
    PictureDifference diff;
    const QImage a = shot.convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("DREVANTO_UPDATE_REFERENCE")) {
        QDir().mkpath(QFileInfo(reference).absolutePath());
        if (!a.save(reference)) {
            diff.error = "cannot write the reference picture " + reference.toStdString();
            return diff;
        }
    }
    QImage b(reference);
    if (b.isNull()) {
        diff.error = "reference picture missing: " + reference.toStdString();
        return diff;
    }
    b = b.convertToFormat(QImage::Format_RGB32);
    if (b.size() != a.size()) {
        diff.error = "reference picture is " + std::to_string(b.width()) + " x " + std::to_string(b.height()) +
                     ", the shot " + std::to_string(a.width()) + " x " + std::to_string(a.height());
        return diff;
    }
    long total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // For (10, 20, 30) against (12, 15, 30) the distance is 5. At a threshold of 5 that
            // pixel is not counted as differing, but it still adds 5 to the mean.
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            total += d;
            if (d > channelThreshold) ++diff.differing;
        }
    diff.pixels = static_cast<long>(a.width()) * a.height();
    diff.meanChannel = diff.pixels > 0 ? static_cast<double>(total) / diff.pixels : 0.0;
    return diff;
}

}  // namespace uitest
