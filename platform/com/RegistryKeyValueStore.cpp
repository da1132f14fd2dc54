/*
 * Forwards each store call to the registry layer under the current user's root. RegistryPath turns
 * the store's relative key into the full path, so callers pass keys such as "CLSID\..." without
 * the prefix.
 */
#include "RegistryKeyValueStore.h"

#include "Registry.h"

namespace com {

std::string RegistryKeyValueStore::RegistryPath(const std::string& key)
{
    // An empty key names the classes root itself, without a trailing separator.
    return key.empty() ? std::string("Software\\Classes") : "Software\\Classes\\" + key;
}

bool RegistryKeyValueStore::CreateKey(const std::string& key)
{
    return CreateRegistryKey(RegistryPath(key), RegistryRoot::CurrentUser);
}

bool RegistryKeyValueStore::SetValue(const std::string& key, const std::string& name, const std::string& value)
{
    return SetRegistryValue(RegistryPath(key), name, value, RegistryRoot::CurrentUser);
}

std::optional<std::string> RegistryKeyValueStore::GetValue(const std::string& key, const std::string& name) const
{
    return GetRegistryValue(RegistryPath(key), name, RegistryRoot::CurrentUser);
}

bool RegistryKeyValueStore::KeyExists(const std::string& key) const
{
    return RegistryKeyExists(RegistryPath(key), RegistryRoot::CurrentUser);
}

bool RegistryKeyValueStore::DeleteTree(const std::string& key)
{
    // An empty key is refused, because its path would be the whole classes root.
    return !key.empty() && DeleteRegistryKeyTree(RegistryPath(key), RegistryRoot::CurrentUser);
}

}  // namespace com
