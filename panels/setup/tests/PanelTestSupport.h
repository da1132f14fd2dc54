// What the panel tests share: the recording panel host with the panels' skin,
// a panel made as the frame makes it, and the reference pictures.
#pragma once

#include "RecordingPanelHost.h"
#include "ReferencePicture.h"
#include "SkinResources.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The recording host with the skin the panels are drawn with.
class RecordingHost : public RecordingPanelHost {
public:
    explicit RecordingHost(std::function<CDrevantoDoc*()> document) : RecordingPanelHost(std::move(document))
    {
        RegisterSkinResources();
    }
};

// The panel made, sized and first updated as the frame shows it.
template <class Form>
std::unique_ptr<Form> MakePanel(int width, int height)
{
    auto form = std::make_unique<Form>();
    form->CreateView(nullptr);
    form->resize(width, height);
    form->OnInitialUpdate();
    return form;
}

// The panel as it looks against its picture in tests/data.
inline void ExpectLooksLikeReference(QWidget& panel, const char* file)
{
    const QImage shot = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const uitest::PictureDifference diff =
        uitest::CompareWithReference(shot, QStringLiteral(SETUP_REFERENCE_DIR "/") + QString::fromLatin1(file), 48);
    ASSERT_TRUE(diff.error.empty()) << diff.error;
    EXPECT_LT(diff.meanChannel, 2.0) << file;
    EXPECT_LT(diff.differing, diff.pixels / 200) << file;
}
