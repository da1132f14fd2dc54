#pragma once

#include <exception>
#include <string>

// Error codes of the exception family. Each code has one text in the
// code-to-message table (QZVException::MessageForCode).
enum QZVErrorCode : int {
    QZV_ERR_UNKNOWN = 0,
    QZV_ERR_INPUT = 1,
    QZV_ERR_MEMORY = 2,
    QZV_ERR_FILE = 3,
    QZV_ERR_MESH = 4,
    QZV_ERR_FILE_READ = 5,
    QZV_ERR_FILE_FIND = 6,
    QZV_ERR_FILE_OPEN = 7,
    QZV_ERR_ARITHMETIC = 8,
    QZV_ERR_DIVIDE_BY_ZERO = 9,
    QZV_ERR_OUT_OF_RANGE = 10,
    QZV_ERR_TYPE_ELEMENT = 11,
    QZV_ERR_LIN_READER = 12,
    QZV_ERR_NULL_POINTER = 26
};

// Base of the exceptions that the model and file classes throw: a numeric code
// and the text of that code, optionally followed by a detail (a file name, an
// index ...). Thrown by value, caught by reference.
class QZVException : public std::exception {
public:
    explicit QZVException(int code = QZV_ERR_UNKNOWN);
    QZVException(int code, const std::string& detail);
    ~QZVException() override;

    virtual const char* GetText() const;
    virtual int GetCode() const;
    const std::string& GetDetail() const { return m_detail; }
    const char* what() const noexcept override;

    // The table text of a code; "Unknown error" for codes not in the table.
    static const char* MessageForCode(int code);

private:
    int m_code;
    std::string m_detail;
    std::string m_text;
};

#define QZV_DECLARE_EXCEPTION(Name, Base, Code)                                      \
    class Name : public Base {                                                       \
    public:                                                                          \
        explicit Name(int code = Code) : Base(code) {}                               \
        explicit Name(const std::string& detail) : Base(Code, detail) {}              \
        Name(int code, const std::string& detail) : Base(code, detail) {}            \
    };

QZV_DECLARE_EXCEPTION(QZVExceptionUnknown, QZVException, QZV_ERR_UNKNOWN)
QZV_DECLARE_EXCEPTION(QZVExceptionNullPointer, QZVException, QZV_ERR_NULL_POINTER)
QZV_DECLARE_EXCEPTION(QZVExceptionMemory, QZVException, QZV_ERR_MEMORY)
QZV_DECLARE_EXCEPTION(QZVExceptionInput, QZVException, QZV_ERR_INPUT)
QZV_DECLARE_EXCEPTION(QZVExceptionFile, QZVException, QZV_ERR_FILE)
QZV_DECLARE_EXCEPTION(QZVExceptionFileRead, QZVExceptionFile, QZV_ERR_FILE_READ)
QZV_DECLARE_EXCEPTION(QZVExceptionFileFind, QZVExceptionFile, QZV_ERR_FILE_FIND)
QZV_DECLARE_EXCEPTION(QZVExceptionFileOpen, QZVExceptionFile, QZV_ERR_FILE_OPEN)
QZV_DECLARE_EXCEPTION(QZVExceptionArithmetic, QZVException, QZV_ERR_ARITHMETIC)
QZV_DECLARE_EXCEPTION(QZVExceptionDivideByZero, QZVExceptionArithmetic, QZV_ERR_DIVIDE_BY_ZERO)
QZV_DECLARE_EXCEPTION(QZVExceptionOutOfRange, QZVException, QZV_ERR_OUT_OF_RANGE)
QZV_DECLARE_EXCEPTION(QZVExceptionTypeElement, QZVException, QZV_ERR_TYPE_ELEMENT)
QZV_DECLARE_EXCEPTION(QZVExceptionMesh, QZVException, QZV_ERR_MESH)
QZV_DECLARE_EXCEPTION(QZVExceptionLINReader, QZVException, QZV_ERR_LIN_READER)

#undef QZV_DECLARE_EXCEPTION
