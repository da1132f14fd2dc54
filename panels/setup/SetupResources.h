// Dialog templates and strings of the set-up panels; registering again does no harm.
#pragma once

class CDrevantoDoc;

namespace setup {

// Strings of the panels.
enum : int {
    IDS_CHOOSE_TOOL = 62838,
    IDS_CONDITIONS_CHANGED = 62859,
    IDS_BINDER_MESH_UNOPENABLE = 62967,
    IDS_BINDER_MESH_FAILED = 62968,
    IDS_SAVE_BINDER_FIRST = 62970,
    IDS_BINDER_UNOPENABLE = 62971,
    IDS_TWO_POINTS_FIRST = 62972,
    IDS_BINDER_ADDED = 62973,
    IDS_BINDER_REMOVED = 62974,
    IDS_OFFSET_OUT_OF_RANGE = 62975,
    IDS_BINDER_FAILED = 62979,
    IDS_BINDER_NOT_WRITTEN = 62980,
    IDS_PICK_BINDER_POINTS = 62994,
    IDS_PRESS_GENERATE = 62995,
    IDS_PICK_TRIM_OR_GENERATE = 62996,
    IDS_UNDERCUTS = 62885,
    IDS_NO_OFFSET = 62864,
    IDS_OFFSET_AGAIN = 62865,
    IDS_OFFSET_RANGE = 62965,
    IDS_ADD_POINT = 62981,
    IDS_DELETE_POINT = 62982,
    IDS_DELETE_ALL_POINTS = 62984,
    IDS_MM = 63006,
    IDS_IN = 63007,
    IDS_OFFSET_DELETES_CONDITIONS = 63033,
    IDS_SYMMETRY_FAILED = 63047,
    IDS_SIZES_FAILED = 63079,
    IDS_GENERATING_BINDER = 63123,
    IDS_REPAIR_DELETES_CONDITIONS = 63126,
    IDS_MESHING_BINDER = 63127,
    IDS_LOADING_BINDER = 63128,
    IDS_MESHSIZE_KEY = 63182,
    IDS_MESHSIZE_VALUE = 63183,
    IDS_MATERIAL_DB_UNAVAILABLE = 63184,
};

// Panel numbers of the task pane and the frame commands the panels switch.
enum : int { kPanelMaterial = 1, kPanelGeometry = 2, kPanelMesh = 3, kPanelOrientation = 4, kPanelCurvedBinder = 7,
              kPanelProcessConditions = 5, kPanelWeldedBlanks = 10, kPanelAdvancedMesh = 13 };
enum : int {
    kCmdGeometry = 32851,
    kCmdOrientation = 32852,
    kCmdMeasureDistance = 32853,
    kCmdMeasureAngle = 32854,
    kCmdShaded = 32842,
    kCmdProcessConditions = 32910,
    kCmdBoundaryConditions = 32911,
    kCmdCurvedBinder = 32917,
    kCmdSectionLines = 32919,
    kCmdSpringbackConditions = 32920,
    kCmdWeldedBlanks = 32924,
    kCmdMesh = 62795,
    kCmdMaterial = 62796,
};

// Bitmaps and icons of the panels.
constexpr int kPanelBackground = 253;
constexpr int kTitleIcon = 176;

void RegisterSetupResources();
// A string of the panels in pane 0 of the prompt bar.
void ShowPrompt(CDrevantoDoc* doc, int stringId);

}  // namespace setup
