#include "BinderFiles.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "BinderModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVLINWriter.h"
#include "QZVException.h"
#include "QZVNastranMeshReader.h"
#include "QZVNastranWriter.h"
#include "QZVZviWriter.h"

namespace fs = std::filesystem;

namespace {
// The folder of a name with its trailing separator (either separator counts).
std::string DirOf(const std::string& name)
{
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string WithSuffix(const std::string& name, const char* suffix)
{
    const std::string stem = BinderFileStem(name);
    return stem.empty() ? stem : stem + suffix;
}

bool Missing(const BinderModel* binder) { return binder == nullptr || binder->IsEmpty(); }
bool Missing(const QZVFEModel* part) { return part == nullptr || part->IsEmpty(); }
}  // namespace

std::string BinderFileStem(const std::string& name)
{
    const std::string dir = DirOf(name);
    std::string file = name.substr(dir.size());
    const std::size_t dot = file.find_last_of('.');
    if (dot != std::string::npos) file.erase(dot);
    return file.empty() ? std::string() : dir + file + "-binder";
}

std::string LinFilePath(const std::string& name) { return WithSuffix(name, ".lin"); }
std::string NastranFilePath(const std::string& name) { return WithSuffix(name, ".nas"); }
std::string DeckFilePath(const std::string& name) { return WithSuffix(name, ".zvi"); }
std::string IgesFilePath(const std::string& name) { return WithSuffix(name, ".igs"); }
std::string ResultFilePath(const std::string& name) { return WithSuffix(name, ".zvo"); }
std::string MesherMeshFilePath(const std::string& name) { return DirOf(name) + "velt.dat"; }
std::string MesherMessageFilePath(const std::string& name) { return DirOf(name) + "velt.msg"; }

int WriteBinderLinToPath(const BinderModel* binder, const std::string& path)
{
    if (Missing(binder)) return 1;
    if (path.empty()) return 2;
    QZVLINWriter(binder->surfaces, binder->curves, binder->points).Write(path, "Binder Geometry");
    return 0;
}

int WriteBinderLin(const BinderModel* binder, const std::string& name)
{
    if (Missing(binder)) return 1;
    if (name.empty() || LinFilePath(name).empty()) return 2;
    return WriteBinderLinToPath(binder, LinFilePath(name));
}

int CheckBinderName(const BinderModel* binder, const std::string& name)
{
    if (Missing(binder)) return 1;
    return name.empty() ? 2 : 0;
}

int WriteBinderIges(const BinderModel* binder, const std::string& name)
{
    if (Missing(binder)) return 1;
    return name.empty() || IgesFilePath(name).empty() ? 2 : 0;
}

int ReadPartNastran(QZVFEModel* part, const std::string& path)
{
    if (part == nullptr) return 1;
    if (path.empty()) return 2;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return 3;
    part->Clear();
    try {
        QZVNastranReader(part, 1).Read(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "binder: %s\n", e.what());
        part->Clear();
        return 4;
    }
    // A mesh without elements is no mesh, even when it holds nodes.
    if (part->GetElementCount() == 0) {
        std::fprintf(stderr, "binder: %s holds no elements\n", path.c_str());
        part->Clear();
        return 1;
    }
    part->OrientNormalsUp();
    return 0;
}

int ReadBinderNastran(QZVFEModel* part, const std::string& name)
{
    if (part == nullptr) return 1;
    if (name.empty() || NastranFilePath(name).empty()) return 2;
    return ReadPartNastran(part, NastranFilePath(name));
}

int WritePartNastran(const QZVFEModel* part, const std::string& path)
{
    if (Missing(part)) return 8;
    if (path.empty()) return 9;
    QZVNastranWriter(part).Write(path);
    return 0;
}

int WriteBinderNastran(const QZVFEModel* part, const std::string& name)
{
    if (Missing(part)) return 8;
    if (name.empty() || NastranFilePath(name).empty()) return 9;
    return WritePartNastran(part, NastranFilePath(name));
}

int WritePartDeck(QZVFEModel* part, QZVMaterial* material, const std::string& path)
{
    if (Missing(part)) return 8;
    if (material == nullptr) return 10;
    if (path.empty()) return 9;
    for (int i = 0; i < part->GetElementCount(); ++i) {
        QZVElement* element = part->GetElement(i);
        if (element == nullptr) return 11;
        element->SetMaterial(material);
    }
    QZVZviWriter(part, std::vector<QZVMaterial*>{material}).Write(path);
    return 0;
}

int WriteBinderDeck(QZVFEModel* part, QZVMaterial* material, const std::string& name)
{
    if (Missing(part)) return 8;
    if (material == nullptr) return 10;
    if (name.empty() || DeckFilePath(name).empty()) return 9;
    return WritePartDeck(part, material, DeckFilePath(name));
}

int RunBinderMesher(BinderRunServices& services, const BinderModel* binder, const std::string& name,
                    const std::string& mesherProgram)
{
    if (Missing(binder)) return 7;
    if (name.empty() || LinFilePath(name).empty()) return 8;
    double minimum = 0.0, maximum = 0.0;
    BinderElementSizes(binder, minimum, maximum);
    return RunMesher(services, LinFilePath(name), 4.0 * minimum, 4.0 * maximum, mesherProgram);
}

int RunSolverOnDeck(BinderRunServices& services, QZVFEModel* part, QZVMaterial* material, const std::string& name,
                    const std::string& scratchFolder, const std::string& solverProgram)
{
    const int code = WriteBinderDeck(part, material, name);
    if (code != 0) return code;
    return RunSolverProgram(services, DeckFilePath(name), scratchFolder, solverProgram);
}
