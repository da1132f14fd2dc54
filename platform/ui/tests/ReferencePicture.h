// Comparison of a captured picture with a reference picture kept beside a test.
// Fonts and rasterisers differ a little between machines, so each test states how
// far a pixel may differ and how many pixels may; a changed look fails.
#pragma once

#include <QImage>
#include <QString>

#include <string>

namespace uitest {

struct PictureDifference {
    std::string error;       // set when the reference is missing or of another size
    double meanChannel = 0;  // mean over the pixels of the largest channel difference
    long differing = 0;      // pixels whose largest channel difference exceeds the threshold
    long pixels = 0;
};

// Compares shot with the picture at reference. With DREVANTO_UPDATE_REFERENCE set
// the shot is first written as the new reference.
PictureDifference CompareWithReference(const QImage& shot, const QString& reference, int channelThreshold);

}  // namespace uitest
