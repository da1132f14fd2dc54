// The main frame's command enable flags, one per command or command group,
// with the group switches of opening, meshing, solving and result displays.
#pragma once

#include <map>

struct CommandFlags {
    int m_enableSave = 0;
    int m_enableSaveAs = 0;
    int m_enablePicture = 0;
    int m_enableFit = 0;
    int m_enablePan = 0;
    int m_enableZoom = 0;
    int m_enableRotate = 0;
    int m_enableWireframe = 0;
    int m_enableHiddenLines = 0;
    int m_enableShaded = 0;
    int m_enableGeometry = 0;
    int m_enableMesh = 0;
    int m_enableMaterial = 0;
    int m_enableThinning = 0;
    int m_enableMajorStrain = 0;
    int m_enableThickness = 0;
    int m_enableFormingZones = 0;
    int m_enableFormability = 0;
    int m_enableBlank = 0;
    int m_enablePart = 0;
    int m_enablePartAndBlank = 0;
    int m_enableOrientation = 0;
    int m_enableProcessConditions = 0;
    int m_enableBoundaryConditions = 0;
    int m_enableCurvedBinder = 0;
    int m_enableSectionLines = 0;
    int m_enableSpringbackConditions = 0;
    int m_enableMeasureDistance = 0;
    int m_enableMeasureAngle = 0;
    int m_enablePrintReport = 0;
    int m_enableReportPreview = 0;
    int m_enableReportNotes = 0;
    int m_enableSaveReport = 0;
    int m_enablePrintBlank = 0;
    int m_enableBlankPreview = 0;
    int m_enableExportBlank = 0;
    int m_enableExportResults = 0;
    int m_enablePunchForce = 0;
    int m_enableMoreResults = 0;
    int m_enableFormingLimitDiagram = 0;
    int m_enableDiagram = 0;
    int m_enableBinderDisplay = 0;
    int m_enableWeldedBlanks = 0;
    int m_enableSpringback = 0;
    int m_enableStandardCuts = 0;
    int m_enableSmoothing = 0;
    int m_enableViews = 0;
    int m_undoEnabled = 0;
    // Set after a mesh offset, cleared by a new mesh.
    int m_offsetFlag = 0;

    // Model commands, view tools and result commands to value; report, print,
    // export, punch force, smoothing, binder display and undo cleared.
    void EnableCommands(int value);
    // The result commands on (after meshing or an opened mesh).
    void EnableResultCommands();
    // Report, print, export, punch force and smoothing on.
    void EnableAfterResults();
    // Geometry, Mesh, Orientation and undo off.
    void ResetAfterResults();

    // The flag that enables a command; null for a command without one.
    int* FlagOf(int command);
    // Every flag by its command (one command of each group), for tests and logs.
    std::map<int, int> Table() const;
};
