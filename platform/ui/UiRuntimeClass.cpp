/*
 * Maps class names to a base-class name and a factory, and answers questions about creation and
 * descent from that one registry. Base classes are linked by name and looked up when asked, so a
 * derived class may be registered before its base. CreateObject runs the stored factory and names
 * the result.
 */
#include "UiRuntimeClass.h"

#include "UiError.h"

#include <map>

namespace ui {

namespace {

struct Record {
    std::string base;
    RuntimeClass::Factory factory;
};

// The map is a local static, built on the first call, so a registration made while other files'
// globals are being initialised still finds it ready.
std::map<std::string, Record>& Registry()
{
    static std::map<std::string, Record> registry;
    return registry;
}

}  // namespace

void RuntimeClass::Register(const std::string& name, const std::string& baseName, Factory factory)
{
    Registry()[name] = {baseName, std::move(factory)};
}

bool RuntimeClass::Exists(const std::string& name)
{
    return Registry().count(name) != 0;
}

bool RuntimeClass::IsDynamicallyCreatable(const std::string& name)
{
    auto it = Registry().find(name);
    return it != Registry().end() && it->second.factory != nullptr;
}

// The name is compared before it is looked up, so a class counts as derived from itself even when
// it is not registered. An unregistered link or an empty base name ends the walk with false.
bool RuntimeClass::IsDerivedFrom(const std::string& name, const std::string& baseName)
{
    std::string current = name;
    // The limit of 64 steps ends the walk when records form a circle, such as A based on B and B
    // based on A.
    for (int depth = 0; depth < 64 && !current.empty(); ++depth) {
        if (current == baseName)
            return true;
        auto it = Registry().find(current);
        if (it == Registry().end())
            return false;
        current = it->second.base;
    }
    return false;
}

QObject* RuntimeClass::CreateObject(const std::string& name)
{
    auto it = Registry().find(name);
    if (it == Registry().end())
        throw UiError("unknown run-time class \"" + name + "\"");
    if (!it->second.factory)
        throw UiError("run-time class \"" + name + "\" cannot be created dynamically");
    // A null result is passed on as it is; Create then reports it as a wrong type.
    QObject* object = it->second.factory();
    // An object made by name answers to its class name unless it chose its own.
    if (object && object->objectName().isEmpty())
        object->setObjectName(QString::fromStdString(name));
    return object;
}

void RuntimeClass::ThrowWrongType(const std::string& name)
{
    throw UiError("run-time class \"" + name + "\" does not have the requested type");
}

}  // namespace ui
