// A key/value store in memory (keys compared without regard to case, as the
// registry does).
#pragma once

#include "KeyValueStore.h"

#include <map>

namespace com {

class MemoryKeyValueStore : public KeyValueStore {
public:
    bool CreateKey(const std::string& key) override;
    bool SetValue(const std::string& key, const std::string& name, const std::string& value) override;
    std::optional<std::string> GetValue(const std::string& key, const std::string& name) const override;
    bool KeyExists(const std::string& key) const override;
    bool DeleteTree(const std::string& key) override;

    int KeyCount() const { return static_cast<int>(keys_.size()); }

private:
    // Lower-case key path -> (lower-case value name -> value).
    std::map<std::string, std::map<std::string, std::string>> keys_;
};

}  // namespace com
