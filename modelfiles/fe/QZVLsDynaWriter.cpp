/*
 * Turns a result model into the text of an LS-DYNA keyword deck: the nodes first, then a part and
 * section for each property id, then the shells. WriteToText builds the whole deck in memory, and
 * Write hands it to CommitFile. One length factor from the model's unit code scales coordinates
 * and thicknesses alike. The option bits decide whether material cards and corner thicknesses are
 * added.
 */
#include "QZVLsDynaWriter.h"

#include "QZVElement.h"
#include "QZVException.h"
#include "EditFormat.h"
#include "QZVFeText.h"
#include "QZVMaterial.h"
#include "QZVNode.h"
#include "ResultFEModel.h"
#include "Units.h"

#include <map>

using fetext::Format;

namespace {

// The range is what 8 characters hold: 8 digits, or a minus sign and 7 digits. A wider id would
// shift the columns after it, so it throws.
std::string Id(long long id)
{
    if (id < -9999999 || id > 99999999) throw QZVExceptionInput(Format("id %lld does not fit an 8-column field", id));
    return kestor::fmtI(long(id), 8);
}

// printf's E and g forms (mantissa from 1 to 9, shortest of fixed and exponent), which
// kestor's Fortran fields do not give.
std::string Real16(double v) { return Format("%16.9E", v); }
std::string Real10(double v) { return Format("%10.4g", v); }

}  // namespace

std::string QZVLsDynaWriter::WriteToText() const
{
    if (!m_model) throw QZVExceptionNullPointer("LS-DYNA writer without a model");
    const double f = LengthUnitFactors::InchToUnit(m_model->GetUnitCode());
    const bool inMillimetre = m_model->GetUnitCode() == QZV_UNIT_MILLIMETRE;
    std::string out = "*KEYWORD\n*TITLE\nDrevanto result\n";
    out += inMillimetre ? "$ lengths in millimetre, stresses in MPa\n" : "$ lengths in inch, stresses in psi\n";

    out += "*NODE\n$#   nid               x               y               z      tc      rc\n";
    for (const QZVNode* n : m_model->GetNodes())
        out += Id(n->GetLabel()) + Real16(n->GetX() * f) + Real16(n->GetY() * f) + Real16(n->GetZ() * f) +
               Format("%8d%8d", 0, 0) + "\n";

    // One part per property id, its section thickness the mean of the element thicknesses.
    const std::vector<double>& et = m_model->ElementThickness();
    // Per property id, the sum of the element thicknesses in inches and the number of elements.
    // The map's order puts the parts out by ascending id.
    std::map<int, std::pair<double, int>> parts;
    std::map<int, const QZVMaterial*> materials;
    for (int i = 0; i < m_model->GetElementCount(); ++i) {
        const QZVElement* e = m_model->GetElement(i);
        auto& p = parts[e->GetPropertyID()];
        double t = static_cast<std::size_t>(i) < et.size() ? et[static_cast<std::size_t>(i)] : 0.0;
        // A missing or non-positive result thickness falls back to the one of the element's
        // material.
        if (t <= 0.0 && e->GetMaterial()) t = e->GetMaterial()->m_thickness;
        p.first += t;
        p.second += 1;
        // The first element with a material decides the material of its whole property.
        if (e->GetMaterial() && !materials.count(e->GetPropertyID())) materials[e->GetPropertyID()] = e->GetMaterial();
    }
    for (const auto& [pid, sum] : parts) {
        // The mean is taken in inches and then scaled: elements of 0.1 and 0.2 inch give 0.15,
        // written as 3.81 in a millimetre model.
        const double t = sum.second ? sum.first / sum.second * f : 0.0;
        out += "*PART\n" + Format("part %d\n", pid);
        out += "$#     pid     secid       mid\n" + Format("%10d%10d%10d\n", pid, pid, pid);
        out += "*SECTION_SHELL\n$#   secid    elform      shrf       nip     propt\n" +
               Format("%10d%10d%10.1f%10d%10.1f\n", pid, 2, 1.0, 5, 1.0);
        out += "$#      t1        t2        t3        t4\n" + Real10(t) + Real10(t) + Real10(t) + Real10(t) + "\n";
        const auto m = materials.find(pid);
        if ((m_option & 1) && m != materials.end()) {
            const QZVMaterial* mat = m->second;
            // The modulus is held in psi, so 10,000,000 psi becomes about 68,948 MPa in a
            // millimetre deck. Poisson's ratio has no unit and is not scaled.
            const double stress = inMillimetre ? QZV_MPA_PER_PSI : 1.0;
            // Density lb/in3 as given; in millimetre units t/mm3.
            const double rho = inMillimetre ? mat->m_density * kestor::kTonnesPerPound /
                                                    (QZV_MM_PER_INCH * QZV_MM_PER_INCH * QZV_MM_PER_INCH) : mat->m_density;
            out += "*MAT_ELASTIC\n$#     mid        ro         e        pr\n" +
                   Format("%10d", pid) + Real10(rho) + Real10(mat->m_modulusE * stress) + Real10(mat->m_poisson) + "\n";
        }
    }

    const bool thickness = (m_option & 2) != 0;
    out += thickness ? "*ELEMENT_SHELL_THICKNESS\n" : "*ELEMENT_SHELL\n";
    out += "$#   eid     pid      n1      n2      n3      n4\n";
    for (int i = 0; i < m_model->GetElementCount(); ++i) {
        const QZVElement* e = m_model->GetElement(i);
        std::string line = Id(e->GetLabel()) + Id(e->GetPropertyID());
        std::string thick;
        for (int k = 0; k < 4; ++k) {
            // The shell line has four node places, so a triangle repeats its last node: corners 7,
            // 8, 9 are written as 7, 8, 9, 9.
            const QZVNode* n = e->GetNode(k < e->GetNodeCount() ? k : e->GetNodeCount() - 1);
            if (!n) throw QZVExceptionNullPointer(Format("element %d without node", e->GetLabel()));
            line += Id(n->GetLabel());
            // The node id counts from 1 and the thickness index from 0. The repeated corner of a
            // triangle repeats its thickness too.
            thick += Real16(m_model->GetNodeThickness(n->GetID() - 1) * f);
        }
        out += line + "\n";
        if (thickness) out += thick + "\n";
    }
    out += "*END\n";
    return out;
}

// The text is complete before CommitFile is called, so an exception while building it leaves the
// target file as it was.
void QZVLsDynaWriter::Write(const std::filesystem::path& path) { fetext::CommitFile(path, WriteToText()); }
