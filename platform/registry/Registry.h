// The registry functions of the desktop program over INI files. Every value is
// held as text; key paths keep their Windows spelling ("SOFTWARE\QZV\...") and,
// as on Windows, key and value names compare without regard to case.
//
// Files: the current user's keys in $XDG_CONFIG_HOME/QZV/registry.ini (default
// ~/.config); the keys under HKEY_USERS (the ".Default" user's copies, key paths
// beginning ".Default\") in etc/QZV/registry-default.ini beside the program
// folder. QZV_REGISTRY_DIR, when set, holds both files (registry.ini and
// registry-default.ini) instead.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

enum class RegistryRoot { CurrentUser, Users };

// Creates every key on the way and stores the text as a string value. The value
// name may be empty: the last part of the key path is then the value name.
// Failures are not reported.
void WriteRegistryString(const std::string& keyPath, const std::string& valueName, const std::string& text,
                         RegistryRoot root);
// "%d" and "%g" (six significant digits, "C" decimal point), then WriteRegistryString.
void WriteRegistryInt(const std::string& keyPath, const std::string& valueName, int value, RegistryRoot root);
void WriteRegistryDouble(const std::string& keyPath, const std::string& valueName, double value, RegistryRoot root);

// True when a string value exists and fits, with its terminating zero, into
// bufferSize bytes (at least 1); the text is then in text.
bool ReadRegistryString(const std::string& keyPath, const std::string& valueName, std::string& text,
                        int bufferSize, RegistryRoot root);
// True when the value exists and fits into 4 bytes (a text of at most three
// characters); converted as atoi does (no number gives 0). Any value type.
bool ReadRegistryInt(const std::string& keyPath, const std::string& valueName, int* value, RegistryRoot root);
// A string value of at most 79 characters converted as atof does.
bool ReadRegistryDouble(const std::string& keyPath, const std::string& valueName, double* value,
                        RegistryRoot root);

// The fall-back of the program's values: the current user's value under
// userKey; when absent there, the default user's under defaultKey (HKEY_USERS),
// which is then copied into the current user's key ("%d", "%g" or the text).
// False when neither has the value.
bool ReadRegistryIntWithDefault(const std::string& userKey, const std::string& defaultKey,
                                const std::string& valueName, int* value);
bool ReadRegistryDoubleWithDefault(const std::string& userKey, const std::string& defaultKey,
                                   const std::string& valueName, double* value);
bool ReadRegistryStringWithDefault(const std::string& userKey, const std::string& defaultKey,
                                   const std::string& valueName, std::string& text, int bufferSize);

// Keys and values by their exact names, as server registration keeps them: the
// value name is taken as it stands (empty: the key's default value). Each write
// reports whether the file was written.
bool CreateRegistryKey(const std::string& keyPath, RegistryRoot root);
bool SetRegistryValue(const std::string& keyPath, const std::string& valueName, const std::string& text,
                      RegistryRoot root);
// A string value, or nothing when the key or the value is missing or holds a number.
std::optional<std::string> GetRegistryValue(const std::string& keyPath, const std::string& valueName,
                                            RegistryRoot root);
bool RegistryKeyExists(const std::string& keyPath, RegistryRoot root);
// Removes the key with its values and every key below it; true when none is left.
bool DeleteRegistryKeyTree(const std::string& keyPath, RegistryRoot root);

// The file that holds a root's keys.
std::filesystem::path RegistryFile(RegistryRoot root);
