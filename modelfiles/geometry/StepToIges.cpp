#include "StepToIges.h"

#include "AtomicFile.h"

#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_EntityIterator.hxx>
#include <Interface_Graph.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <StepData_StepModel.hxx>
#include <StepShape_ShapeRepresentation.hxx>
#include <TopoDS_Shape.hxx>
#include <XSControl_WorkSession.hxx>

#include <cstdlib>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

namespace {

// While a conversion runs, the translators' trace goes to the message printers
// only for failures; the printers' levels come back afterwards.
class QuietTrace {
public:
    QuietTrace() {
        const Handle(Message_Messenger)& messenger = Message::DefaultMessenger();
        if (messenger.IsNull()) return;
        for (Message_SequenceOfPrinters::Iterator it(messenger->Printers()); it.More(); it.Next()) {
            m_printers.push_back(it.Value());
            m_levels.push_back(it.Value()->GetTraceLevel());
            it.Value()->SetTraceLevel(Message_Fail);
        }
    }
    ~QuietTrace() {
        for (size_t i = 0; i < m_printers.size(); ++i) m_printers[i]->SetTraceLevel(m_levels[i]);
    }

private:
    std::vector<Handle(Message_Printer)> m_printers;
    std::vector<Message_Gravity> m_levels;
};

// The instances of the file's shapes that the reader could not read whole, in
// words ("#191 refers to #193, which is not in the file"). A reference to an
// instance that is not in the file, or to one of the wrong kind, leaves a null
// link that the transfer follows unchecked (a LINE without its VECTOR ends the
// program), so a file with one is refused before any transfer. Only the shapes'
// own instances count (each shape representation's items and context, down to
// the points): a broken product name or category changes no shape. A reference
// from within a list counts wherever the list is: the reader puts another
// instance of the file in the missing one's place (a point for a parameter
// curve's line), and which instance holds the list it does not say.
std::vector<std::string> broken_shape_instances(STEPControl_Reader& reader) {
    std::vector<std::string> broken;
    const Handle(Interface_InterfaceModel) model = reader.Model();
    const Handle(StepData_StepModel) step = Handle(StepData_StepModel)::DownCast(model);
    if (step.IsNull()) return broken;
    const int count = model->NbEntities();

    std::vector<char> inShape(count + 1, 0);
    const Interface_Graph& graph = reader.WS()->Graph();
    std::vector<int> pending;
    for (int n = 1; n <= count; ++n)
        if (model->Value(n)->IsKind(STANDARD_TYPE(StepShape_ShapeRepresentation))) {
            inShape[n] = 1;
            pending.push_back(n);
        }
    while (!pending.empty()) {
        const int n = pending.back();
        pending.pop_back();
        for (Interface_EntityIterator it = graph.Shareds(model->Value(n)); it.More(); it.Next()) {
            const int m = model->Number(it.Value());
            if (m > 0 && !inShape[m]) {
                inShape[m] = 1;
                pending.push_back(m);
            }
        }
    }
    std::map<long long, int> byLabel;
    for (int n = 1; n <= count; ++n) byLabel[step->IdentLabel(model->Value(n))] = n;

    // The references to instances not in the file, from the load's own check.
    std::set<long long> named;
    static const std::regex unresolved(R"(Unresolved Reference, Ent\.Id\.#(-?[0-9]+) .*\(Id\.#([0-9]+)\))");
    const Handle(Interface_Check)& global = model->GlobalCheck(Standard_True);
    for (int i = 1; i <= global->NbFails(); ++i) {
        std::cmatch m;
        const char* text = global->CFail(i);
        if (!std::regex_search(text, m, unresolved)) continue;
        const long long from = std::strtoll(m[1].str().c_str(), nullptr, 10);
        const auto found = byLabel.find(from);
        if (from < 0 || found == byLabel.end()) {
            broken.push_back("a list refers to #" + m[2].str() + ", which is not in the file");
            continue;
        }
        if (!inShape[found->second]) continue;
        broken.push_back("#" + m[1].str() + " refers to #" + m[2].str() + ", which is not in the file");
        named.insert(from);
    }
    // The shapes' instances read with a failure otherwise (a reference to an
    // instance of the wrong kind).
    Interface_CheckIterator checks = reader.WS()->ModelCheckList(Standard_False);
    for (checks.Start(); checks.More(); checks.Next()) {
        const int n = checks.Number();
        const Handle(Interface_Check)& check = checks.Value();
        if (n <= 0 || n > count || !inShape[n] || !check->HasFailed()) continue;
        const int label = step->IdentLabel(model->Value(n));
        if (named.count(label)) continue;
        broken.push_back("#" + std::to_string(label) + " is read with an error (" + check->CFail(1) + ")");
    }
    return broken;
}

// The broken instances as one line: the first few, and how many more.
std::string list_broken(const std::vector<std::string>& broken) {
    const size_t shown = 8;
    std::string text;
    for (size_t i = 0; i < broken.size() && i < shown; ++i) text += (i ? "; " : "") + broken[i];
    if (broken.size() > shown) text += "; and " + std::to_string(broken.size() - shown) + " more";
    return text;
}

void set_error(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// The translators' static parameters are process-wide: one conversion at a time.
std::mutex g_conversion;

}  // namespace

int convert_step_to_iges(const std::filesystem::path& stepPath, const std::filesystem::path& igesPath,
                         std::string* error) {
    std::lock_guard<std::mutex> lock(g_conversion);
    QuietTrace quiet;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(stepPath, ec)) {
        set_error(error, "cannot open " + stepPath.string());
        return 1;
    }
    try {
        STEPControl_Reader reader;
        if (reader.ReadFile(stepPath.c_str()) != IFSelect_RetDone) {
            set_error(error, stepPath.string() + ": not a readable STEP file");
            return 1;
        }
        const std::vector<std::string> broken = broken_shape_instances(reader);
        if (!broken.empty()) {
            set_error(error, stepPath.string() + ": the STEP file is damaged, its shapes are not read: " +
                                 list_broken(broken));
            return 1;
        }
        if (reader.NbRootsForTransfer() <= 0 || reader.TransferRoots() <= 0 || reader.NbShapes() <= 0) {
            set_error(error, stepPath.string() + ": the STEP file holds no shape");
            return 2;
        }

        IGESControl_Controller::Init();
        Interface_Static::SetCVal("write.iges.unit", "MM");
        Interface_Static::SetIVal("write.iges.brep.mode", 0);  // faces as trimmed surfaces (144)
        Interface_Static::SetCVal("write.iges.header.product", "Drevanto");
        IGESControl_Writer writer("MM", 0);
        for (int i = 1; i <= reader.NbShapes(); ++i) {
            const TopoDS_Shape shape = reader.Shape(i);
            if (!shape.IsNull()) writer.AddShape(shape);
        }
        writer.ComputeModel();

        std::ostringstream text;
        if (!writer.Write(text) || !kestor::writeFileAtomically(igesPath, text.str())) {
            set_error(error, "cannot write " + igesPath.string());
            return 3;
        }
    } catch (const Standard_Failure& failure) {
        set_error(error, stepPath.string() + ": " + failure.GetMessageString());
        return 1;
    }
    return 0;
}
