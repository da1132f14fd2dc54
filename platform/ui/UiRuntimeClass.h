// Run-time class records: a factory by class name with the base-class chain, used for
// dynamic creation of documents, frames, views, form views, pages and sheets.
#pragma once

#include <QObject>

#include <functional>
#include <string>

namespace ui {

class RuntimeClass {
public:
    using Factory = std::function<QObject*()>;

    // Registers a class; a null factory records a class that cannot be created
    // dynamically. Registering a name again replaces the record.
    static void Register(const std::string& name, const std::string& baseName, Factory factory);
    static bool Exists(const std::string& name);
    static bool IsDynamicallyCreatable(const std::string& name);
    // True when name is baseName or derives from it through the recorded chain.
    static bool IsDerivedFrom(const std::string& name, const std::string& baseName);
    // Creates an object of the named class; throws UiError for an unknown class name
    // or a class without factory.
    static QObject* CreateObject(const std::string& name);

    template <class T>
    static T* Create(const std::string& name)
    {
        QObject* object = CreateObject(name);
        T* typed = dynamic_cast<T*>(object);
        if (!typed) {
            delete object;
            ThrowWrongType(name);
        }
        return typed;
    }

private:
    [[noreturn]] static void ThrowWrongType(const std::string& name);
};

// Registers T under name with a default-constructing factory.
template <class T>
void RegisterDynCreate(const std::string& name, const std::string& baseName)
{
    RuntimeClass::Register(name, baseName, [] { return static_cast<QObject*>(new T); });
}

}  // namespace ui
