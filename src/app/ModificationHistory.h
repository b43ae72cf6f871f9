#pragma once

// The change history of a document: up to ten undoable steps, the steps
// that were undone and can be redone, and the modified mark that says
// whether the planner has unsaved changes. A step holds duplicates of
// records, never the only copy of a live record, so undo and redo copy state
// back or put records into and take them out of their owning list.
//
// A record that leaves its list (an added event undone, a removed event)
// is stood in for by the step's own duplicate: every other step that acted
// on the record then points at that duplicate, and when a duplicate goes
// back into the list, every step points at it. So an edit recorded before a
// removal, undone after the removal was undone, acts on the event that is
// in the list and not on the one that was taken out.
//
// Used on the user-interface thread only; the document holds the events lock
// around undo and redo.

#include "foundation/ExtendedObject.h"

#include <cstdint>

class CFileObject;
class CModificationHistory;

class CModificationHistoryObject : public CExtendedObject
{
public:
    enum Kind { MODIFY = 0, ADD = 1, REMOVE = 2 };

    CModificationHistoryObject(CModificationHistory* history, int kind) : m_pHistory(history), m_iKind(kind) {}
    ~CModificationHistoryObject() override;
    CModificationHistoryObject(const CModificationHistoryObject&) = delete;
    CModificationHistoryObject& operator=(const CModificationHistoryObject&) = delete;

    CModificationHistory* m_pHistory;
    // The live record the step acts on (not owned).
    CFileObject* m_pCurrent = nullptr;
    // The state to restore on undo; for add and remove steps the record
    // while it is out of its list (owned).
    CFileObject* m_pUndo = nullptr;
    // A modify step's state right after the change (owned).
    CFileObject* m_pRedo = nullptr;
    // The record owning the list of an added or removed record (not owned).
    CFileObject* m_pHostList = nullptr;
    int m_iKind;
};

class CModificationHistory : public CTypedPtrArray<CModificationHistoryObject>
{
public:
    static constexpr int kMaxSteps = 10;

    CModificationHistory() = default;
    ~CModificationHistory() override;

    // modify: earlier = a copy taken before the change, live = the changed
    // record. add: earlier = the record just inserted, live = its list's
    // owner. remove: earlier = the record about to be removed, live = its
    // list's owner. Ignored while a compound edit is open (NestDepth() > 0).
    void Record(CFileObject* earlier, CFileObject* live, int kind);
    [[nodiscard]] bool Undo();
    [[nodiscard]] bool Redo();
    bool CanUndo() const { return !IsEmpty(); }
    bool CanRedo() const { return !m_Redo.IsEmpty(); }
    // Deletes every step of both stacks; the modified mark stays.
    void DeleteAll();

    bool IsModified() const { return m_bModified != 0; }
    void SetModifiedMark();
    void ClearModifiedMark() { m_bModified = 0; }

    // +1 when a compound edit starts, -1 when it ends; never below 0.
    void Nest(int delta);
    int NestDepth() const { return m_iNestDepth; }

    // Grows with every change the history hears of (recorded steps, undo,
    // redo, the modified mark set): a save compares it before and after to
    // know whether the planner changed while it was being written.
    uint64_t ChangeCount() const { return m_changes; }

    const CTypedPtrArray<CModificationHistoryObject>& RedoSteps() const { return m_Redo; }

private:
    // Every pointer field equal to from, in every step but except, becomes to.
    void Retarget(CFileObject* from, CFileObject* to, const CModificationHistoryObject* except);
    void UndoStep(CModificationHistoryObject& step);
    void RedoStep(CModificationHistoryObject& step);

    CTypedPtrArray<CModificationHistoryObject> m_Redo;
    int32_t m_bModified = 0;
    int32_t m_iNestDepth = 0;
    uint64_t m_changes = 0;
};
