// A scripted frame and a private program folder for the document tests.
#pragma once

#include "BasicMesh.h"
#include "CDrevantoDoc.h"
#include "DisplayMesh.h"
#include "DocumentUi.h"
#include "PartModel.h"
#include "ProgramPaths.h"
#include "QZVNastranMeshReader.h"

#include "TempDir.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Records what the document shows and answers its dialogs from the script.
class RecordingUi : public DocumentUi {
public:
    void SetPromptText(int pane, const std::string& text) override { prompts[pane == 0 ? 0 : 1] = text; }
    void UpdateAllViews(long hint) override { hints.push_back(hint); }
    int MessageBox(const std::string& text, int style) override
    {
        if (onMessage) onMessage(text);
        messages.push_back(text);
        styles.push_back(style);
        return answer;
    }
    void RunUnitsDialog(int& unitIndex) override
    {
        if (unitsChoice >= 0)
            unitIndex = unitsChoice;
    }
    bool PromptSaveFile(std::string& path, const std::string& filter) override
    {
        proposed = path;
        lastFilter = filter;
        if (savePath.empty())
            return false;
        path = savePath;
        return true;
    }
    int ShownPanel() const override { return panel; }
    void ReopenMeshPanel() override { ++meshPanelReopened; }
    void ReopenMaterialPanel() override { ++materialPanelReopened; }
    void CancelViewMode() override { ++viewModesCancelled; }
    bool Waiting(const std::string& text) override
    {
        if (waits.empty() || waits.back() != text) waits.push_back(text);
        return true;
    }

    std::string prompts[2];
    std::vector<int> styles;  // of each message, as messages
    // The waits said, each as it began (an empty one: it ended).
    std::vector<std::string> waits;
    std::vector<long> hints;
    std::vector<std::string> messages;
    // Called for each message before it is recorded (to look at the files then).
    std::function<void(const std::string&)> onMessage;
    int answer = kOk;
    int unitsChoice = -1;
    std::string savePath, proposed, lastFilter;
    int panel = -1;
    int meshPanelReopened = 0, materialPanelReopened = 0, viewModesCancelled = 0;
};

// A program folder, a settings folder and a registry of one test.
class ShellFolders {
public:
    ShellFolders()
    {
        std::filesystem::create_directories(dir.path() / "bin");
        std::filesystem::create_directories(dir.path() / "registry");
        setenv("QZV_REGISTRY_DIR", (dir.path() / "registry").c_str(), 1);
    }
    ~ShellFolders() { unsetenv("QZV_REGISTRY_DIR"); }

    ProgramPaths Paths() const { return ProgramPaths(dir.path() / "bin"); }
    std::filesystem::path Bin(const std::string& name) const { return dir.path() / "bin" / name; }

    testsupport::TempDir dir{"appshell"};
};

// A folder under base whose path is exactly length characters long, made of
// folders of at most 200 characters each (a project in a deep folder).
inline std::filesystem::path FolderOfLength(const std::filesystem::path& base, std::size_t length)
{
    std::filesystem::path folder = base;
    while (folder.string().size() < length) {
        const std::size_t left = length - folder.string().size() - 1;
        // Never one character short of the length, which no folder fills.
        const std::size_t part = left > 200 ? (left == 201 ? 150 : 200) : left;
        folder /= std::string(part, 'd');
    }
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The work folders the document's runs left in a folder (".<stem>-<purpose>-XXXXXX").
inline std::vector<std::filesystem::path> WorkFoldersIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && it->path().filename().string().rfind('.', 0) == 0) found.push_back(it->path());
    return found;
}

// The mesh of a NASTRAN deck in millimetres put into the document's part as it
// is, without the repair an open runs; false when the deck cannot be read.
inline bool PutDeckMesh(CDrevantoDoc& doc, const std::filesystem::path& deck)
{
    int status = 0;
    QZVNastranMeshReader reader(deck, 2, status);
    std::unique_ptr<BasicMesh> basic(status == 0 ? reader.CreateBasicMesh() : nullptr);
    if (!basic) return false;
    delete doc.m_partModel->m_mesh;
    doc.m_partModel->m_mesh = new DisplayMesh(basic.get());
    return true;
}
