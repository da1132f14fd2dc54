// The idle pump: once the event queue has emptied after real work (input, focus,
// window changes, timers of the program, queued calls), one idle pass runs. Outside
// modal loops it gives every top-level window tree its idle update (parents before
// children) and the application its OnIdle; while a modal dialog runs, the dialog gets
// its kick-idle and its own tree the idle update. While another modal window runs (a
// message box, a common dialog) no idle pass runs, as with the system's own loops.
// Each module that links the framework (the program and every in-process server)
// holds a pump of its own; a pump's scheduling timer is named, so that no pump
// takes another's scheduling for work of the program.
#pragma once

#include <functional>
#include <vector>

class QObject;
class QWidget;

namespace ui {

class Dialog;

class IdlePump {
public:
    static IdlePump& Instance();

    // The object name of every pump's scheduling timer.
    static constexpr const char* kSchedulerName = "ui::IdlePump scheduler";

    // Hooks the pump into the running application (done by App and by DoModal).
    void Install();
    // Runs one idle pass now.
    void RunIdle();
    // Asks for an idle pass once the queue is empty.
    void Kick();
    int PassCount() const { return passes_; }
    // Called after every pass (tests watch the passes through it).
    std::function<void(int pass)> onPass;

    // Modal windows of the layer (dialogs and property sheets) while their loop runs.
    void PushModal(QWidget* window);
    void PopModal(QWidget* window);
    QWidget* ActiveModal() const;

    // The idle update of one window tree, parents before children.
    static void UpdateTree(QWidget* root);

private:
    IdlePump() = default;
    QObject* scheduler_ = nullptr;  // the single-shot timer that starts a pass
    bool installed_ = false;
    bool armed_ = true;
    bool running_ = false;
    bool scheduled_ = false;
    int passes_ = 0;
    std::vector<QWidget*> modal_;
};

}  // namespace ui
