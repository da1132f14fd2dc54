// Whether what the document holds of a project file (the surface geometry and
// its LIN file, the part's set-up and its deck) is what the file holds, kept
// as versions: the file holds the version read or written last, every edit
// makes a new version, and the undo of an edit brings back the version before
// it, which is the file's again unless the file was written in between.
#pragma once

class FileVersionState {
public:
    enum class State { SameAsFile, DiffersFromFile };

    State Get() const { return model_ == file_ ? State::SameAsFile : State::DiffersFromFile; }
    bool DiffersFromFile() const { return Get() == State::DiffersFromFile; }
    // The model was read from its file or written into it.
    void MatchFile() { file_ = model_; }
    // An edit: the model is a new version; returns the one it replaced, for its undo.
    int Edit()
    {
        const int before = model_;
        model_ = ++newest_;
        return before;
    }
    // The undo of an edit: the version before it is back.
    void Restore(int version) { model_ = version; }

private:
    int model_ = 0;
    int file_ = 0;
    int newest_ = 0;
};
