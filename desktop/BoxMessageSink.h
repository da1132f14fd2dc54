// What the core libraries tell the user, shown by the desktop program: each
// message in an error box over the active window (a message from another thread
// than the windows' goes to the sink it replaced). The application installs it
// for as long as it lives.
#pragma once

#include "MessageSink.h"

class BoxMessageSink : public MessageSink {
public:
    BoxMessageSink();
    ~BoxMessageSink() override;
    BoxMessageSink(const BoxMessageSink&) = delete;
    BoxMessageSink& operator=(const BoxMessageSink&) = delete;

    // The text as given; a message given without text shows its string-table text.
    void ShowMessage(int id, const std::string& text) override;

private:
    MessageSink* previous_;
};
