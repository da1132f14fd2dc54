/*
 * Looks up the main window at each call; if it is not a frame, the command is dropped.
 */
#include "ConditionPanelCommon.h"

#include "UiDocView.h"

namespace conditionpanels {

void SendFrameCommand(int command)
{
    ui::App* app = ui::App::Get();
    if (auto* frame = app ? dynamic_cast<ui::FrameWnd*>(app->GetMainWnd()) : nullptr)
        frame->SendCommand(command);
}

}  // namespace conditionpanels
