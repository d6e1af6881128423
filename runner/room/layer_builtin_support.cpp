#include "runner/room/layer_builtin_support.h"

#include "runner/room/room.h"
#include "runner/script/value/ref_array.h"

namespace layer_builtins {

CLayer* LayerArg(CRoom* room, const ArgView& a, int32_t n) {
    if (a.Kind(n) == VALUE_STRING) return room ? Layer_FindByName(room, a.String(n)) : nullptr;
    const int32_t id = a.Int32(n);
    return room ? Layer_FindById(room, id) : nullptr;
}

void SetArray(RValue& result, const std::vector<double>& values) {
    RefArray* array = RefArray_NewSized(int32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i) array->elements[i].real = values[i];
    result.Free();
    RValue_InitArray(&result, array);
}

void SetRef(RValue& result, uint32_t type, int32_t index) {
    result.Free();
    result.InitRef(type, uint32_t(index));
}

int32_t Place(CRoom* room, CLayer* layer, CLayerElement* element) {
    element->id = Layer_NextElementId();
    Layer_InsertElement(room, layer, element, false);
    if (room == Room_Current()) Layer_StartElement(room, layer, element);
    return element->id;
}

void Destroy(RValue& result, const ArgView& a, const char* name) {
    result.SetReal(-1);
    if (!a.Expect(1, name)) return;
    CRoom* room = Layer_GetTargetRoom();
    if (room) Layer_DeleteElementById(room, a.Int32(0), true, true);
}

void Exists(RValue& result, const ArgView& a, const char* name, int32_t type) {
    result.SetReal(-1);
    if (!a.Expect(2, name)) return;
    result.SetReal(0);
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerArg(room, a, 0);
    const int32_t id = a.Int32(1);
    if (!layer) return;
    for (CLayerElement* e = layer->firstElement; e; e = e->next)
        if (e->id == id) {
            result.SetReal(e->type == type ? 1 : 0);
            return;
        }
}

}  // namespace layer_builtins
