// What the frame and the application ask of the 3-D view in the left splitter
// pane: its interaction modes, fitting and the stored orientations. The view
// is made by CreateDrevantoView, the one place that names its class.
#pragma once

#include "UiDocView.h"

class DisplaySettings;

class DrevantoViewBase : public ui::View {
public:
    using ui::View::View;

    // Ends the pan, zoom, rotate and drag modes.
    virtual void ResetModes() {}
    virtual bool InPanMode() const { return false; }
    virtual bool InZoomMode() const { return false; }
    virtual bool InRotateMode() const { return false; }
    virtual bool InDistanceMode() const { return false; }
    virtual bool InAngleMode() const { return false; }
    // Ends the distance and angle measuring modes.
    virtual void EndMeasuring() {}
    virtual void FitView() {}
    // Stores the three view orientations of a newly opened model.
    virtual void StoreViewOrientations() {}
    virtual void TogglePanMode() {}
    virtual void ToggleZoomMode() {}
    virtual void ToggleRotateMode() {}
    // 0 front, 1 back, 2 left, 3 right, 4 top, 5 bottom, 6 isometric.
    virtual void ShowPredefinedView(int) {}
    // False while a standard view or a fit is still moving the camera.
    virtual bool AnimationDone() const { return true; }
    virtual int ToggleShaded() { return 0; }
    // The colour dialog of the background colours, and their reset to the defaults.
    virtual void OnBackgroundColour() {}
    virtual void ResetColours() {}
    // What the view draws (display type, result item, binder and vector switches).
    virtual DisplaySettings& Settings() = 0;
};

// The 3-D view of the left pane (the run-time class "CDrevantoView" creates it).
DrevantoViewBase* CreateDrevantoView();
