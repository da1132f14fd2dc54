#pragma once

#include "QZVPoint2D.h"

class QZVElement;

// A piece of a line inside one element: the element and the local
// coordinates (xi, eta) of the piece's two ends.
class QZVElementLinePoint {
public:
    explicit QZVElementLinePoint(QZVElement* element = nullptr) : m_element(element) {}
    virtual ~QZVElementLinePoint() = default;

    QZVElement* GetElement() const { return m_element; }
    void SetElement(QZVElement* element) { m_element = element; }
    void SetLocal1(double xi, double eta) { m_local1.Set(xi, eta); }
    void SetLocal2(double xi, double eta) { m_local2.Set(xi, eta); }
    QZVPoint2D GetLocal1() const { return m_local1; }
    QZVPoint2D GetLocal2() const { return m_local2; }

    QZVElement* m_element = nullptr;
    QZVPoint2D m_local1;
    QZVPoint2D m_local2;
};
