/*
 * Supplies the base behaviour that subclasses override where needed.
 */
#include "QZVObject.h"

#include "QZVString.h"

QZVObject::~QZVObject() = default;

QZVString QZVObject::ToString() const
{
    return QZVString("QZVObject");
}

void QZVObject::Attach(QZVObject*)
{
}

void QZVObject::Detach()
{
}
