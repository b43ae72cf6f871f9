#include "app/ModificationHistory.h"

#include "foundation/Assert.h"
#include "planner/FileObject.h"

namespace {

constexpr bool FALSE = false;

// A duplicate that goes back into a list is a record of its own: the one it
// stands for stays in the list marked deleted (and a database deletes its
// row), so the duplicate must be written as a new row, not as that one.
void PrepareForList(CFileObject* record)
{
    record->m_bDeleted = 0;
    record->m_lID = -1;
    record->SetModified();
}

// A modify step puts back the values of a record, not its place: the row it
// was given by a save since the step was taken and its deleted mark stay.
void CopyValues(CFileObject* live, const CFileObject* from)
{
    const int64_t id = live->m_lID;
    const auto deleted = live->m_bDeleted;
    live->Copy(from);
    live->m_lID = id;
    live->m_bDeleted = deleted;
    live->SetModified();
}

} // namespace

CModificationHistoryObject::~CModificationHistoryObject()
{
    delete m_pUndo;
    delete m_pRedo;
}

CModificationHistory::~CModificationHistory()
{
    DeleteAll();
}

void CModificationHistory::DeleteAll()
{
    m_Redo.RemoveAll(true);
    RemoveAll(true);
}

void CModificationHistory::SetModifiedMark()
{
    m_bModified = 1;
    ++m_changes;
}

void CModificationHistory::Nest(int delta)
{
    m_iNestDepth += delta;
    TV_ASSERT(m_iNestDepth >= 0);
    if (m_iNestDepth < 0)
        m_iNestDepth = 0;
}

void CModificationHistory::Retarget(CFileObject* from, CFileObject* to, const CModificationHistoryObject* except)
{
    if (from == nullptr || from == to)
        return;
    using Stack = CTypedPtrArray<CModificationHistoryObject>;
    const Stack* stacks[] = {this, &m_Redo};
    for (const Stack* stack : stacks)
        for (CModificationHistoryObject* step : *stack) {
            if (step == nullptr || step == except)
                continue;
            for (CFileObject** field : {&step->m_pCurrent, &step->m_pUndo, &step->m_pRedo, &step->m_pHostList})
                if (*field == from)
                    *field = to;
        }
}

void CModificationHistory::Record(CFileObject* earlier, CFileObject* live, int kind)
{
    if (m_iNestDepth != 0)
        return;
    if (kind != CModificationHistoryObject::MODIFY && kind != CModificationHistoryObject::ADD &&
        kind != CModificationHistoryObject::REMOVE) {
        TV_ASSERT(FALSE);
        return;
    }
    SetModifiedMark();
    m_Redo.RemoveAll(true);
    while (GetSize() >= kMaxSteps) {
        delete GetAt(0);
        RemoveAt(0);
    }
    auto* step = new CModificationHistoryObject(this, kind);
    switch (kind) {
    case CModificationHistoryObject::MODIFY:
        step->m_pCurrent = live;
        step->m_pUndo = earlier != nullptr ? earlier->Clone() : nullptr;
        step->m_pRedo = live != nullptr ? live->Clone() : nullptr;
        break;
    case CModificationHistoryObject::ADD:
        step->m_pHostList = live;
        step->m_pCurrent = earlier;
        break;
    case CModificationHistoryObject::REMOVE:
        step->m_pHostList = live;
        step->m_pUndo = earlier != nullptr ? earlier->Clone() : nullptr;
        // Older steps that acted on the record now act on its stand-in.
        Retarget(earlier, step->m_pUndo, step);
        break;
    }
    Add(step);
}

bool CModificationHistory::Undo()
{
    if (m_iNestDepth != 0 || IsEmpty())
        return false;
    CModificationHistoryObject* step = GetAt(GetUpperBound());
    RemoveAt(GetUpperBound());
    UndoStep(*step);
    m_Redo.Add(step);
    ++m_changes;
    return true;
}

bool CModificationHistory::Redo()
{
    if (m_iNestDepth != 0 || m_Redo.IsEmpty())
        return false;
    CModificationHistoryObject* step = m_Redo.GetAt(m_Redo.GetUpperBound());
    m_Redo.RemoveAt(m_Redo.GetUpperBound());
    RedoStep(*step);
    Add(step);
    ++m_changes;
    return true;
}

void CModificationHistory::UndoStep(CModificationHistoryObject& step)
{
    switch (step.m_iKind) {
    case CModificationHistoryObject::MODIFY:
        TV_ASSERT(step.m_pUndo);
        TV_ASSERT(step.m_pCurrent);
        if (step.m_pUndo != nullptr && step.m_pCurrent != nullptr)
            CopyValues(step.m_pCurrent, step.m_pUndo);
        break;
    case CModificationHistoryObject::ADD:
        TV_ASSERT(step.m_pHostList);
        TV_ASSERT(step.m_pCurrent);
        if (step.m_pHostList == nullptr || step.m_pCurrent == nullptr)
            break;
        delete step.m_pUndo;
        step.m_pUndo = step.m_pCurrent->Clone();
        (void)step.m_pHostList->RemoveRecord(step.m_pCurrent);
        Retarget(step.m_pCurrent, step.m_pUndo, &step);
        step.m_pCurrent = nullptr;
        break;
    case CModificationHistoryObject::REMOVE:
        TV_ASSERT(step.m_pHostList);
        TV_ASSERT(step.m_pUndo);
        if (step.m_pHostList == nullptr || step.m_pUndo == nullptr)
            break;
        step.m_pCurrent = step.m_pUndo->Clone();
        PrepareForList(step.m_pCurrent);
        if (!step.m_pHostList->InsertRecord(step.m_pCurrent)) {
            // Nothing took it: the step keeps no record it does not own.
            delete step.m_pCurrent;
            step.m_pCurrent = nullptr;
            break;
        }
        Retarget(step.m_pUndo, step.m_pCurrent, &step);
        break;
    default:
        TV_ASSERT(FALSE);
        break;
    }
}

void CModificationHistory::RedoStep(CModificationHistoryObject& step)
{
    switch (step.m_iKind) {
    case CModificationHistoryObject::MODIFY:
        TV_ASSERT(step.m_pCurrent);
        if (step.m_pRedo != nullptr && step.m_pCurrent != nullptr)
            CopyValues(step.m_pCurrent, step.m_pRedo);
        break;
    case CModificationHistoryObject::ADD:
        TV_ASSERT(step.m_pHostList);
        TV_ASSERT(step.m_pUndo);
        if (step.m_pHostList == nullptr || step.m_pUndo == nullptr)
            break;
        PrepareForList(step.m_pUndo);
        if (!step.m_pHostList->InsertRecord(step.m_pUndo))
            break;
        // The list owns it now; steps that pointed at it still do.
        step.m_pCurrent = step.m_pUndo;
        step.m_pUndo = nullptr;
        break;
    case CModificationHistoryObject::REMOVE:
        TV_ASSERT(step.m_pHostList);
        TV_ASSERT(step.m_pCurrent);
        if (step.m_pHostList == nullptr || step.m_pCurrent == nullptr || step.m_pUndo == nullptr)
            break;
        // The stand-in takes the state the record leaves with.
        step.m_pUndo->Copy(step.m_pCurrent);
        (void)step.m_pHostList->RemoveRecord(step.m_pCurrent);
        Retarget(step.m_pCurrent, step.m_pUndo, &step);
        step.m_pCurrent = nullptr;
        break;
    default:
        TV_ASSERT(FALSE);
        break;
    }
}
