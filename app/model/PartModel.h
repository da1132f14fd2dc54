#pragma once

#include "AnalysisControl.h"
#include "QZVZviData.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

class DisplayMesh;
class Polyline;
class QZVFEModel;
class QZVMappedPointTable;
class QZVMaterial;
class QZVProcessEntityList;
class QZVZvoData;
class ResultData;

// Message ids and texts of the part model.
inline constexpr int kMsgResultsUnreadable = 62867;
inline constexpr const char* kTextResultsUnreadable =
    "Fehler beim Einlesen der Ergebnisse. Ergebnisse können nicht dargestellt werden!";

// The desktop program's model of one part: the part mesh and its
// finite-element twin, the deck materials, the process entities with their
// condition lines, the orientation, the analysis control, the results of the
// last solver run and the developed blank. Owns every pointer member.
class PartModel {
public:
    PartModel();
    PartModel(const PartModel&) = delete;
    PartModel& operator=(const PartModel&) = delete;
    virtual ~PartModel();

    // Members made on first use.
    QZVFEModel* GetFePart();
    QZVProcessEntityList* GetEntities();
    std::vector<Polyline*>& GetConditionLines() { return m_conditionLines; }

    // Reads a forming deck (mesh, materials, entities, lines, orientation,
    // control and mesh-generation values). 0 done; 1 failed with the model
    // unchanged and the reason in GetLastError().
    int LoadDeck(const std::filesystem::path& path);
    // Writes the forming deck of the model (atomically); 0 done, 1 failed.
    int WriteDeck(const std::filesystem::path& path);
    // Completes the analysis control before a deck is written.
    void PrepareAnalysisControl();

    // Reads the result file of a run on the model's deck; 0 done, else the
    // reader's status (the model's results unchanged) with the reason in GetLastError().
    int LoadResults(const std::filesystem::path& path);
    // Copies the result-file values into m_results; 1 without result data.
    int CopyResultsFromReader(const QZVZvoData* reader);
    // Rebuilds the developed blank from the part and the results; node count.
    int BuildBlankPart();

    QZVMaterial* GetMaterial(int index) const;
    bool ReplaceMaterial(int index, QZVMaterial* material);

    const std::string& GetLastError() const { return m_lastError; }

    DisplayMesh* m_mesh = nullptr;
    QZVFEModel* m_fePart = nullptr;
    QZVFEModel* m_feBlank = nullptr;
    std::vector<QZVMaterial*> m_materials;
    QZVProcessEntityList* m_entities = nullptr;
    std::vector<Polyline*> m_conditionLines;
    std::vector<QZVMappedPointTable*> m_mappedPoints;
    std::array<double, 16> m_orientationMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<double, 16> m_loadedMatrix = m_orientationMatrix;
    AnalysisControl m_analysisControl;
    bool m_hasMeshParameters = false;
    ZviMeshGeneration m_meshParameters;
    double m_maxElementSize = -1.0;
    double m_elementSize = -1.0;
    std::vector<ZviBendLine> m_bendLines;
    bool m_hasBinder = false;
    ResultData* m_results = nullptr;

private:
    void DeleteDeckMembers();
    std::string m_lastError;
};
