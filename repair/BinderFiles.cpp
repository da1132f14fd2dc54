/*
 * Names the files that lie beside a part file and moves binders, meshes and decks between memory
 * and those files. For LIN, Nastran and deck files, the functions that take the part's name build
 * a path through BinderFileStem and hand over to a twin that takes a path. Readers check object
 * and path before they clear the object, and turn exceptions into a code; writers let exceptions
 * through. The two run functions start child programs on these files: the mesher gets the LIN
 * path, the solver a deck written just before.
 */
#include "BinderFiles.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "BinderModel.h"
#include "QZVElement.h"
#include "QZVFEModel.h"
#include "QZVLINReader.h"
#include "QZVLINWriter.h"
#include "QZVMaterial.h"
#include "QZVException.h"
#include "QZVNastranMeshReader.h"
#include "QZVNastranWriter.h"
#include "QZVZviBasicBCReader.h"
#include "QZVZviWriter.h"

namespace fs = std::filesystem;

namespace {
// The folder of a name with its trailing separator (either separator counts).
std::string DirOf(const std::string& name)
{
    // The cut is one past the last separator: "parts/door.nas" gives "parts/", and a bare
    // "door.nas" gives an empty folder that can still be put in front of a file name.
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// An empty stem stays empty instead of becoming a bare suffix, which lets callers test the
// finished path with empty().
std::string WithSuffix(const std::string& name, const char* suffix)
{
    const std::string stem = BinderFileStem(name);
    return stem.empty() ? stem : stem + suffix;
}

// The checks before a read: 1 no object, 2 empty path, 3 no such file.
int CheckReadable(const void* object, const std::string& path)
{
    // The null test comes first, so a null object with an empty path gives 1. The error_code form
    // of is_regular_file makes a path that cannot be examined end as 3 instead of an exception; a
    // folder gives 3 too.
    if (object == nullptr) return 1;
    if (path.empty()) return 2;
    std::error_code ec;
    return fs::is_regular_file(path, ec) ? 0 : 3;
}

bool Missing(const BinderModel* binder) { return binder == nullptr || binder->IsEmpty(); }
bool Missing(const QZVFEModel* part) { return part == nullptr || part->IsEmpty(); }
}  // namespace

// The dot is looked for behind the folder, so a dot in a folder name is not taken for an
// extension, and just the last extension goes: "jobs.1/door.v2.nas" becomes
// "jobs.1/door.v2-binder". A name that ends in a separator, or is nothing but an extension such as
// ".nas", leaves no file part and gives an empty stem.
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
// The two mesher files have fixed names in the part's folder, so parts in the same folder share
// them.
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

int ReadBinderLinFile(BinderModel* binder, const std::string& path, int readerMode)
{
    if (const int code = CheckReadable(binder, path)) return code;
    // The old geometry goes once the path has passed the checks; a code from CheckReadable leaves
    // the binder as it was.
    binder->Clear();
    try {
        QZVLINReader(binder->surfaces, binder->curves, binder->points).Read(path, readerMode);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "binder: %s\n", e.what());
        // A read that stops halfway may have filled some of the lists already, so they are emptied
        // again.
        binder->Clear();
        return 4;
    }
    return binder->IsEmpty() ? 1 : 0;
}

int ReadBinderLin(BinderModel* binder, const std::string& name, int readerMode)
{
    if (name.empty() || LinFilePath(name).empty()) return 2;
    return ReadBinderLinFile(binder, LinFilePath(name), readerMode);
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
    if (const int code = CheckReadable(part, path)) return code;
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

int ReadPartDeck(QZVFEModel* part, QZVMaterial*& material, const std::string& path)
{
    if (const int code = CheckReadable(part, path)) return code;
    part->Clear();
    // The caller's material is deleted here, so it must be null or come from new. It is gone even
    // when the read then fails, and the pointer stays null.
    delete material;
    material = nullptr;
    std::vector<QZVMaterial*> materials;
    int code = 0;
    try {
        QZVZviModelReader(part, &materials).Read(path);
        if (part->GetElementCount() == 0) code = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "binder: %s\n", e.what());
        // There is no return here because the materials read before the failure still have to be
        // freed below.
        code = 4;
    }
    // The listed materials are freed on the next line, so the caller's copy has to be made first.
    if (code == 0 && !materials.empty() && materials.front() != nullptr) material = new QZVMaterial(*materials.front());
    for (QZVMaterial* m : materials) delete m;
    if (code != 0) {
        part->Clear();
        return code;
    }
    part->OrientNormalsUp();
    return 0;
}

int ReadBinderDeck(QZVFEModel* part, QZVMaterial*& material, const std::string& name)
{
    if (name.empty() || DeckFilePath(name).empty()) return 2;
    return ReadPartDeck(part, material, DeckFilePath(name));
}

int WritePartDeck(QZVFEModel* part, QZVMaterial* material, const std::string& path)
{
    if (Missing(part)) return 8;
    if (material == nullptr) return 10;
    if (path.empty()) return 9;
    // A null element stops the loop before the writer runs, so no file is written, but the
    // elements ahead of it already carry the new material.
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

// The LIN file is not written here, so WriteBinderLin has to run first under the same name. The
// size limits passed on are four times those of the binder: 1.5 and 5 become 6 and 20.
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
    // The deck is written again on each run, so the solver gets the part and material as they are
    // now. A nonzero code ends the run before the solver starts.
    const int code = WriteBinderDeck(part, material, name);
    if (code != 0) return code;
    return RunSolverProgram(services, DeckFilePath(name), scratchFolder, solverProgram);
}
