/*
 * Turns the blank's files into a sheet-metal document in one straight pass through Run. CAD calls
 * go through Step, which turns an exception into a note, while an unusable input file goes through
 * End, which shows the message and releases the CAD objects. The file paths come from the active
 * document's folder and name, so these are read before the sheet-metal document is added. The
 * length divisor and the translated LIN file then meet in the outline, whose loops are walked
 * twice: once to draw lines, once to tie them by number.
 */
#include "ParvisRun.h"

#include "BlankFiles.h"
#include "ParvisMessages.h"
#include "WorkFolder.h"

ParvisRun::ParvisRun(CadSystem& cad, std::filesystem::path programFolder, Hooks hooks)
    : m_cad(cad), m_programFolder(std::move(programFolder)), m_hooks(std::move(hooks))
{
}

// The result matters to Run only for AddBaseFeature and the final Release; elsewhere a failure
// leaves the variables as they were, so each needs a usable starting value.
bool ParvisRun::Step(const char* what, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        m_hooks.note(std::string(what) + " failed: " + e.what());
        return false;
    }
}

void ParvisRun::End(const std::string& message)
{
    m_hooks.message(message);
    Step("Release", [&] { m_cad.Release(); });
}

bool ParvisRun::Run()
{
    const std::filesystem::path translator = m_programFolder / "VELQUOR";

    // CAD connection: a running application, or a new one with a part document.
    bool attached = false;
    try {
        m_cad.AttachToCadApplication();
        attached = true;
    } catch (const std::exception&) {
    }
    // A newly started application gets an empty part document; with no folder to report, it leads
    // to the request to save further down.
    if (!attached) {
        Step("StartCadApplication", [&] { m_cad.StartCadApplication(); });
        Step("AddPartDocument", [&] { m_cad.AddPartDocument("SolidEdge.PartDocument"); });
        Step("SetStartedApplicationFlag", [&] { m_cad.SetStartedApplicationFlag(); });
    }

    // The CAD value is in metres and the text in millimetres: 0.002 gives "2". If the step fails,
    // the text stays "1".
    Step("ReadFirstVariableValue",
         [&] { m_thickness = parvis::NumberText(m_cad.ReadFirstVariableValue() * 1000.0); });

    std::string folder;
    Step("ReadDocumentFolder", [&] { folder = m_cad.ReadDocumentFolder(); });
    if (folder.empty()) {
        End(parvis::msg::kSaveDocument);
        return false;
    }
    std::string base;
    Step("ReadDocumentName", [&] {
        const std::string name = m_cad.ReadDocumentName();
        if (name.size() <= 4) throw CadError("document name \"" + name + "\" has no base name");
        // Drops a four-character extension: "plate.par" gives "plate", hence "plate.zvi" and
        // "plate_blank.igs".
        base = name.substr(0, name.size() - 4);
    });
    const std::filesystem::path dir(folder);
    const std::filesystem::path deck = dir / (base + ".zvi");
    const std::filesystem::path iges = dir / (base + "_blank.igs");

    // The deck comes second so that its thickness replaces the CAD variable's; without one in the
    // deck, the earlier text stands.
    std::string message = parvis::ReadDeckThickness(deck, m_thickness);
    if (!message.empty()) {
        End(message);
        return false;
    }
    double divisor = 1.0;
    message = parvis::ReadBlankUnitDivisor(iges, divisor);
    if (!message.empty()) {
        End(message);
        return false;
    }

    // The translator works on a link to the blank's IGES file in a folder of
    // its own, where it writes the LIN file and its messages: a "trans.msg" or
    // a LIN file of the user's beside the part stays as it is.
    WorkFolder work(dir, base + "_blank", "translation");
    // Stays empty when the work folder could not be made. Translation problems are only noted
    // here; whether the run ends is left to ReadBlankOutline.
    std::filesystem::path lin;
    if (!work.Made()) {
        m_hooks.note("the translator's work folder: " + work.Error());
    } else {
        const std::filesystem::path input = work.Link(iges);
        std::string problem;
        if (input.empty())
            m_hooks.note("the translator's work folder: " + work.Error());
        else if (!m_hooks.translate({translator.string(), "-i", input.string()}, problem))
            m_hooks.note("the geometry translator: " + problem);
        lin = work.Path() / (base + "_blank.lin");
    }

    Step("AddSheetMetalDocument", [&] { m_cad.AddSheetMetalDocument("SolidEdge.SheetMetalDocument", "normal.psm"); });
    Step("GetFirstPlane", [&] { m_cad.GetFirstPlane(); });
    Step("AddProfileOnPlane", [&] { m_cad.AddProfileOnPlane(); });
    Step("GetProfileLines", [&] { m_cad.GetProfileLines(); });

    parvis::BlankOutline outline;
    message = parvis::ReadBlankOutline(lin, divisor, outline);
    // Notes are given out before the message is looked at, so they also appear when the run ends
    // here.
    for (const std::string& note : outline.notes) m_hooks.note("the blank's lin file: " + note);
    if (!message.empty()) {
        End(message);
        return false;
    }

    // Every loop drawn line by line, its last line running back to its first
    // point; the lines are counted on from loop to loop.
    for (const parvis::BlankLoop& p : outline.loops) {
        const std::size_t count = p.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t j = i + 1 == count ? 0 : i + 1;
            Step("AddLine", [&] { m_cad.AddLine(p[i][0], p[i][1], p[j][0], p[j][1]); });
        }
    }
    Step("GetProfileRelations", [&] { m_cad.GetProfileRelations(); });
    // Line numbers start at 1 and follow the AddLine order, so both passes must walk the loops
    // alike. With loops of 4 and 3 points, the first ties 1-2, 2-3, 3-4, 4-1; first then becomes 5
    // and the second ties 5-6, 6-7, 7-5.
    int first = 1;
    for (const parvis::BlankLoop& p : outline.loops) {
        const int count = static_cast<int>(p.size());
        for (int k = 0; k < count; ++k) {
            const int i = first + k, j = first + (k + 1) % count;
            Step("TieLineEndToLineStart", [&] { m_cad.TieLineEndToLineStart(i, j); });
        }
        first += count;
    }
    // A nonzero result is shown to the user but does not end the run; AddBaseFeature is still
    // tried and decides the outcome.
    Step("CloseProfile", [&] {
        if (m_cad.CloseProfile() != 0) m_hooks.message(parvis::msg::kNotClosed);
    });
    Step("SetMaterialThickness", [&] { m_cad.SetMaterialThickness("MaterialThickness", m_thickness); });
    const bool built = Step("AddBaseFeature", [&] { m_cad.AddBaseFeature(); });
    Step("ClearProfileFlag", [&] { m_cad.ClearProfileFlag(); });
    const bool released = Step("Release", [&] { m_cad.Release(); });
    if (!built) m_hooks.note("the sheet-metal document has no base feature");
    return built && released;
}
