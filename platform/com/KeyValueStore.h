// The keys and values that server registration keeps: a tree of keys named by
// backslash paths ("CLSID\{...}\InprocServer32"), each with named string values
// (the empty name is the key's default value). The registry layer provides the
// lasting one; MemoryKeyValueStore serves tests.
#pragma once

#include <optional>
#include <string>

namespace com {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // Creates the key and its parents; false when it cannot be written.
    virtual bool CreateKey(const std::string& key) = 0;
    // Creates the key when needed; false when it cannot be written.
    virtual bool SetValue(const std::string& key, const std::string& name, const std::string& value) = 0;
    virtual std::optional<std::string> GetValue(const std::string& key, const std::string& name) const = 0;
    virtual bool KeyExists(const std::string& key) const = 0;
    // Removes the key with its values and subkeys; true when it is gone afterwards.
    virtual bool DeleteTree(const std::string& key) = 0;
};

}  // namespace com
