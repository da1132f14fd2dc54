/*
 * Creates and copies material records on the heap, reporting exhausted memory as
 * QZVExceptionMemory, and resets the forming-limit options.
 */
#include "QZVMaterial.h"

#include "QZVException.h"

#include <new>

QZVMaterial::QZVMaterial() = default;

QZVMaterial::~QZVMaterial() = default;

QZVMaterial* QZVMaterial::Create()
{
    QZVMaterial* material = new (std::nothrow) QZVMaterial();
    if (material == nullptr)
        throw QZVExceptionMemory();
    return material;
}

QZVMaterial* QZVMaterial::CreateCopy() const
{
    try {
        // The name strings and point vectors allocate too, so bad_alloc is caught here instead of
        // using nothrow.
        return new QZVMaterial(*this);
    } catch (const std::bad_alloc&) {
        throw QZVExceptionMemory();
    }
}

QZVString QZVMaterial::ToString() const
{
    return m_name;
}

// Repeats the member initialisers in the class; change both together.
void QZVMaterial::SetDefaultFldOptions()
{
    m_lowStretch = 0.25;
    m_planeStrainTolerance = 5.0;
    m_neckingOnset = 10.0;
    m_maxShear = 65.0;
    m_shearTolerance = 6.5;
    m_maxThinning = 23.0;
    m_thinningTolerance = 2.3;
    m_fldOption = 0.15;
}
