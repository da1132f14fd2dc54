// The display commands of ViewCore: shading and background colours.
#include "ViewCore.h"

#include "CDrevantoDoc.h"
#include "LightingOptions.h"
#include "PartModel.h"

#include <algorithm>

namespace view {

void ViewCore::ApplyBackgroundColours(const float first[3], const float second[3])
{
    std::copy(first, first + 3, doc_.m_backgroundTop);
    // Without a gradient the first colour goes into both ends, so the brightness test below judges
    // a colour that is really shown.
    const float* lower = doc_.m_gradientBackground != 0 ? second : first;
    std::copy(lower, lower + 3, doc_.m_backgroundBottom);
    const float sum = lower[0] + lower[1] + lower[2];
    // A light grey of 0.9 each adds up to 2.7 and gives black, 0.8 each adds up to 2.4 and gives
    // white.
    std::fill(doc_.m_overlayColour, doc_.m_overlayColour + 3, sum > 2.5f ? 0.0f : 1.0f);
    ApplyBackgroundToSettings();
    EndNavigation();
    Invalidate();
}

void ViewCore::OnResetBackground()
{
    surface_.MakeCurrent();
    doc_.ResetBackgroundColours();
    ApplyBackgroundToSettings();
    EndNavigation();
    Invalidate();
}

void ViewCore::ApplyBackgroundToSettings()
{
    if (!Model()) return;
    // The first colour as the colour table's background bytes (truncated), both into the record.
    const float* top = doc_.m_backgroundTop;
    // The clamp comes first because converting a float outside the byte's range is undefined; 0.5
    // becomes 127.
    auto byte = [](float c) { return static_cast<unsigned char>(std::clamp(c, 0.0f, 1.0f) * 255.0f); };
    // DrawPicture fills its background from this table entry, so an exported picture shows the
    // first colour without the gradient.
    Colours().SetColour(kColourBackground, byte(top[0]), byte(top[1]), byte(top[2]));
    Settings().SetBackgroundColours(doc_.m_backgroundTop, doc_.m_backgroundBottom);
}

int ViewCore::OnShaded()
{
    LightingOptions& lighting = Settings().Lighting();
    const PartModel* model = Model();
    // Without a mesh the switch stays as it is and its current value is returned.
    if (!model || !model->m_mesh) return lighting.lightingOn;
    panMode_ = zoomMode_ = rotateMode_ = 0;
    pan_ = {0.0f, 0.0f};
    lighting.lightingOn = lighting.lightingOn ? 0 : 1;
    if (lighting.lightingOn) lighting.Reset(doc_.m_smoothShading);
    // The display type on show is requested again from the document; other types only get the
    // repaint.
    if (doc_.m_resultQuantity > 0) {
        if (Settings().displayType == 1)
            doc_.ShowBlank();
        else if (Settings().displayType == 0)
            doc_.SetDisplayType(0);
        else if (Settings().displayType == 2)
            doc_.ShowPartAndBlank();
    }
    Invalidate();
    return lighting.lightingOn;
}

void ViewCore::EndNavigation()
{
    // Tested before the modes are cleared, otherwise the request would never be set; DrawScene
    // takes it up in the next frame.
    if (panMode_ || zoomMode_ || rotateMode_) bakeRequest_ = 1;
    panMode_ = zoomMode_ = rotateMode_ = 0;
    measureAngle_ = measureDistance_ = 0;
}

}  // namespace view
