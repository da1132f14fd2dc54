/*
 * Turns numeric error codes into readable messages through one fixed table. The constructors look
 * up the text once and store it, with the detail appended if there is one. GetText and what both
 * return that stored string, so the pointer is valid only as long as the exception object lives.
 */
#include "QZVException.h"

namespace {

struct CodeText {
    int code;
    const char* text;
};

constexpr CodeText kMessages[] = {
    {QZV_ERR_UNKNOWN, "Unknown error"},
    {QZV_ERR_INPUT, "Input error"},
    {QZV_ERR_MEMORY, "Memory allocation error"},
    {QZV_ERR_FILE, "File error"},
    {QZV_ERR_MESH, "Mesh error"},
    {QZV_ERR_FILE_READ, "File read error"},
    {QZV_ERR_FILE_FIND, "File not found"},
    {QZV_ERR_FILE_OPEN, "File open error"},
    {QZV_ERR_ARITHMETIC, "Arithmetic error"},
    {QZV_ERR_DIVIDE_BY_ZERO, "Division by zero"},
    {QZV_ERR_OUT_OF_RANGE, "Index out of range"},
    {QZV_ERR_TYPE_ELEMENT, "Unknown element type"},
    {QZV_ERR_LIN_READER, "LIN file read error"},
    {QZV_ERR_NULL_POINTER, "Null pointer"},
};

} // namespace

const char* QZVException::MessageForCode(int code)
{
    for (const CodeText& entry : kMessages) {
        if (entry.code == code)
            return entry.text;
    }
    // The first entry doubles as the fallback, so QZV_ERR_UNKNOWN has to stay at the front of the
    // table.
    return kMessages[0].text;
}

QZVException::QZVException(int code) : m_code(code), m_text(MessageForCode(code))
{
}

QZVException::QZVException(int code, const std::string& detail)
    : m_code(code), m_detail(detail), m_text(MessageForCode(code))
{
    if (!detail.empty())
        m_text += ": " + detail;
}

QZVException::~QZVException() = default;

const char* QZVException::GetText() const
{
    return m_text.c_str();
}

int QZVException::GetCode() const
{
    return m_code;
}

const char* QZVException::what() const noexcept
{
    return m_text.c_str();
}
