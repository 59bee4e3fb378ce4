// How what the workspace keeps takes part in saving and loading. Views and
// windows that store their state implement CSaveLoad; objects that are not
// views register as CNonViewLoadSave for as long as they exist, and the
// workspace manager saves and loads them with the desktop.
#pragma once

#include <MXE/MXE_export.h>
#include <win32/types.h>

class SECPersistentTreeNode;
class SECPTNFactory;

class MXE_API CSaveLoad {
public:
    virtual ~CSaveLoad();
    // A table's default layout below parent, nodes made through factory.
    virtual BOOL SaveDefaultInfo(SECPersistentTreeNode* parent, SECPTNFactory& factory) = 0;
    virtual BOOL LoadDefaultInfo(SECPersistentTreeNode* parent) = 0;
    // The object's state in a workspace.
    virtual BOOL SaveWorkspaceInfo(SECPersistentTreeNode* parent, SECPTNFactory& factory) = 0;
    virtual BOOL LoadWorkspaceInfo(SECPersistentTreeNode* parent) = 0;
};

// Registered from construction to destruction, the newest first. The
// static Do... operations call every registered object's operation, newest
// to oldest, and stop at the first that fails: their answer is that FALSE,
// else TRUE (also for an empty list).
class MXE_API CNonViewLoadSave {
public:
    CNonViewLoadSave();
    virtual ~CNonViewLoadSave();
    CNonViewLoadSave(const CNonViewLoadSave&) = delete;
    CNonViewLoadSave& operator=(const CNonViewLoadSave&) = delete;

    virtual BOOL SaveDefaultInfo(SECPersistentTreeNode* parent, SECPTNFactory& factory) = 0;
    virtual BOOL LoadDefaultInfo(SECPersistentTreeNode* parent) = 0;
    virtual BOOL SaveWorkspaceInfo(SECPersistentTreeNode* parent, SECPTNFactory& factory) = 0;
    virtual BOOL LoadWorkspaceInfo(SECPersistentTreeNode* parent) = 0;

    static BOOL DoSaveDefaultInfo(SECPersistentTreeNode* parent, SECPTNFactory& factory);
    static BOOL DoLoadDefaultInfo(SECPersistentTreeNode* parent);
    static BOOL DoSaveWorkspaceInfo(SECPersistentTreeNode* parent, SECPTNFactory& factory);
    static BOOL DoLoadWorkspaceInfo(SECPersistentTreeNode* parent);

private:
    template <class Call> static BOOL EachUntilOneFails(Call call);

    // The next older registered object.
    CNonViewLoadSave* m_pNext;
};
