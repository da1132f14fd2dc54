// What the panel tests share: a panel host that records what the panels ask of
// the frame, a panel made as the frame makes it, and the reference pictures.
#pragma once

#include "ActiveDocument.h"
#include "ReferencePicture.h"
#include "SetupPanelHost.h"
#include "SkinResources.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// Installs the host and the document the panels reach; both go again with it.
class RecordingHost {
public:
    explicit RecordingHost(std::function<CDrevantoDoc*()> document)
    {
        RegisterSkinResources();
        SetupPanelHost host;
        host.showPanel = [this](int panel) { panels.push_back(panel); };
        host.commandFlag = [this](int command) { return &flags[command]; };
        host.enableResultCommands = [this] { ++resultCommands; };
        host.materialFolder = [this] { return materialFolder; };
        SetSetupPanelHost(host);
        SetActiveDocumentSource(std::move(document));
    }
    ~RecordingHost()
    {
        SetSetupPanelHost({});
        SetActiveDocumentSource({});
    }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    std::vector<int> panels;
    std::map<int, int> flags;
    int resultCommands = 0;
    std::filesystem::path materialFolder;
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
