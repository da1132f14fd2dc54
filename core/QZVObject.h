#pragma once

class QZVString;

// Root of the model classes. The virtual operations keep their historical
// order: destructor, ToString, Attach, Detach.
class QZVObject {
public:
    QZVObject() = default;
    QZVObject(const QZVObject&) = default;
    QZVObject& operator=(const QZVObject&) = default;
    virtual ~QZVObject();

    // A short text naming the object; the base gives "QZVObject".
    virtual QZVString ToString() const;
    // Links the object to another one (meaning is the subclass's); the base ignores it.
    virtual void Attach(QZVObject* other);
    // Drops the references the object holds to others; the base does nothing.
    virtual void Detach();
};
