// A plain script struct filled member by member, in order: the information structs that
// built-ins return.
#pragma once

#include <vector>

struct RValue;
class QZObjectBase;

class StructBuilder {
public:
    StructBuilder();
    QZObjectBase* Object() const { return object_; }
    void Number(const char* key, double value);
    void Flag(const char* key, bool value);
    void Text(const char* key, const char* text);  // null reads as ""
    void Value(const char* key, const RValue& value);
    void Struct(const char* key, QZObjectBase* member);
    // A list key: the number 0 while empty, else an array of the values, which it takes (the
    // vector is emptied).
    void List(const char* key, std::vector<RValue>& values);

private:
    QZObjectBase* object_ = nullptr;
};
