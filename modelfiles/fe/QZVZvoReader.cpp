/*
 * Loads a result file for a finite-element part and derives the caller's outputs from it. Read
 * builds the expected mesh from the part, lets QZVZvoData check the file against it, and only then
 * writes the flag, the binder node list and the thicknesses, so a failed parse leaves those
 * outputs untouched. ReadDeckControl needs no part and fills only the head data, which the deck
 * count getters use.
 */
#include "QZVZvoReader.h"

#include "QZVElement.h"
#include "QZVException.h"
#include "QZVFEModel.h"
#include "QZVFeText.h"
#include "QZVNode.h"
#include "ResultFEModel.h"

#include <cmath>

QZVZvoReader::QZVZvoReader(const QZVFEModel* part, std::vector<int>* nodesOnBinder, ResultFEModel* result, int* flag)
    : m_part(part), m_nodesOnBinder(nodesOnBinder), m_result(result), m_flag(flag)
{
}

void QZVZvoReader::ReadDeckControl(const std::filesystem::path& path)
{
    fetext::TextSource src = fetext::TextSource::FromFile(path, 512);
    m_data = QZVZvoData();
    m_data.ParseControl(src);
}

void QZVZvoReader::Read(const std::filesystem::path& path)
{
    if (!m_part) throw QZVExceptionNullPointer("result file reader without a part");
    fetext::TextSource src = fetext::TextSource::FromFile(path, 512);
    ZvoMesh mesh;
    for (const QZVNode* n : m_part->GetNodes()) mesh.nodeLabels.push_back(n->GetLabel());
    for (const QZVElement* e : m_part->GetElements()) {
        mesh.elementLabels.push_back(e->GetLabel());
        // Parse expects 1 for a quadrilateral and gives any other type a single line.
        mesh.elementKinds.push_back(e->GetType());
    }
    // The one-point output flag comes from the copied control line.
    QZVZvoData head;
    head.ParseControl(src);
    m_data = QZVZvoData();
    m_data.Parse(src, mesh, head.deckControl.Get(24));

    if (m_flag) *m_flag = m_data.hasEnergy ? 1 : 0;
    // A node lies on the binder where its part position has the binder's height.
    if (m_nodesOnBinder) {
        m_nodesOnBinder->clear();
        // The tolerance grows with the part: a diagonal of 500 gives 0.05, and a diagonal below 1
        // still gives 0.0001.
        const double tol = 1e-4 * std::max(1.0, m_part->GetDiagonalLength());
        for (int i = 0; i < m_part->GetNodeCount(); ++i) {
            const double dz = m_part->GetNode(i)->GetZ() - m_data.initial[static_cast<std::size_t>(i)][2];
            if (std::fabs(dz) <= tol) m_nodesOnBinder->push_back(i + 1);
        }
    }
    if (m_result) {
        std::vector<double>& et = m_result->ElementThickness();
        std::vector<double>& nt = m_result->NodeThickness();
        et.assign(m_data.points.size(), 0.0);
        nt.assign(static_cast<std::size_t>(m_part->GetNodeCount()), 0.0);
        std::vector<int> weight(nt.size(), 0);
        for (std::size_t e = 0; e < m_data.points.size(); ++e) {
            const auto& pts = m_data.points[e];
            double sum = 0.0;
            for (const auto& p : pts) sum += p[0];
            et[e] = pts.empty() ? 0.0 : sum / static_cast<double>(pts.size());
            const QZVElement* el = m_part->GetElement(static_cast<int>(e));
            for (int k = 0; k < el->GetNodeCount(); ++k) {
                const QZVNode* node = el->GetNode(k);
                if (!node) continue;
                const std::size_t n = static_cast<std::size_t>(node->GetID() - 1);
                // An ID below 1 wraps to a huge index and is dropped here too.
                if (n >= nt.size()) continue;
                // With four points on a four-node element, corner k takes the thickness of point
                // k; a single point gives its value to each corner.
                const double t = pts.size() == static_cast<std::size_t>(el->GetNodeCount()) ? pts[k][0] : et[e];
                nt[n] += t;
                ++weight[n];
            }
        }
        // Plain mean over the elements at the node: 0.9 and 1.1 give 1.0. A node without elements
        // keeps 0.
        for (std::size_t n = 0; n < nt.size(); ++n)
            if (weight[n] > 0) nt[n] /= weight[n];
        // Both values are 0 when the file has no energy section, since m_data was made anew before
        // Parse.
        m_result->m_energy = m_data.energy;
        m_result->m_punchForce = m_data.punchForce;
        if (m_nodesOnBinder) m_result->BinderNodes() = *m_nodesOnBinder;
    }
}
