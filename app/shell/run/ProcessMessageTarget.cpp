/*
 * Turns each post into a queued call on this object, so the signal comes from its thread's event
 * loop, never from inside the post.
 */
#include "ProcessMessageTarget.h"

#include <QMetaObject>

void ProcessMessageTarget::PostHandle(qint64 process, int context)
{
    // The values are captured by copy, as the lambda runs after this call returned.
    QMetaObject::invokeMethod(this, [this, process, context] { emit processHandle(process, context); },
                              Qt::QueuedConnection);
}

void ProcessMessageTarget::PostLine(int percent, int context)
{
    QMetaObject::invokeMethod(this, [this, percent, context] { emit processLine(percent, context); },
                              Qt::QueuedConnection);
}

void ProcessMessageTarget::PostFinished(int error, int context)
{
    QMetaObject::invokeMethod(this, [this, error, context] { emit processFinished(error, context); },
                              Qt::QueuedConnection);
}
