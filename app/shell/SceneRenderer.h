#pragma once

// The whole-mesh renderer of the 3-D view that the document owns; the view
// subsystem derives the real renderers from it.
class SceneRenderer {
public:
    virtual ~SceneRenderer() = default;
};
