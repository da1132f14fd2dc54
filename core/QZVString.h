#pragma once

#include <memory>
#include <string>
#include <string_view>

// Reference-counted text with copy on write: copies share one buffer until
// one of them is changed. Not thread-safe (the model lives on one thread).
class QZVString {
public:
    QZVString();
    QZVString(const char* text);           // null gives the empty text
    QZVString(const std::string& text);
    QZVString(std::string_view text);
    QZVString(const QZVString& other) = default;
    QZVString& operator=(const QZVString& other) = default;
    QZVString& operator=(const char* text);
    ~QZVString() = default;

    int GetLength() const;
    bool IsEmpty() const { return GetLength() == 0; }
    const char* GetData() const;           // never null
    std::string ToStdString() const;

    // Character i (0-based); QZVExceptionOutOfRange outside the text.
    char GetAt(int i) const;
    void SetAt(int i, char c);
    char operator[](int i) const { return GetAt(i); }

    // Inserts c before position index (0..length); QZVExceptionOutOfRange outside.
    void Insert(int index, char c);
    void Append(const char* text);
    void Append(const QZVString& other);
    QZVString& operator+=(const char* text);
    QZVString& operator+=(const QZVString& other);
    void Empty();

    // Number of handles sharing this buffer (1 for an unshared text).
    long ShareCount() const;

    friend bool operator==(const QZVString& a, const char* b);
    friend bool operator==(const QZVString& a, const QZVString& b);

private:
    std::string& Writable();

    std::shared_ptr<std::string> m_text;
};

inline bool operator!=(const QZVString& a, const char* b) { return !(a == b); }
inline bool operator!=(const QZVString& a, const QZVString& b) { return !(a == b); }
QZVString operator+(const QZVString& a, const QZVString& b);
