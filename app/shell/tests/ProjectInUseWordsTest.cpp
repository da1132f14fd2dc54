// The words that refuse a run of a project another run holds name the machine
// as it names itself: a blank as a blank, not as the mark writes it down.
#include "ShellTestSupport.h"

#include "ProjectLock.h"
#include "RunOwner.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(ProjectInUseWords, TheMachineIsNamedAsItNamesItself)
{
    const struct {
        const char* host;   // as the machine names itself
        const char* shown;  // as the words show it
    } cases[] = {
        {"cad station 2", "cad station 2"},
        {"werkstatt\\süd", "werkstatt\\süd"},
        // A control character would act on the console: shown by its code.
        {"bad\x1b[2Jhost", "bad\\x1b[2Jhost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        ShellFolders f;
        const fs::path folder = f.dir / "shared";
        fs::create_directories(folder);
        const fs::path mark = folder / ProjectLock::MarkName("plate");
        // A mark of the version before (never renewed) of another machine.
        const std::string text = "drevanto project in use\nstem plate\n" + RunOwner{c.host, 4242}.Lines();
        WriteText(mark, text);
        RecordingUi ui;
        CDrevantoDoc doc(f.Paths(), &ui);
        EXPECT_EQ(doc.HoldProject(folder / "plate.nas"), CDrevantoDoc::kProjectInUse);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].find(std::string("(Prozess 4242 auf dem Rechner ") + c.shown + ")."),
                  std::string::npos)
            << ui.messages[0];
        EXPECT_EQ(ReadText(mark), text);
    }
}
