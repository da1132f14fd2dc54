// The desktop program's entry to the curved-binder core: the part and the picks in,
// a binder model out; the pick list and the extension and angle settings.
#pragma once

#include <memory>

#include "BinderCore.h"
#include "PtrVector.h"
#include "QZVPoint3D.h"

class BinderCurve;
class BinderModel;
class QZVFEModel;

using BinderPickList = PtrVector<QZVPoint3D>;

// Why a construction made no binder: the step that stopped and its core code.
struct BinderFailure {
    enum class Step {
        None,      // a binder was made
        Sections,  // the two section profiles through the picks
        Trim,      // the sections cut at the trim picks
        Surface,   // the binder surface over the sections
    };
    Step step = Step::None;
    int code = kBinderOk;  // BinderCode
};

// Type 1 parallel sections, 2 automatic, other values crossing sections with trim picks.
// Null when the core failed (why in *failure when given); a null part or missing
// picks throw QZVExceptionNullPointer.
std::unique_ptr<BinderModel> CreateCurvedBinder(int type, const QZVFEModel* part, const BinderPickList& picks,
                                                int shapeVariant, int autoExtension, double extension,
                                                double angle, BinderFailure* failure = nullptr);

// The two section profiles for the binder lines (parallel sections for type 1, crossing
// ones otherwise) as new curves; 1 when the sections cannot be built.
int BuildBinderSectionCurves(int type, const QZVFEModel* part, const QZVPoint3D& p1, const QZVPoint3D& p2,
                             BinderCurve*& curve0, BinderCurve*& curve1);

void GetBinderExtensionLimits(const QZVFEModel* part, double& size, double& lowest, double& highest);
double ChooseBinderExtension(const QZVFEModel* part, int autoExtension, double extension);
double ChooseBinderAngle(double angle);
// P1 the highest node, P2 the node farthest from it (the first on ties).
void FindAutomaticPicks(const QZVFEModel* part, QZVPoint3D& p1, QZVPoint3D& p2);
// The binder record of a part with its topology and an empty result.
std::unique_ptr<BinderRecord> BuildBinderRecordFromPart(const QZVFEModel* part);

// Slot k (1..6) of the pick list, null when not set.
QZVPoint3D* PickedPoint(const BinderPickList& picks, int k);
void ResetPickList(BinderPickList& picks);
void SetFirstPick(QZVPoint3D* point, BinderPickList& picks);
void SetSecondPick(QZVPoint3D* point, BinderPickList& picks);
// Slots 3 to 6.
void SetTrimPick(int k, QZVPoint3D* point, BinderPickList& picks);
