// Whose a mark of the program's is: the machine ("host <name>") and the
// process ("pid <id>") that wrote it, as a work folder's marker and a project's
// mark of a run in progress name them. A project folder may be shared between
// machines; a process id says something only on the machine that gave it, so
// whether the owner still runs can be told on that machine alone.
//
// The machine's name is written so that it reads back whatever it holds: a
// blank, a control character, DEL and the backslash go as "\xHH" (two hex
// digits), every other byte as it is.
#pragma once

#include <string>

struct RunOwner {
    std::string host;  // empty: the mark names no machine (a mark of an earlier version)
    long pid = 0;      // 0: the mark names no process

    // This process on this machine.
    static RunOwner Current();
    // The owner's lines of a mark: "host <name>\npid <id>\n", the name as
    // HostText gives it.
    std::string Lines() const;
    // The machine's name as a mark carries it and a message shows it.
    std::string HostText() const { return WrittenHostName(host); }
    static std::string WrittenHostName(const std::string& name);
    // A "host <name>" line read back (a name of one byte at least); false
    // where it is no such line.
    static bool ReadHostLine(const std::string& line, std::string& name);
    // A "pid <id>" line read back (an id above 0 of at most nine digits).
    static bool ReadPidLine(const std::string& line, long& pid);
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

// This machine's name as the system gives it, or empty where it gives none.
std::string ThisHostName();

// The running system's boot id, or empty where it tells none. Every container
// the system runs shares it; a restart of the system gives a new one.
std::string ThisBootId();
