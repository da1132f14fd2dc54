// The desktop program's application object: start-up (command line, paths,
// the document template, the main window), the file dialog of the program's
// file kinds, and the File Open, Save and Save As commands.
#pragma once

#include "ProgramPaths.h"
#include "UiDocView.h"

#include <QStringList>

#include <filesystem>
#include <memory>

class BoxMessageSink;
class CDrevantoDoc;
class CMainFrame;
class FramePanelHost;
class QTranslator;

class CDrevantoApp : public ui::App {
public:
    // The arguments after the program name; paths of the program folder.
    CDrevantoApp(const QStringList& arguments, ProgramPaths paths);
    ~CDrevantoApp() override;

    static CDrevantoApp* Get();
    // The program folder without a trailing separator (of the running
    // program when no application exists).
    static std::filesystem::path GetProgramFolder();

    bool InitInstance() override;
    // The exit code when InitInstance returned false.
    int StartFailure() const { return startFailure_; }

    // The file dialog of a kind ('2' open, '3' deck, '4' picture, '5' LIN,
    // '6' outline, '7' IGES surface, '8' surface and outline, '<' results);
    // 1 when confirmed and the name accepted (fileName then holds the path
    // with the default extension added when none was typed), else 0.
    virtual int PromptFileName(QString& fileName, int titleId, unsigned flags, bool open, char kind);

    void OnFileOpen();
    void OnFileSave();
    // Save As: the file dialog, then the project's files written under the
    // name chosen. 0 written, else not (cancelled, refused, answered no or
    // failed: the document keeps its names).
    int OnFileSaveAs();
    // Save of a geometry model (the Yes of the save questions too): 0 written,
    // else not; a refusal may lead to Save As, whose outcome it gives.
    int SaveGeometry();
    // Before another part is opened and before the program closes: each
    // project file whose content the document changed (the geometry's LIN
    // file, the deck) is asked about, Yes saves it. False when a file the user
    // wanted saved was not (refused, failed): the part stays open with its edits.
    bool AskToSaveChanges();
    void SetDocumentTitle(const QString& name);

    // View, picture, export and About commands.
    void OnSavePicture();
    void OnExportBlank();
    void OnExportResults();
    void OnAppAbout();
    // The proposed name of a result export: the stem cut before its last "."
    // (when that is not its first character), followed by "_res".
    static QString ResultExportName(const QString& stem);

    CMainFrame* Frame() const;
    CDrevantoDoc* Doc() const;
    ProgramPaths& Paths() { return paths_; }
    const QString& WorkingFolder() const { return workingFolder_; }
    void SetWorkingFolder(const QString& folder) { workingFolder_ = folder; }
    int LastFilterIndex() const { return lastFilterIndex_; }
    const QString& CommandLineFile() const { return commandLineFile_; }

protected:
    // The document's model reading (tests put a stand-in in its place).
    virtual int DocOpenModel(CDrevantoDoc& doc, const std::filesystem::path& path);

private:
    void RegisterCommands();
    void RegisterViewCommands();

    QStringList arguments_;
    ProgramPaths paths_;
    QString commandLineFile_;
    QString workingFolder_;
    int lastFilterIndex_ = 0;
    int startFailure_ = 0;
    // Releasing Ctrl ends the view's pan, zoom or rotate mode.
    std::unique_ptr<QObject> keyFilter_;
    // The core libraries' messages in boxes, installed while the application lives.
    std::unique_ptr<BoxMessageSink> messageSink_;
    // The task panels' way to the frame, installed while the application lives.
    std::unique_ptr<FramePanelHost> panelHost_;
    // Qt's own texts (standard buttons, file, folder and print dialogs) in
    // German, installed while the application lives.
    std::unique_ptr<QTranslator> qtTranslator_;
};

// The help page in the program folder, opened by the Help command.
inline constexpr const char* kHelpFileName = "TORSANEADV.html";

// The edition title of captions and the window title.
inline constexpr const char* kEditionTitle = "TORSANE ADVANCED";
