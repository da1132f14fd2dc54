/*
 * Keeps a registry of keys and values in text files, one for each root, with typed reads and
 * writes on top. A call loads the whole file into a RegFile, works on that copy and, when it
 * changes something, writes the whole file back; no parsed content is kept between calls. Key and
 * value names are compared without regard to case. Integers and doubles are stored as text, while
 * dword entries come only from the file itself and are written back as such.
 */
#include "Registry.h"

#include "AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One value as the files hold it: a string ("name"="text") or a 32-bit
// number ("name"=dword:0000002a).
struct RegValue {
    std::string name;
    bool isDword = false;
    std::string text;
    unsigned dword = 0;
};

struct RegKey {
    std::string path;
    std::vector<RegValue> values;
};

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Puts a text on one line in a form that Unquote turns back: a backslash or quote gets a backslash
// in front, and a line end becomes \n. A real backslash followed by the letter n is stored as \\n,
// so the two stay distinct.
std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// Reads a quoted text starting at pos (at the opening quote); pos ends behind
// the closing quote. False when the quote is not closed.
bool Unquote(const std::string& line, std::size_t& pos, std::string& text)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    text.clear();
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        // A backslash at the very end of the line has nothing to escape and is taken as it is; the
        // closing quote is then missing and the call fails.
        if (c == '\\' && pos + 1 < line.size()) {
            c = line[++pos];
            if (c == 'n')
                c = '\n';
        }
        text += c;
    }
    return false;
}

class RegFile {
public:
    // A file that cannot be opened gives an empty set of keys. Lines that do not parse, and values
    // ahead of the first key, are skipped; as Save writes only what was loaded, they are not in
    // the file after the next save.
    explicit RegFile(fs::path path) : m_path(std::move(path))
    {
        std::ifstream in(m_path, std::ios::binary);
        std::string line;
        // Points into m_keys, whose elements may move when Create adds a key. That is harmless
        // here because the pointer is set anew at each key line, and Set grows only the key's own
        // values.
        RegKey* key = nullptr;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
                key = &Create(line.substr(1, line.size() - 2));
                continue;
            }
            std::size_t pos = 0;
            RegValue value;
            if (!key || !Unquote(line, pos, value.name) || pos >= line.size() || line[pos] != '=')
                continue;
            ++pos;
            if (line.compare(pos, 6, "dword:") == 0) {
                const char* first = line.data() + pos + 6;
                if (std::from_chars(first, line.data() + line.size(), value.dword, 16).ec != std::errc())
                    continue;
                value.isDword = true;
            } else if (!Unquote(line, pos, value.text)) {
                continue;
            }
            // Going through Set leaves a name that occurs twice in a key with one entry, holding
            // the later value.
            Set(*key, value);
        }
    }

    RegKey* Find(const std::string& path)
    {
        for (RegKey& k : m_keys)
            if (SameName(k.path, path))
                return &k;
        return nullptr;
    }

    RegKey& Create(const std::string& path)
    {
        if (RegKey* k = Find(path))
            return *k;
        m_keys.push_back({path, {}});
        return m_keys.back();
    }

    static void Set(RegKey& key, const RegValue& value)
    {
        for (RegValue& v : key.values)
            if (SameName(v.name, value.name)) {
                // The name keeps its first spelling: writing "SIZE" over "Size" changes the value
                // and leaves "Size".
                const std::string keepName = v.name;
                v = value;
                v.name = keepName;
                return;
            }
        key.values.push_back(value);
    }

    // Removes the key and the keys below it; the number removed.
    std::size_t EraseTree(const std::string& path)
    {
        const std::size_t before = m_keys.size();
        std::erase_if(m_keys, [&](const RegKey& k) {
            // The test for a backslash behind the prefix spares keys that merely begin alike:
            // erasing A\B takes A\B\C along but leaves A\BC.
            return SameName(k.path, path) ||
                   (k.path.size() > path.size() && k.path[path.size()] == '\\' &&
                    SameName(k.path.substr(0, path.size()), path));
        });
        return before - m_keys.size();
    }

    bool Save() const
    {
        std::string text;
        for (const RegKey& k : m_keys) {
            text += "[" + k.path + "]\n";
            for (const RegValue& v : k.values) {
                text += Quote(v.name) + "=";
                if (v.isDword) {
                    char hex[16];
                    // to_chars gives no leading zeros: 42 becomes 2a, and six zeros in front make
                    // it 0000002a.
                    const auto r = std::to_chars(hex, hex + sizeof hex, v.dword, 16);
                    text += "dword:" + std::string(8 - static_cast<std::size_t>(r.ptr - hex), '0') +
                            std::string(hex, r.ptr);
                } else {
                    text += Quote(v.text);
                }
                text += "\n";
            }
            text += "\n";
        }
        std::error_code ec;
        fs::create_directories(m_path.parent_path(), ec);
        return kestor::writeFileAtomically(m_path, text);
    }

private:
    fs::path m_path;
    std::vector<RegKey> m_keys;
};

// Key and value name of a full path: the part behind the last "\" is the value name.
void SplitPath(const std::string& keyPath, const std::string& valueName, std::string& key, std::string& name)
{
    // Joining first lets a value name carry key levels of its own: A\B with C\D gives the key
    // A\B\C and the name D. With an empty value name the last part of the key path becomes the
    // name: A\B gives the key A and the name B.
    const std::string full = valueName.empty() ? keyPath : keyPath + "\\" + valueName;
    const std::size_t cut = full.rfind('\\');
    if (cut == std::string::npos) {
        key.clear();
        name = full;
        return;
    }
    key = full.substr(0, cut);
    name = full.substr(cut + 1);
}

// The result points into file, so it is valid only while that object lives and is not changed.
const RegValue* Lookup(RegFile& file, const std::string& keyPath, const std::string& valueName)
{
    RegKey* key = file.Find(keyPath);
    if (!key)
        return nullptr;
    for (const RegValue& v : key->values)
        if (SameName(v.name, valueName))
            return &v;
    return nullptr;
}

fs::path ProgramFolder()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : exe.parent_path();
}

// atoi and atof of the "C" locale: leading blanks and a sign, then the longest number.
const char* SkipBlanks(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    return p;
}

int TextToInt(const std::string& text)
{
    const char* p = SkipBlanks(text.c_str());
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long v = 0;
    // The bound keeps v from overflowing: it is below 10^10 when a digit is added, so it ends
    // below 10^11. Text without digits gives 0.
    while (*p >= '0' && *p <= '9' && v < 10000000000LL)
        v = v * 10 + (*p++ - '0');
    return static_cast<int>(negative ? -v : v);
}

double TextToDouble(const std::string& text)
{
    const char* p = SkipBlanks(text.c_str());
    bool negative = false;
    // The sign is taken off here because from_chars does not accept a leading plus.
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    double v = 0.0;
    std::from_chars(p, text.c_str() + text.size(), v);
    return negative ? -v : v;
}

}  // namespace

fs::path RegistryFile(RegistryRoot root)
{
    // When set and not empty, this variable puts both roots in one folder, told apart by file
    // name.
    const char* dir = std::getenv("QZV_REGISTRY_DIR");
    if (dir && *dir)
        return fs::path(dir) / (root == RegistryRoot::CurrentUser ? "registry.ini" : "registry-default.ini");
    if (root == RegistryRoot::Users)
        return ProgramFolder().parent_path() / "etc" / "QZV" / "registry-default.ini";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    // Only an absolute path counts; otherwise the base is .config under HOME or, without HOME,
    // under /tmp.
    if (config && *config == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : "/tmp") / ".config";
    }
    return base / "QZV" / "registry.ini";
}

void WriteRegistryString(const std::string& keyPath, const std::string& valueName, const std::string& text,
                         RegistryRoot root)
{
    std::string key, name;
    // The value may land in a deeper key than keyPath, since the split moves every level in
    // valueName over to the key.
    SplitPath(keyPath, valueName, key, name);
    RegFile file(RegistryFile(root));
    // Every level on the way exists afterwards, as keys created one by one.
    for (std::size_t cut = key.find('\\'); cut != std::string::npos; cut = key.find('\\', cut + 1))
        file.Create(key.substr(0, cut));
    RegValue value;
    value.name = name;
    value.text = text;
    RegFile::Set(file.Create(key), value);
    file.Save();
}

namespace {

// Creates the key and every level on the way.
RegKey& CreateWithParents(RegFile& file, const std::string& key)
{
    // For A\B\C the cuts create A, then A\B. The full path comes last, so no later insertion can
    // move the key whose reference is returned.
    for (std::size_t cut = key.find('\\'); cut != std::string::npos; cut = key.find('\\', cut + 1))
        file.Create(key.substr(0, cut));
    return file.Create(key);
}

}  // namespace

bool CreateRegistryKey(const std::string& keyPath, RegistryRoot root)
{
    if (keyPath.empty())
        return false;
    RegFile file(RegistryFile(root));
    if (file.Find(keyPath))
        return true;
    CreateWithParents(file, keyPath);
    return file.Save();
}

bool SetRegistryValue(const std::string& keyPath, const std::string& valueName, const std::string& text,
                      RegistryRoot root)
{
    if (keyPath.empty())
        return false;
    RegFile file(RegistryFile(root));
    RegValue value;
    // The name is taken whole, backslashes included, where WriteRegistryString would split it; an
    // empty one stays an empty name.
    value.name = valueName;
    value.text = text;
    RegFile::Set(CreateWithParents(file, keyPath), value);
    return file.Save();
}

std::optional<std::string> GetRegistryValue(const std::string& keyPath, const std::string& valueName,
                                            RegistryRoot root)
{
    RegFile file(RegistryFile(root));
    const RegValue* v = Lookup(file, keyPath, valueName);
    // A dword is not converted to text; it counts as no value.
    if (!v || v->isDword)
        return std::nullopt;
    return v->text;
}

bool RegistryKeyExists(const std::string& keyPath, RegistryRoot root)
{
    RegFile file(RegistryFile(root));
    return file.Find(keyPath) != nullptr;
}

bool DeleteRegistryKeyTree(const std::string& keyPath, RegistryRoot root)
{
    if (keyPath.empty())
        return false;
    RegFile file(RegistryFile(root));
    // Nothing to remove is a success, and the file is not rewritten.
    if (file.EraseTree(keyPath) == 0)
        return true;
    return file.Save();
}

void WriteRegistryInt(const std::string& keyPath, const std::string& valueName, int value, RegistryRoot root)
{
    WriteRegistryString(keyPath, valueName, std::to_string(value), root);
}

void WriteRegistryDouble(const std::string& keyPath, const std::string& valueName, double value, RegistryRoot root)
{
    char text[80];
    // Six significant digits, as with %g of printf: 0.12345678 is stored as 0.123457 and 1234567
    // as 1.23457e+06. A later read returns the rounded number.
    const auto r = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, 6);
    WriteRegistryString(keyPath, valueName, std::string(text, r.ptr), root);
}

bool ReadRegistryString(const std::string& keyPath, const std::string& valueName, std::string& text,
                        int bufferSize, RegistryRoot root)
{
    if (keyPath.empty() || bufferSize <= 0)
        return false;
    RegFile file(RegistryFile(root));
    const RegValue* v = Lookup(file, keyPath, valueName);
    // bufferSize counts a closing zero byte, so 80 admits at most 79 bytes. On failure the
    // caller's text is left as it was.
    if (!v || v->isDword || v->text.size() + 1 > static_cast<std::size_t>(bufferSize))
        return false;
    text = v->text;
    return true;
}

bool ReadRegistryInt(const std::string& keyPath, const std::string& valueName, int* value, RegistryRoot root)
{
    if (keyPath.empty() || !value)
        return false;
    RegFile file(RegistryFile(root));
    const RegValue* v = Lookup(file, keyPath, valueName);
    if (!v)
        return false;
    if (v->isDword) {
        // The number's four bytes read as text, as a text read of such a value gives them.
        std::string bytes;
        // Lowest byte first, up to the first zero byte: 0x00003234 gives the bytes 0x34 and 0x32,
        // the text "42", and so the value 42 rather than 12852.
        for (int k = 0; k < 4 && ((v->dword >> (8 * k)) & 0xFFu) != 0; ++k)
            bytes += static_cast<char>((v->dword >> (8 * k)) & 0xFFu);
        *value = TextToInt(bytes);
        return true;
    }
    // The limit is four bytes with the closing zero: "-12" is read, "1000" is refused.
    if (v->text.size() + 1 > 4)
        return false;
    *value = TextToInt(v->text);
    return true;
}

bool ReadRegistryDouble(const std::string& keyPath, const std::string& valueName, double* value, RegistryRoot root)
{
    std::string text;
    if (!value || !ReadRegistryString(keyPath, valueName, text, 80, root))
        return false;
    *value = TextToDouble(text);
    return true;
}

namespace {

// The current user's value; else the default user's, copied to the current user.
template <class Read, class Write>
bool ReadWithDefault(const std::string& userKey, const std::string& defaultKey, Read read, Write write)
{
    // read leaves its result in the caller's variable, and write stores that same variable. A null
    // value pointer makes both reads fail, so write is not reached with it.
    if (read(userKey, RegistryRoot::CurrentUser))
        return true;
    if (!read(defaultKey, RegistryRoot::Users))
        return false;
    // Once the first read finds this copy, later changes to the default no longer reach the user.
    write(userKey);
    return true;
}

}  // namespace

bool ReadRegistryIntWithDefault(const std::string& userKey, const std::string& defaultKey,
                                const std::string& valueName, int* value)
{
    return ReadWithDefault(
        userKey, defaultKey,
        [&](const std::string& key, RegistryRoot root) { return ReadRegistryInt(key, valueName, value, root); },
        [&](const std::string& key) { WriteRegistryInt(key, valueName, *value, RegistryRoot::CurrentUser); });
}

bool ReadRegistryDoubleWithDefault(const std::string& userKey, const std::string& defaultKey,
                                   const std::string& valueName, double* value)
{
    return ReadWithDefault(
        userKey, defaultKey,
        [&](const std::string& key, RegistryRoot root) { return ReadRegistryDouble(key, valueName, value, root); },
        [&](const std::string& key) { WriteRegistryDouble(key, valueName, *value, RegistryRoot::CurrentUser); });
}

bool ReadRegistryStringWithDefault(const std::string& userKey, const std::string& defaultKey,
                                   const std::string& valueName, std::string& text, int bufferSize)
{
    return ReadWithDefault(
        userKey, defaultKey,
        [&](const std::string& key, RegistryRoot root) {
            // A default too long for bufferSize fails here and is therefore not copied.
            return ReadRegistryString(key, valueName, text, bufferSize, root);
        },
        [&](const std::string& key) { WriteRegistryString(key, valueName, text, RegistryRoot::CurrentUser); });
}
