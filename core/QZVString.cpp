/*
 * Implements text whose handles share one heap buffer until one of them writes. SetAt, Insert and
 * Append get their buffer through Writable, which clones it first when it is shared, while
 * assignment and Empty just point the handle elsewhere. Handles made empty by default, from null
 * or by Empty share one static buffer, which must not be modified.
 */
#include "QZVString.h"

#include "QZVException.h"

#include <cstring>

namespace {

const std::shared_ptr<std::string>& EmptyText()
{
    static const std::shared_ptr<std::string> empty = std::make_shared<std::string>();
    return empty;
}

} // namespace

QZVString::QZVString() : m_text(EmptyText())
{
}

QZVString::QZVString(const char* text)
    : m_text(text && *text ? std::make_shared<std::string>(text) : EmptyText())
{
}

QZVString::QZVString(const std::string& text) : m_text(std::make_shared<std::string>(text))
{
}

QZVString::QZVString(std::string_view text) : m_text(std::make_shared<std::string>(text))
{
}

QZVString& QZVString::operator=(const char* text)
{
    m_text = text && *text ? std::make_shared<std::string>(text) : EmptyText();
    return *this;
}

int QZVString::GetLength() const
{
    return static_cast<int>(m_text->size());
}

const char* QZVString::GetData() const
{
    return m_text->c_str();
}

std::string QZVString::ToStdString() const
{
    return *m_text;
}

char QZVString::GetAt(int i) const
{
    if (i < 0 || i >= GetLength())
        throw QZVExceptionOutOfRange();
    return (*m_text)[static_cast<size_t>(i)];
}

void QZVString::SetAt(int i, char c)
{
    if (i < 0 || i >= GetLength())
        throw QZVExceptionOutOfRange();
    Writable()[static_cast<size_t>(i)] = c;
}

void QZVString::Insert(int index, char c)
{
    // index may equal the length, which adds c at the end.
    if (index < 0 || index > GetLength())
        throw QZVExceptionOutOfRange();
    Writable().insert(static_cast<size_t>(index), 1, c);
}

void QZVString::Append(const char* text)
{
    if (text && *text)
        Writable().append(text);
}

void QZVString::Append(const QZVString& other)
{
    if (other.GetLength() == 0)
        return;
    std::string copy = *other.m_text; // other may share our buffer
    Writable().append(copy);
}

QZVString& QZVString::operator+=(const char* text)
{
    Append(text);
    return *this;
}

QZVString& QZVString::operator+=(const QZVString& other)
{
    Append(other);
    return *this;
}

void QZVString::Empty()
{
    m_text = EmptyText();
}

long QZVString::ShareCount() const
{
    // The static empty buffer counts as unshared, however many handles point to it.
    return m_text == EmptyText() ? 1 : m_text.use_count();
}

std::string& QZVString::Writable()
{
    // After b = a the count is 2, so b.SetAt clones the text and a keeps the old one. A sole owner
    // is changed in place.
    if (m_text == EmptyText() || m_text.use_count() > 1)
        m_text = std::make_shared<std::string>(*m_text);
    return *m_text;
}

bool operator==(const QZVString& a, const char* b)
{
    return std::strcmp(a.GetData(), b ? b : "") == 0;
}

bool operator==(const QZVString& a, const QZVString& b)
{
    // Handles on the same buffer are equal without comparing characters.
    return a.m_text == b.m_text || *a.m_text == *b.m_text;
}

QZVString operator+(const QZVString& a, const QZVString& b)
{
    QZVString result(a);
    result.Append(b);
    return result;
}
