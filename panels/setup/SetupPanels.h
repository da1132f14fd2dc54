// The set-up panels of the task pane (material, geometry editing, mesh,
// advanced mesh, orientation and curved binder), registered as run-time
// classes under their form class names.
#pragma once

void RegisterSetupPanels();
