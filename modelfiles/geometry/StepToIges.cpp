#include "StepToIges.h"

#include "AtomicFile.h"

#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>

#include <mutex>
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
