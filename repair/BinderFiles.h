// The curved binder's files beside the part file ("-binder" added to the stem) and
// the child runs of the mesher and the solver on them. Result codes: 0 success.
#pragma once

#include <string>

#include "BinderRunner.h"

class BinderModel;
class QZVFEModel;
class QZVMaterial;

std::string BinderFileStem(const std::string& name);
std::string LinFilePath(const std::string& name);
std::string NastranFilePath(const std::string& name);
std::string DeckFilePath(const std::string& name);
std::string IgesFilePath(const std::string& name);
std::string ResultFilePath(const std::string& name);
std::string MesherMeshFilePath(const std::string& name);
std::string MesherMessageFilePath(const std::string& name);

// 1 binder missing, 2 empty name; writer failures are thrown.
int WriteBinderLin(const BinderModel* binder, const std::string& name);
int WriteBinderLinToPath(const BinderModel* binder, const std::string& path);
// 1 no binder (or still empty after reading), 2 empty path or name, 3 file not found,
// 4 unreadable (binder left empty).
int ReadBinderLin(BinderModel* binder, const std::string& name, int readerMode);
int ReadBinderLinFile(BinderModel* binder, const std::string& path, int readerMode);
int CheckBinderName(const BinderModel* binder, const std::string& name);
int WriteBinderIges(const BinderModel* binder, const std::string& name);

// 1 no part, 2 empty path, 3 file not found, 4 unreadable (part left cleared), 1 still empty.
int ReadPartNastran(QZVFEModel* part, const std::string& path);
int ReadBinderNastran(QZVFEModel* part, const std::string& name);

// 8 part missing, 9 empty path; writer failures are thrown.
int WritePartNastran(const QZVFEModel* part, const std::string& path);
int WriteBinderNastran(const QZVFEModel* part, const std::string& name);
// 1 no part, 2 empty path, 3 not found, 4 unreadable, 1 still empty; the caller's
// material is replaced by a copy of the deck's first material (null when none).
int ReadPartDeck(QZVFEModel* part, QZVMaterial*& material, const std::string& path);
int ReadBinderDeck(QZVFEModel* part, QZVMaterial*& material, const std::string& name);
// 8 part missing, 10 no material, 9 empty path, 11 a null element.
int WritePartDeck(QZVFEModel* part, QZVMaterial* material, const std::string& path);
int WriteBinderDeck(QZVFEModel* part, QZVMaterial* material, const std::string& name);

// 7 binder missing, 8 empty name; otherwise the code of RunMesher.
int RunBinderMesher(BinderRunServices& services, const BinderModel* binder, const std::string& name,
                    const std::string& mesherProgram);
// WriteBinderDeck's code when not 0, else the code of RunSolverProgram.
int RunSolverOnDeck(BinderRunServices& services, QZVFEModel* part, QZVMaterial* material, const std::string& name,
                    const std::string& scratchFolder, const std::string& solverProgram);
