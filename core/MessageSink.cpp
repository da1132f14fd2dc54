/*
 * Routes messages through one shared pointer that starts at a built-in sink, so messages have a
 * target before any installation.
 */
#include "MessageSink.h"

#include <cstdio>

namespace {

StderrMessageSink g_defaultSink;
MessageSink* g_sink = &g_defaultSink;

} // namespace

void StderrMessageSink::ShowMessage(int id, const std::string& text)
{
    std::fprintf(stderr, "%d: %s\n", id, text.c_str());
}

MessageSink* SetMessageSink(MessageSink* sink)
{
    MessageSink* previous = g_sink;
    // Null never reaches the pointer, so it is dereferenced without a check.
    g_sink = sink != nullptr ? sink : &g_defaultSink;
    return previous;
}

MessageSink& GetMessageSink()
{
    return *g_sink;
}

void ShowCoreMessage(int id, const std::string& text)
{
    g_sink->ShowMessage(id, text);
}
