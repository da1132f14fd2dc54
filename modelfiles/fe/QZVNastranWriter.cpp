/*
 * Writes a finite-element model as NASTRAN bulk data: a PSHELL card per property id, the nodes as
 * large-field GRID* cards, then the shells. WriteToText sets the layout and asks PropertyThickness
 * and ElementContinuation for the parts that may differ. The plain writer takes thicknesses from
 * materials and adds no continuation. QZVNastranThicknessWriter has its own versions, which use
 * the thicknesses of a result. Both work in inches and scale by the factor for m_unit.
 */
#include "QZVNastranWriter.h"

#include "QZVElement.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "EditFormat.h"
#include "QZVFeText.h"
#include "QZVMaterial.h"
#include "QZVNode.h"
#include "ResultFEModel.h"
#include "Units.h"

#include <map>

using fetext::Format;

namespace {

// A value in an 8-column field: as many decimals as fit, which no fixed Fw.d field gives.
std::string Field8(double v)
{
    // Drops decimals until the text fits: 12345.678 needs 10 characters with four decimals and 9
    // with three, so it is written as 12345.68.
    for (int decimals = 4; decimals >= 0; --decimals) {
        std::string s = Format("%.*f", decimals, v);
        if (s.size() <= 8) return Format("%8s", s.c_str());
    }
    // Reached when even the whole number is too wide: 123456789 becomes " 1.2E+08". A negative
    // value with a three-digit exponent takes 9 characters and throws.
    std::string s = Format("%8.1E", v);
    if (s.size() > 8) throw QZVExceptionInput(Format("value %g does not fit an 8-column field", v));
    return s;
}

std::string Id8(long long id)
{
    if (id < 0 || id > 99999999) throw QZVExceptionInput(Format("id %lld does not fit an 8-column field", id));
    return kestor::fmtI(long(id), 8);
}

// The mantissa from 1 to 9 ("1.500000000E+00"), unlike the 0.d mantissa of kestor's fmtE.
std::string Real16(double v) { return Format("%16.9E", v); }

}  // namespace

// The first element of the property whose material has a positive thickness decides. The result is
// in inches, and 1.0 stands in when there is none.
double QZVNastranWriter::PropertyThickness(int propertyId) const
{
    for (const QZVElement* e : m_model->GetElements())
        if (e->GetPropertyID() == propertyId && e->GetMaterial() && e->GetMaterial()->m_thickness > 0.0)
            return e->GetMaterial()->m_thickness;
    return 1.0;
}

std::string QZVNastranWriter::ElementContinuation(int) const { return std::string(); }

std::string QZVNastranWriter::WriteToText()
{
    if (!m_model) throw QZVExceptionNullPointer("NASTRAN writer without a model");
    const double f = LengthUnitFactors::InchToUnit(m_unit);
    std::string out = "$ NASTRAN bulk data written by Drevanto\n";
    out += m_unit == 2 ? "$ lengths in millimetre\n" : "$ lengths in inch\n";
    out += "BEGIN BULK\n";
    // Used as a sorted set of the property ids, so each gets one PSHELL card, in ascending order.
    std::map<int, int> properties;
    for (const QZVElement* e : m_model->GetElements()) properties.emplace(e->GetPropertyID(), 0);
    for (const auto& [pid, unused] : properties) {
        (void)unused;
        out += "PSHELL  " + Id8(pid) + Id8(pid) + Field8(PropertyThickness(pid) * f) + Id8(pid) + Field8(1.0) +
               Id8(pid) + Field8(0.83333) + Field8(0.0) + "\n";
    }
    int continuation = 0;
    for (const QZVNode* n : m_model->GetNodes()) {
        // The same marker ends the first line and opens the second, which ties z to its node. Name
        // and four 16-column fields fill 72 columns, so the marker starts in column 73.
        const std::string mark = Format("*G%06d", ++continuation);
        out += "GRID*   " + Format("%16s", Id8(n->GetLabel()).c_str()) + std::string(16, ' ') + Real16(n->GetX() * f) +
               Real16(n->GetY() * f) + mark + "\n";
        out += mark + Real16(n->GetZ() * f) + "\n";
    }
    for (int i = 0; i < m_model->GetElementCount(); ++i) {
        const QZVElement* e = m_model->GetElement(i);
        const int corners = e->GetNodeCount();
        std::string card = (corners == 3 ? "CTRIA3  " : "CQUAD4  ") + Id8(e->GetLabel()) + Id8(e->GetPropertyID());
        for (int k = 0; k < corners; ++k) {
            const QZVNode* node = e->GetNode(k);
            // This check also serves ElementContinuation, which is called after the loop and uses
            // the corner nodes without testing them.
            if (!node) throw QZVExceptionNullPointer(Format("element %d without node %d", e->GetLabel(), k + 1));
            card += Id8(node->GetLabel());
        }
        const std::string cont = ElementContinuation(i);
        if (!cont.empty()) {
            // A quadrilateral's card is 56 characters long and a triangle's 48; padding to 72 puts
            // the marker into its own field.
            card.resize(72, ' ');
            card += Format("+E%06d", i + 1) + "\n" + Format("+E%06d", i + 1) + cont;
        }
        out += card + "\n";
    }
    out += "ENDDATA\n";
    return out;
}

void QZVNastranWriter::Write(const std::filesystem::path& path) { fetext::CommitFile(path, WriteToText()); }

QZVNastranThicknessWriter::QZVNastranThicknessWriter(const ResultFEModel* result, int unitCode)
    : QZVNastranWriter(result, unitCode), m_result(result)
{
}

// The first element of the property with a positive result thickness decides. The second loop
// bound covers a thickness table shorter than the element list, and without a hit the material's
// thickness is used.
double QZVNastranThicknessWriter::PropertyThickness(int propertyId) const
{
    const std::vector<double>& t = m_result->ElementThickness();
    for (int i = 0; i < m_result->GetElementCount() && i < static_cast<int>(t.size()); ++i)
        if (m_result->GetElement(i)->GetPropertyID() == propertyId && t[static_cast<std::size_t>(i)] > 0.0)
            return t[static_cast<std::size_t>(i)];
    return QZVNastranWriter::PropertyThickness(propertyId);
}

std::string QZVNastranThicknessWriter::ElementContinuation(int elementIndex) const
{
    const double f = LengthUnitFactors::InchToUnit(m_unit);
    const QZVElement* e = m_result->GetElement(elementIndex);
    // Continuation fields: two blanks, TFLAG 0, then the corner thicknesses.
    std::string c = std::string(16, ' ') + Format("%8d", 0);
    // Three or four thicknesses follow, in the order of the corners on the card. Node ids count
    // from 1, the thickness index from 0.
    for (int k = 0; k < e->GetNodeCount(); ++k) {
        const QZVNode* n = e->GetNode(k);
        c += Field8(m_result->GetNodeThickness(n->GetID() - 1) * f);
    }
    return c;
}
