#pragma once

#include <string>

// The message of a file reader's status, shown through the message sink.
// String ids 62802 to 62811; status 0 shows nothing.
class QZVFileErrorReport {
public:
    explicit QZVFileErrorReport(int status) : m_status(status) {}
    int GetStatus() const { return m_status; }
    // The string id of the status (0 for status 0).
    int GetMessageId() const;
    // The German text of the status.
    std::string GetText() const;
    // Shows the message of the status (nothing for status 0).
    void ShowMessage() const;

private:
    int m_status;
};
