// The run-time classes of the process-condition panels and the empty panel.
#pragma once

void RegisterConditionPanels();
