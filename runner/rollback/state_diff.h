// Two saved game states compared field by field for the game's developer: the first differing
// byte, the header, then every managed instance's fields and, recursively, every value its
// variables hold. Each difference is a line on the debug console; nothing in the game changes.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

struct RValue;
class QZObjectBase;
class VariableMap;
struct RefArray;
class CAnimCurve;
class CAnimCurveChannel;
class CCurvePoint;

class StateDiff {
public:
    void DiffStates(const uint8_t* base, int32_t baseLength, const uint8_t* rollback, int32_t rollbackLength);

    void CompareValues(int32_t position, const char* name, const std::string& path, const RValue* base,
                       const RValue* rollback);
    void CompareObjects(int32_t position, const char* name, const std::string& path, const RValue* base,
                        const RValue* rollback);
    void CompareVarMaps(int32_t position, const char* name, const std::string& path, const VariableMap* base,
                        const VariableMap* rollback);
    void CompareArrays(int32_t position, const char* name, const std::string& path, const RefArray* base,
                       const RefArray* rollback);
    void CompareCurves(int32_t position, const char* name, const std::string& path, const CAnimCurve* base,
                       const CAnimCurve* rollback);
    void CompareChannels(int32_t position, const char* name, const std::string& path, const CAnimCurveChannel* base,
                         const CAnimCurveChannel* rollback);
    void ComparePoints(int32_t position, const char* name, const std::string& path, const CCurvePoint* base,
                       const CCurvePoint* rollback);
    static void CompareStrings(int32_t position, const char* name, const std::string& path, const char* base,
                               const char* rollback);
    static void CompareInts(int32_t position, const char* name, const std::string& path, int32_t base, int32_t rollback);
    static void CompareFloats(int32_t position, const char* name, const std::string& path, float base, float rollback);
    static void CompareRaw(int32_t position, const char* name, const std::string& path, uint64_t base, uint64_t rollback);

private:
    void CompareByKind(int32_t position, const char* name, const std::string& path, const RValue* base,
                       const RValue* rollback);
    std::unordered_set<const void*> seen_;
};
