// The lasting store of server registrations: the current user's class keys in
// the registry layer ("Software\Classes\..."), as per-user registration keeps
// them.
#pragma once

#include "KeyValueStore.h"

namespace com {

class RegistryKeyValueStore : public KeyValueStore {
public:
    bool CreateKey(const std::string& key) override;
    bool SetValue(const std::string& key, const std::string& name, const std::string& value) override;
    std::optional<std::string> GetValue(const std::string& key, const std::string& name) const override;
    bool KeyExists(const std::string& key) const override;
    bool DeleteTree(const std::string& key) override;

    // The registry key path that holds a class key.
    static std::string RegistryPath(const std::string& key);
};

}  // namespace com
