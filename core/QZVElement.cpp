/*
 * Holds the geometry shared by three-node and four-node shells. The derived classes supply shape
 * functions, and the code here weights the node positions with them to get points, surface
 * tangents and areas. Links run both ways: SetNode registers the element with its nodes and the
 * destructor unregisters it, so the nodes must still exist when the element is destroyed. The
 * geometry methods need every corner set and throw otherwise. Normal and center are stored results
 * that do not follow later node movements until computed again.
 */
#include "QZVElement.h"

#include "QZVException.h"
#include "QZVNode.h"
#include "QZVQuad4Element.h"
#include "QZVTri3Element.h"

#include <algorithm>
#include <cmath>
#include <new>

QZVElement::QZVElement(int id, int label, int nodeCount)
    : m_id(id), m_label(label), m_nodes(static_cast<size_t>(nodeCount), nullptr)
{
}

QZVElement::~QZVElement()
{
    for (QZVNode* node : m_nodes) {
        if (node != nullptr)
            node->RemoveElement(this);
    }
}

QZVElement* QZVElement::Create(int type, int id, int label)
{
    QZVElement* element = nullptr;
    switch (type) {
    // The nothrow form yields null when the object cannot be allocated, which the check below
    // turns into the program's own exception.
    case QZV_ELEMENT_QUAD4: element = new (std::nothrow) QZVQuad4Element(id, label); break;
    case QZV_ELEMENT_TRI3: element = new (std::nothrow) QZVTri3Element(id, label); break;
    default: throw QZVExceptionTypeElement("element type " + std::to_string(type));
    }
    if (element == nullptr)
        throw QZVExceptionMemory();
    return element;
}

QZVNode* QZVElement::GetNode(int i) const
{
    if (i < 0 || i >= static_cast<int>(m_nodes.size()))
        throw QZVExceptionOutOfRange("element node " + std::to_string(i));
    return m_nodes[static_cast<size_t>(i)];
}

void QZVElement::SetNode(int i, QZVNode* node)
{
    if (node == nullptr)
        throw QZVExceptionNullPointer();
    if (i < 0 || i >= static_cast<int>(m_nodes.size()))
        throw QZVExceptionOutOfRange("element node " + std::to_string(i));
    QZVNode*& slot = m_nodes[static_cast<size_t>(i)];
    if (slot == node)
        return;
    // The old node stays linked while another corner still uses it.
    if (slot != nullptr && std::count(m_nodes.begin(), m_nodes.end(), slot) == 1)
        slot->RemoveElement(this);
    // This must be searched before the slot is overwritten; afterwards the node would always be
    // found and the link never made. A node used at two corners is thus linked once.
    const bool alreadyLinked = std::find(m_nodes.begin(), m_nodes.end(), node) != m_nodes.end();
    slot = node;
    if (!alreadyLinked)
        node->AddElement(this);
}

int QZVElement::IndexOfNode(const QZVNode* node) const
{
    auto it = std::find(m_nodes.begin(), m_nodes.end(), node);
    return it == m_nodes.end() ? -1 : static_cast<int>(it - m_nodes.begin());
}

void QZVElement::Flip()
{
    // Order 0, 1, 2, 3 becomes 0, 3, 2, 1. The stored normal is negated to match, without being
    // recomputed.
    std::reverse(m_nodes.begin() + 1, m_nodes.end());
    m_normal = -m_normal;
}

void QZVElement::RequireNodes() const
{
    for (const QZVNode* node : m_nodes) {
        if (node == nullptr)
            throw QZVExceptionNullPointer("element " + std::to_string(m_id) + " without node");
    }
}

const QZVPoint3D& QZVElement::ComputeNormal()
{
    RequireNodes();
    QZVPoint3D n;
    // The diagonals use all four corners, so a warped quadrilateral still gets one normal. A unit
    // square gives (1,1,0) x (-1,1,0) = (0,0,2), scaled to length 1 below.
    if (m_nodes.size() == 4)
        n = (*m_nodes[2] - *m_nodes[0]).Cross(*m_nodes[3] - *m_nodes[1]);
    else
        n = (*m_nodes[1] - *m_nodes[0]).Cross(*m_nodes[2] - *m_nodes[0]);
    const double length = n.Length();
    // A collapsed element skips the division and keeps its almost zero vector, so the result is
    // not a unit vector then.
    if (length > 1e-20)
        n = n * (1.0 / length);
    m_normal = n;
    return m_normal;
}

const QZVPoint3D& QZVElement::ComputeCenter()
{
    RequireNodes();
    QZVPoint3D sum;
    for (const QZVNode* node : m_nodes)
        sum += *node;
    m_center = sum * (1.0 / static_cast<double>(m_nodes.size()));
    return m_center;
}

QZVPoint3D QZVElement::GetIntegrationPoint(int i) const
{
    if (i < 0 || i >= GetIntegrationPointCount())
        throw QZVExceptionOutOfRange("integration point " + std::to_string(i));
    double xi = 0.0, eta = 0.0;
    GetIntegrationPointLocal(i, xi, eta);
    return PointAt(xi, eta);
}

QZVPoint3D QZVElement::PointAt(double xi, double eta) const
{
    // Written as a negated test so that NaN is rejected too. The same square bound serves
    // triangles, so a point outside the triangle's own domain can pass.
    if (!(xi >= -1.0 && xi <= 1.0 && eta >= -1.0 && eta <= 1.0))
        throw QZVExceptionOutOfRange("local coordinates outside [-1, 1]");
    RequireNodes();
    double n[4] = {0.0, 0.0, 0.0, 0.0};
    ShapeFunctions(xi, eta, n);
    QZVPoint3D p;
    for (size_t k = 0; k < m_nodes.size(); ++k)
        p += *m_nodes[k] * n[k];
    return p;
}

double QZVElement::FindLocalCoords(const QZVPoint3D& p, double& xi, double& eta) const
{
    RequireNodes();
    const int count = GetNodeCount();
    // Start at the centroid of the reference domain.
    xi = count == 4 ? 0.0 : 1.0 / 3.0;
    eta = xi;
    double n[4], dXi[4], dEta[4];
    // Each pass evaluates the surface point x and its tangents a and b, then moves xi and eta by
    // the part of the remaining offset that lies along the tangents. The limit of 30 ends a search
    // that does not settle.
    for (int iteration = 0; iteration < 30; ++iteration) {
        ShapeFunctions(xi, eta, n);
        ShapeDerivatives(xi, eta, dXi, dEta);
        QZVPoint3D x, a, b;
        for (int k = 0; k < count; ++k) {
            x += *m_nodes[static_cast<size_t>(k)] * n[k];
            a += *m_nodes[static_cast<size_t>(k)] * dXi[k];
            b += *m_nodes[static_cast<size_t>(k)] * dEta[k];
        }
        // Gauss-Newton step of |x(xi, eta) - p|^2 in the tangent plane.
        const QZVPoint3D r = p - x;
        // These products form a 2x2 system for the two steps, solved by determinants below. The
        // offset along the normal drops out, so p may lie off the surface.
        const double aa = a.Dot(a), ab = a.Dot(b), bb = b.Dot(b);
        const double det = aa * bb - ab * ab;
        // Parallel or vanishing tangents leave the system without a unique solution; the current
        // guess is kept.
        if (std::fabs(det) < 1e-30)
            break;
        const double ra = r.Dot(a), rb = r.Dot(b);
        const double dx = (bb * ra - ab * rb) / det;
        const double de = (aa * rb - ab * ra) / det;
        const double oldXi = xi, oldEta = eta;
        xi += dx;
        eta += de;
        // Clamping before the convergence test lets a point beyond the border settle: once the
        // clamped position stops moving, the loop ends.
        ClampLocal(xi, eta);
        if (std::fabs(xi - oldXi) < 1e-13 && std::fabs(eta - oldEta) < 1e-13)
            break;
    }
    // The values in n belong to the position before the last step, so they are evaluated again for
    // the final one.
    ShapeFunctions(xi, eta, n);
    QZVPoint3D x;
    for (int k = 0; k < count; ++k)
        x += *m_nodes[static_cast<size_t>(k)] * n[k];
    return x.DistanceTo(p);
}

double QZVElement::GetArea() const
{
    RequireNodes();
    const int count = GetNodeCount();
    double dXi[4], dEta[4];
    double area = 0.0;
    if (count == 4) {
        // The four Gauss points have weight 1, so the contributions are simply added. In a unit
        // square both tangents have length 0.5, each point adds 0.25 and the sum is 1.
        const double g = 1.0 / std::sqrt(3.0);
        const double pts[4][2] = {{-g, -g}, {g, -g}, {g, g}, {-g, g}};
        for (const auto& pt : pts) {
            ShapeDerivatives(pt[0], pt[1], dXi, dEta);
            QZVPoint3D a, b;
            for (int k = 0; k < 4; ++k) {
                a += *m_nodes[static_cast<size_t>(k)] * dXi[k];
                b += *m_nodes[static_cast<size_t>(k)] * dEta[k];
            }
            area += a.Cross(b).Length();
        }
        return area;
    }
    // The tangents of a three-node triangle are the same everywhere, so one point is enough. The
    // factor 0.5 below is the area of the reference triangle.
    ShapeDerivatives(1.0 / 3.0, 1.0 / 3.0, dXi, dEta);
    QZVPoint3D a, b;
    for (int k = 0; k < 3; ++k) {
        a += *m_nodes[static_cast<size_t>(k)] * dXi[k];
        b += *m_nodes[static_cast<size_t>(k)] * dEta[k];
    }
    return 0.5 * a.Cross(b).Length();
}
