// Whose a mark of the program's is: the machine ("host <name>") and the
// process ("pid <id>") that wrote it, as a work folder's marker and a project's
// mark of a run in progress name them. A project folder may be shared between
// machines; a process id says something only on the machine that gave it, so
// whether the owner still runs can be told on that machine alone.
#pragma once

#include <string>

struct RunOwner {
    std::string host;  // empty: the mark names no machine (a mark of an earlier version)
    long pid = 0;      // 0: the mark names no process

    // This process on this machine.
    static RunOwner Current();
    // The owner's lines of a mark: "host <name>\npid <id>\n".
    std::string Lines() const;
    // Reads a "host ..." line (hostLine) and a "pid ..." line; false when they
    // are not such lines. A host line may be empty (no host line given): the
    // owner then names no machine.
    static bool Parse(const std::string& hostLine, const std::string& pidLine, RunOwner& owner);

    // Whether the mark was written on this machine (a machine without a name of
    // its own is none: its marks are never judged here).
    bool OnThisHost() const;
    // Whether a process of the mark's id runs on this machine. It may be another
    // program that took the id since: then the mark stands, which loses nothing.
    bool ProcessRuns() const;
};

// This machine's name, or empty when it has none the marks can carry (a name
// with a line end or other control character in it, or no name at all).
std::string ThisHostName();
