#pragma once
// How the shell ends the office suite the client started, before the client ends and its
// temporary documents are deleted. No Qt, no UNO.

class IHvOfficeSuiteExit {
public:
    virtual ~IHvOfficeSuiteExit() = default;
    // For an exit the user asked for: the suite asks about each document with unsaved changes (its
    // own question), a save chosen there is taken and uploaded as any save of the document, and the
    // suite then ends. False when the user cancelled that question: the suite and its documents
    // stay. Returns once the suite has ended (or stays); the caller's thread keeps its event loop.
    virtual bool EndAskingToSave() = 0;
    // For an exit a page or the platform asked for: the suite ends now, unsaved changes with it.
    virtual void EndAtOnce() = 0;
};
