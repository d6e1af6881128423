// The exception value: the exception struct, keeping a thrown value alive, the unhandled path and
// the script's handler for it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include "runner/platform/console/output_write.h"
#include "runner/script/error/console.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/err_stream_console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/protocol_services.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/variable_registry.h"


namespace {

constexpr const char* kExceptionClass = "QZZVSException";

// --- keeping thrown values alive ---

// The collected object behind a value: a struct's object, an array's holder.
QZObjectBase* CollectedObjectOf(const RValue& value) {
    switch (value.Kind()) {
    case VALUE_OBJECT:
    case VALUE_ACCESSOR:
        return value.obj;
    case VALUE_ARRAY:
        return value.arr ? static_cast<QZObjectBase*>(value.arr->holder) : nullptr;
    default:
        return nullptr;
    }
}

// Objects held by exceptions in flight, with how many exceptions hold each and whether the
// global container already had it (then it stays there when the last exception lets go).
struct Pin {
    int32_t count = 0;
    bool wasMember = false;
};
std::unordered_map<QZObjectBase*, Pin>& Pins() {
    static auto* pins = new std::unordered_map<QZObjectBase*, Pin>();
    return *pins;
}

bool InGlobalContainer(QZObjectBase* object) {
    auto* container = dynamic_cast<GCObjectContainer*>(GC_GlobalContainer());
    return container && container->members.Contains(object);
}

void PinObject(QZObjectBase* object) {
    if (!object) return;
    Pin& pin = Pins()[object];
    if (pin.count++ == 0) {
        pin.wasMember = InGlobalContainer(object);
        if (!pin.wasMember) ObjectContainer_Add(object);
    }
}

void UnpinObject(QZObjectBase* object) {
    if (!object) return;
    auto found = Pins().find(object);
    if (found == Pins().end()) return;
    if (--found->second.count == 0) {
        if (!found->second.wasMember) ObjectContainer_Remove(object);
        Pins().erase(found);
    }
}

bool IsExceptionStruct(const RValue& value) {
    return value.Kind() == VALUE_OBJECT && value.obj && value.obj->className &&
           std::strcmp(value.obj->className, kExceptionClass) == 0;
}

// A member of a struct, or null.
const RValue* Member(const RValue& value, const char* name) {
    if (value.Kind() != VALUE_OBJECT || !value.obj) return nullptr;
    const int32_t id = Variable_FindId(name);
    return id < 0 ? nullptr : value.obj->FindVariable(id);
}

// The text form of a value for a report; a conversion that fails gives what was rendered.
std::string ValueText(const RValue& value) {
    TextBuffer buffer;
    try {
        buffer.AppendValue(value);
    } catch (const QZZVSException&) {
    }
    std::string text = buffer.Text();
    buffer.Free();
    return text;
}

// Set while the game-end path of an uncaught error runs: an uncaught error inside it comes back
// here instead of ending the process in the middle of the save.
bool g_inUnhandledGameEnd = false;
struct NestedUnhandled {};

[[noreturn]] void EndProcess(int32_t code) {
    if (g_ErrorHooks.exitProcess) g_ErrorHooks.exitProcess(code);
    // The game end has run; the other threads need no orderly stop. Console lines may still wait
    // for a slow reader.
    Output_Finish();
    std::fflush(nullptr);
    std::_Exit(code);
}

// Kept in the global container while it refers to an object.
RValue g_unhandledHandler{{0.0}, 0, VALUE_UNDEFINED};

}  // namespace

// --- the exception ---

struct QZZVSException::Payload {
    RValue value;
    std::string message;
    bool messageReady = false;

    explicit Payload(const RValue& v) {
        value.CopyInto(v);
        PinObject(CollectedObjectOf(value));
    }
    ~Payload() {
        UnpinObject(CollectedObjectOf(value));
        value.Free();
    }
    Payload(const Payload&) = delete;
    Payload& operator=(const Payload&) = delete;
};

QZZVSException::QZZVSException(const RValue& value) : payload_(std::make_shared<Payload>(value)) {
    if (IsExceptionStruct(value)) {
        const RValue* message = Member(value, "message");
        const char* text = message ? RValue_StringText(*message) : nullptr;
        payload_->message = text ? text : "";
        payload_->messageReady = true;
    } else if (const char* text = RValue_StringText(value)) {
        payload_->message = text;
        payload_->messageReady = true;
    }
}

QZZVSException::QZZVSException(const std::string& message) {
    RValue value;
    RValue_InitString(&value, message.c_str());
    payload_ = std::make_shared<Payload>(value);
    value.Free();
    payload_->message = message;
    payload_->messageReady = true;
}

const char* QZZVSException::Message() const noexcept {
    Payload& p = *payload_;
    if (!p.messageReady) {
        // Other values are rendered when first asked for: a struct's toString may run script code.
        p.messageReady = true;
        try {
            p.message = ValueText(p.value);
        } catch (...) {
            p.message.clear();
        }
    }
    return p.message.c_str();
}

const RValue& QZZVSException::Value() const noexcept { return payload_->value; }

void Script_Throw(const RValue& value) { throw QZZVSException(value); }

// --- the exception struct ---

void Exception_MakeStruct(RValue* result, const char* message, const char* longMessage, const char* scriptName,
                          int32_t line, const char* const* traceTexts, int32_t traceCount) {
    QZObjectBase* prototype = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_PROTOTYPE);
    prototype->className = "[[QZZVSException]]";
    prototype->getOwnProperty = g_DefaultPropertyHooks.getOwnProperty;
    if (g_ProtocolServices.exceptionPrototypeInit) g_ProtocolServices.exceptionPrototypeInit(prototype);

    QZObjectBase* object = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    object->className = kExceptionClass;
    object->getOwnProperty = g_DefaultPropertyHooks.getOwnProperty;
    object->deleteProperty = g_DefaultPropertyHooks.deleteProperty;
    object->defineProperty = g_DefaultPropertyHooks.defineProperty;
    object->prototype = prototype;
    GC_WriteBarrier(object, prototype);

    object->SetStringMember("message", message ? message : "", 0);
    object->SetStringMember("longMessage", longMessage ? longMessage : "", 0);
    object->SetStringMember("script", scriptName ? scriptName : "", 0);
    object->AddNamedReal("line", double(line), 0);

    const int32_t count = traceCount > 0 ? traceCount : 0;
    RValue trace;
    RValue_InitArray(&trace, RefArray_NewSized(count));
    for (int32_t i = count - 1; i >= 0; --i)
        RValue_InitString(&trace.arr->elements[i], traceTexts[i] ? traceTexts[i] : "");
    object->AddNamedValue("stacktrace", trace, 0);
    trace.Free();

    result->InitObject(object);
}

// --- the unhandled path ---

namespace {

// The script's handler called, or the report shown: the exit code either gives.
int32_t ReportUnhandled(const RValue& exception) {
    int32_t exitCode = 1;
    bool handled = false;
    if (Method_IsCallableValue(g_unhandledHandler) && g_ErrorHooks.callHandler) {
        RValue result;
        result.InitReal(1.0);
        bool called = false;
        try {
            called = g_ErrorHooks.callHandler(g_unhandledHandler, exception, &result);
        } catch (const QZZVSException&) {
            called = false;  // the handler failed itself: the report below is shown instead
        }
        Error_SuppressForGood();
        if (called) {
            exitCode = RValue_ToInt32(result);
            handled = true;
        }
        result.Free();
    }

    if (!handled) {
        TErrStreamConsole text;
        if (IsExceptionStruct(exception)) {
            const std::string rule(92, '#');
            const RValue* longMessage = Member(exception, "longMessage");
            const char* longText = longMessage ? RValue_StringText(*longMessage) : nullptr;
            text.Output("%s\n", rule.c_str());
            text.Output("%s", longText ? longText : "");
            text.Output("%s\n", rule.c_str());
            const RValue* trace = Member(exception, "stacktrace");
            if (trace && trace->Kind() == VALUE_ARRAY && trace->arr) {
                for (int32_t i = 0; i < trace->arr->length; ++i)
                    text.Output("%s\n", ValueText(trace->arr->elements[i]).c_str());
            }
        } else {
            text.Output("%s\n", ValueText(exception).c_str());
        }
        Error_Show(text.Text(), true);
        exitCode = 1;
    }
    return exitCode;
}

}  // namespace

void Exception_Unhandled(const RValue& exception) {
    if (g_inUnhandledGameEnd) throw NestedUnhandled{};

    int32_t exitCode = 1;
    // Memory that runs out on the way ends the game for want of it, taken from the report as from
    // the game end: the game end let it go and the process ended as an error of the game's (exit
    // code 1), and from the report it went on to std::terminate.
    bool outOfMemory = false;
    try {
        exitCode = ReportUnhandled(exception);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }

    if (g_ErrorHooks.gameEnd) {
        // The game end saves; an error inside it must not stop the process from ending.
        g_inUnhandledGameEnd = true;
        try {
            g_ErrorHooks.gameEnd();
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        } catch (...) {
        }
        g_inUnhandledGameEnd = false;
    }
    if (outOfMemory && g_ErrorHooks.outOfMemory) g_ErrorHooks.outOfMemory();
    EndProcess(exitCode);
}

// --- the script's handler ---

const RValue& Exception_UnhandledHandler() { return g_unhandledHandler; }

BUILTIN(F_ExceptionUnhandledHandler) {
    RValue handler;
    handler.InitUndefined();
    if (argc > 0) {
        const RValue& argument = args[0];
        switch (argument.Kind()) {
        case VALUE_REAL:
        case VALUE_INT32:
        case VALUE_INT64:
        case VALUE_BOOL: {
            // A function index: a valid one becomes an unbound method.
            RValue method;
            method.InitUndefined();
            if (Method_IsCallableValue(argument) && g_ProtocolServices.callableFromIndex &&
                g_ProtocolServices.callableFromIndex(argument, &method)) {
                handler = method;
            } else {
                if (!Method_IsCallableValue(argument))
                    Script_RuntimeError("attempting to call invalid function with script index %d",
                                        RValue_ToInt32(argument));
                handler.CopyInto(argument);
            }
            break;
        }
        default:
            if (argument.Kind() != VALUE_UNDEFINED && !Method_IsCallableValue(argument))
                Script_RuntimeError("argument needs to be callable");
            handler.CopyInto(argument);
            break;
        }
    }

    QZObjectBase* previousObject = CollectedObjectOf(g_unhandledHandler);
    QZObjectBase* newObject = CollectedObjectOf(handler);
    if (previousObject && previousObject != newObject) ObjectContainer_Remove(previousObject);
    if (newObject) ObjectContainer_Add(newObject);

    result.Free();
    result = g_unhandledHandler;  // the previous handler's reference moves to the result
    g_unhandledHandler = handler;
}
