// Dialog templates, icons and strings of the process-condition panels.
#pragma once

namespace conditionpanels {

// Holds the numeric ids that the condition panels share for dialog templates, frame commands,
// strings, icons and a bitmap. A form hands its template id to the form base class, as the blank
// form does with 116. The one function declared at the end runs before the panel classes are
// registered.
constexpr int kFormingCondForm = 313;
constexpr int kReducedFormingCondForm = 244;
constexpr int kConstraintsForm = 294;
constexpr int kBlankForm = 116;
constexpr int kWeldedBlankForm = 331;
constexpr int kSpringbackCondForm = 327;
constexpr int kSectionLinesForm = 321;

// Frame commands the panels' Back and Next buttons send.
constexpr int kCmdMaterial = 62796;
constexpr int kCmdOrientation = 32852;
constexpr int kCmdPartAndBlank = 32843;
constexpr int kCmdWeldedBlanks = 32924;
constexpr int kCmdProcessConditions = 32910;

constexpr int kStrNoMaterial = 62812;
constexpr int kStrCheckYieldAndThickness = 62813;
constexpr int kStrDrawBeadPrompt = 62873;
constexpr int kStrPressurePadPrompt = 62875;
constexpr int kStrNewDrawBead = 62988;
constexpr int kStrDeleteDrawBead = 62989;
constexpr int kStrNewPressurePad = 62990;
constexpr int kStrDeletePressurePad = 62991;
constexpr int kStrDeleteCurrent = 62992;
constexpr int kStrAddNew = 62993;
// In this group the active text sits directly after its plain one, so 63026, 63028 and 63030 are
// taken.
constexpr int kStrBlankHolders = 63025;  // 63026 with " - aktiv"
constexpr int kStrDrawBeads = 63027;     // 63028
constexpr int kStrPressurePads = 63029;  // 63030
constexpr int kStrNewWeldedBlank = 63042;
// The active texts come first here and the plain ones two higher: 63075 plus one is kStrTrimAreas,
// not an active text.
constexpr int kStrSpringbackConstraintsActive = 63073;
constexpr int kStrTrimAreasActive = 63074;
constexpr int kStrSpringbackConstraints = 63075;
constexpr int kStrTrimAreas = 63076;
constexpr int kStrDeleteWeldedBlank = 63043;

constexpr int kIconTitle = 246;
constexpr int kIconNext = 242;
constexpr int kIconBack = 243;
constexpr int kIconWeldedBlanks = 336;
constexpr int kIconSpringback = 326;
constexpr int kIconSectionLines = 324;
constexpr int kBitmapButton = 255;

void RegisterConditionPanelResources();

}  // namespace conditionpanels
