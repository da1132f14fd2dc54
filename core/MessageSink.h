#pragma once

#include <string>

// Where core code tells the user something. The desktop program installs its
// own sink (a message box); the default sink writes to standard error.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // id: the string-table number of the message; text: its text.
    virtual void ShowMessage(int id, const std::string& text) = 0;
};

// Writes "<id>: <text>" lines to standard error.
class StderrMessageSink : public MessageSink {
public:
    void ShowMessage(int id, const std::string& text) override;
};

// Installs the sink (null restores the default); returns the previous one. Not owned.
MessageSink* SetMessageSink(MessageSink* sink);
MessageSink& GetMessageSink();
// Shorthand for GetMessageSink().ShowMessage(id, text).
void ShowCoreMessage(int id, const std::string& text);

// Message ids that core itself shows.
inline constexpr int QZV_MSG_NO_MEMORY = 62802;
inline constexpr const char* QZV_TEXT_NO_MEMORY = "Kann keinen Speicher belegen!";
