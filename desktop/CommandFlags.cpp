/*
 * Keeps the main frame's command availability as plain int flags and finds the flag that belongs
 * to a command id. The group switches write fixed sets of flags and never read the old values, so
 * where two sets overlap the last call decides. EnableCommands covers the flags of both its lists
 * and so sets a full base state; the other switches change a part of it and belong after it.
 * FlagOf is the one mapping from ids to flags, and Table reads through it. m_offsetFlag is left
 * alone by all of them.
 */
#include "CommandFlags.h"

#include "FrameIds.h"

using namespace frameid;

void CommandFlags::EnableCommands(int value)
{
    // The value is stored as given, not reduced to 0 or 1. The result flags are in this list too,
    // so EnableCommands(0) also takes back what EnableResultCommands switched on.
    for (int* f : {&m_enableSave, &m_enableSaveAs, &m_enablePicture, &m_enableFit, &m_enablePan, &m_enableZoom,
                   &m_enableRotate, &m_enableWireframe, &m_enableHiddenLines, &m_enableShaded, &m_enableGeometry,
                   &m_enableMesh, &m_enableMaterial, &m_enableThinning, &m_enableMajorStrain, &m_enableThickness,
                   &m_enableFormingZones, &m_enableFormability, &m_enableBlank, &m_enablePart, &m_enablePartAndBlank,
                   &m_enableMoreResults, &m_enableFormingLimitDiagram, &m_enableDiagram, &m_enableSpringback,
                   &m_enableStandardCuts, &m_enableOrientation, &m_enableProcessConditions,
                   &m_enableBoundaryConditions, &m_enableCurvedBinder, &m_enableWeldedBlanks, &m_enableSectionLines,
                   &m_enableSpringbackConditions, &m_enableMeasureDistance, &m_enableMeasureAngle, &m_enableViews})
        *f = value;
    // These go to 0 whatever the value is: EnableCommands(1) after EnableAfterResults turns
    // report, print and export off again. Binder display and undo are set to 1 by none of the
    // group switches, so they come on only by a direct write or through FlagOf.
    for (int* f : {&m_enablePrintReport, &m_enableReportPreview, &m_enableReportNotes, &m_enableSaveReport,
                   &m_enablePrintBlank, &m_enableBlankPreview, &m_enableExportBlank, &m_enableExportResults,
                   &m_enablePunchForce, &m_enableSmoothing, &m_enableBinderDisplay, &m_undoEnabled})
        *f = 0;
}

void CommandFlags::EnableResultCommands()
{
    // A subset of the first list in EnableCommands. After EnableCommands(1) this changes nothing;
    // after EnableCommands(0) it brings back the result displays while save, view tools and model
    // commands stay off.
    for (int* f : {&m_enableThinning, &m_enableMajorStrain, &m_enableThickness, &m_enableFormingZones,
                   &m_enableMoreResults, &m_enableFormingLimitDiagram, &m_enableDiagram, &m_enableSpringback,
                   &m_enableStandardCuts, &m_enableFormability, &m_enableBlank, &m_enablePart, &m_enablePartAndBlank})
        *f = 1;
}

void CommandFlags::EnableAfterResults()
{
    // The second list of EnableCommands without binder display and undo, which keep their present
    // state here.
    for (int* f : {&m_enablePrintReport, &m_enableReportPreview, &m_enableReportNotes, &m_enableSaveReport,
                   &m_enablePrintBlank, &m_enableBlankPreview, &m_enableExportBlank, &m_enableExportResults,
                   &m_enablePunchForce, &m_enableSmoothing})
        *f = 1;
}

void CommandFlags::ResetAfterResults()
{
    // Only these four flags change; the result, report and export flags stay as they were. A later
    // EnableCommands(1) turns the first three on again but leaves undo at 0.
    m_enableGeometry = 0;
    m_enableMesh = 0;
    m_enableOrientation = 0;
    m_undoEnabled = 0;
}

// The pointer leads into this object, so a write through it changes the flag itself, and it is
// valid only as long as the object lives. Callers must test for null before using it, since an id
// without a case has no flag.
int* CommandFlags::FlagOf(int command)
{
    switch (command) {
    case kFileSave: return &m_enableSave;
    case kFileSaveAs: return &m_enableSaveAs;
    case kSavePicture: return &m_enablePicture;
    case kFit: return &m_enableFit;
    case kPan: return &m_enablePan;
    case kZoom: return &m_enableZoom;
    case kRotate: return &m_enableRotate;
    case kWireframe: return &m_enableWireframe;
    case kHiddenLines: return &m_enableHiddenLines;
    case kShaded: return &m_enableShaded;
    case kGeometry: return &m_enableGeometry;
    case kMesh: return &m_enableMesh;
    case kMaterial: return &m_enableMaterial;
    case kThinning: return &m_enableThinning;
    case kMajorStrain: return &m_enableMajorStrain;
    // Two ids share one flag, so both thickness commands are enabled and disabled together.
    case kThickness:
    case kThicknessAlt: return &m_enableThickness;
    case kFormingZones: return &m_enableFormingZones;
    case kFormability: return &m_enableFormability;
    case kBlank: return &m_enableBlank;
    case kPart: return &m_enablePart;
    case kPartAndBlank: return &m_enablePartAndBlank;
    case kOrientation: return &m_enableOrientation;
    case kProcessConditions: return &m_enableProcessConditions;
    case kBoundaryConditions: return &m_enableBoundaryConditions;
    case kCurvedBinder: return &m_enableCurvedBinder;
    case kSectionLines: return &m_enableSectionLines;
    case kSpringbackConditions: return &m_enableSpringbackConditions;
    case kMeasureDistance: return &m_enableMeasureDistance;
    case kMeasureAngle: return &m_enableMeasureAngle;
    case kPrintReport: return &m_enablePrintReport;
    case kReportPreview: return &m_enableReportPreview;
    case kReportNotes: return &m_enableReportNotes;
    case kSaveReport: return &m_enableSaveReport;
    case kPrintBlank: return &m_enablePrintBlank;
    case kBlankPreview: return &m_enableBlankPreview;
    case kExportBlank: return &m_enableExportBlank;
    case kExportResults: return &m_enableExportResults;
    case kPunchForce: return &m_enablePunchForce;
    case kMoreResults: return &m_enableMoreResults;
    case kFormingLimitDiagram: return &m_enableFormingLimitDiagram;
    case kDiagram: return &m_enableDiagram;
    case kBinderDisplay: return &m_enableBinderDisplay;
    case kWeldedBlanks: return &m_enableWeldedBlanks;
    case kSpringback: return &m_enableSpringback;
    // The cut shapes and their drop-down button have one flag: writing 0 through the pointer for
    // kCutAngle also disables kCutTrapezoid and the rest of the group. The standard views below
    // work the same way.
    case kCutRectangles:
    case kCutChamfered:
    case kCutParallelogram:
    case kCutAngle:
    case kCutTrapezoid:
    case kCutDropDown: return &m_enableStandardCuts;
    case kSmoothing: return &m_enableSmoothing;
    case kViewFront:
    case kViewLeft:
    case kViewRight:
    case kViewTop:
    case kViewBottom:
    case kViewIso:
    case kViewBack:
    case kViewsDropDown: return &m_enableViews;
    case kUndo: return &m_undoEnabled;
    default: return nullptr;
    }
}

std::map<int, int> CommandFlags::Table() const
{
    // One id for each flag. Shared flags appear under a single id, such as kThickness without
    // kThicknessAlt and kCutDropDown for all cuts, so a lookup of the other ids in the map finds
    // nothing.
    static const int kCommands[] = {
        kFileSave, kFileSaveAs, kSavePicture, kFit, kPan, kZoom, kRotate, kWireframe, kHiddenLines, kShaded,
        kGeometry, kMesh, kMaterial, kThinning, kMajorStrain, kThickness, kFormingZones, kFormability, kBlank, kPart,
        kPartAndBlank, kOrientation, kProcessConditions, kBoundaryConditions, kCurvedBinder, kSectionLines,
        kSpringbackConditions, kMeasureDistance, kMeasureAngle, kPrintReport, kReportPreview, kReportNotes,
        kSaveReport, kPrintBlank, kBlankPreview, kExportBlank, kExportResults, kPunchForce, kMoreResults,
        kFormingLimitDiagram, kDiagram, kBinderDisplay, kWeldedBlanks, kSpringback, kCutDropDown, kSmoothing,
        kViewsDropDown, kUndo};
    std::map<int, int> table;
    // FlagOf is not const because it hands out writable pointers. The cast is sound here because
    // the flags are only read.
    auto* self = const_cast<CommandFlags*>(this);
    // The pointer is used without a null test, so each id added to kCommands needs its case in
    // FlagOf as well.
    for (int c : kCommands)
        table[c] = *self->FlagOf(c);
    return table;
}
