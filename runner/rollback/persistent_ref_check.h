// Warnings for references that persistent managed instances hold to instances outside the
// running room's managed set: a saved state writes them as undefined. Changes nothing.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

struct RValue;
class QZObjectBase;
class CInstance;
class VariableMap;

class PersistentRefCheck {
public:
    explicit PersistentRefCheck(const std::vector<CInstance*>& managed);
    void CheckInstance(CInstance* instance);
    void CheckVarMap(CInstance* instance, const VariableMap* map);
    void CheckValue(CInstance* instance, int32_t variableId, const RValue& value);
    bool IsVisited(CInstance* instance, const void* object) const;

private:
    std::unordered_set<int32_t> roomIds_;
    std::unordered_set<const void*> walked_;
};

void Rollback_CheckPersistentReferences();
