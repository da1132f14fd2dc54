// The three messages with which a runner run reports to the main frame, as queued
// Qt signals: the frame connects to a target object and hands it to the runner.
// Each message is posted to the target's thread and emitted from there, so every
// receiver gets it after the runner has moved on, in posting order.
#pragma once

#include <QObject>

// The names under which the messages are registered (the numbers that receivers
// agree on are found by these names).
inline constexpr const char kProcessHandleMessage[] =
    "QZV_PROCESS_HANDLE-{D741F7E2-9F58-11d5-A043-006067718D04}";
inline constexpr const char kProcessLineMessage[] =
    "QZV_PROCESS_LINE-{D741F7E1-9F58-11d5-A043-006067718D04}";
inline constexpr const char kProcessFinishedMessage[] =
    "QZV_PROCESS_FINISHED-{D741F7E0-9F58-11d5-A043-006067718D04}";

class ProcessMessageTarget : public QObject {
    Q_OBJECT
public:
    explicit ProcessMessageTarget(QObject* parent = nullptr) : QObject(parent) {}

    // Posting: the signal follows once the target's thread handles its events.
    void PostHandle(qint64 process, int context);
    void PostLine(int percent, int context);
    void PostFinished(int error, int context);

signals:
    // wParam = the child's process id; lParam = the run's context value.
    void processHandle(qint64 process, int context);
    // wParam = per cent of one output line (0..100).
    void processLine(int percent, int context);
    // wParam = 0 when the child closed its output, else the error of the failed read.
    void processFinished(int error, int context);
};
