/*
 * Keeps key paths and their values in nested maps. Paths and value names go through Fold before
 * they reach keys_, so a writer and a later reader meet at the same entry whatever case they use.
 * SetValue goes through CreateKey, so a value's key and its parents exist too.
 */
#include "MemoryKeyValueStore.h"

#include <algorithm>
#include <cctype>

namespace com {

namespace {
std::string Fold(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    while (!s.empty() && s.back() == '\\') s.pop_back();
    return s;
}
}  // namespace

bool MemoryKeyValueStore::CreateKey(const std::string& key)
{
    std::string k = Fold(key);
    if (k.empty()) return false;
    // Adds each parent first: for "a\b\c" the loop adds "a" and "a\b", and the line after it adds
    // the full path.
    for (std::size_t cut = k.find('\\'); cut != std::string::npos; cut = k.find('\\', cut + 1))
        keys_[k.substr(0, cut)];
    keys_[k];
    return true;
}

bool MemoryKeyValueStore::SetValue(const std::string& key, const std::string& name, const std::string& value)
{
    if (!CreateKey(key)) return false;
    keys_[Fold(key)][Fold(name)] = value;
    return true;
}

std::optional<std::string> MemoryKeyValueStore::GetValue(const std::string& key, const std::string& name) const
{
    auto k = keys_.find(Fold(key));
    if (k == keys_.end()) return std::nullopt;
    auto v = k->second.find(Fold(name));
    if (v == k->second.end()) return std::nullopt;
    return v->second;
}

bool MemoryKeyValueStore::KeyExists(const std::string& key) const { return keys_.count(Fold(key)) != 0; }

bool MemoryKeyValueStore::DeleteTree(const std::string& key)
{
    std::string k = Fold(key);
    // The trailing separator spares siblings: deleting "a\b" takes "a\b\c" but leaves "a\bc".
    std::string below = k + "\\";
    std::erase_if(keys_, [&](const auto& entry) { return entry.first == k || entry.first.starts_with(below); });
    return true;
}

}  // namespace com
