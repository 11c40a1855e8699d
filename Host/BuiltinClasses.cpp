// BuiltinClasses.cpp: RectControl (a control's bounds) and the exception classes, and the order in
// which every built-in class and the framework functions are registered.
#include "internal/BuiltinSupport.h"

namespace ZEL::ZELHost::detail {

namespace {

// Storage behind the four RectControl properties; the param each accessor receives indexes bounds
// directly.
struct RectControlData {
    RBInteger bounds[4];  // left, top, width, height
};

// Per-instance data of RuntimeException; message holds one string lock for as long as it is
// stored.
struct ExceptionData {
    REALstring message;
    RBInteger errorNumber;
};

extern REALclassDefinition kRectControlClass;
extern REALclassDefinition kRuntimeExceptionClass;

// left 0, top 1, width 2, height 3.
RBInteger controlGet(REALobject self, RBInteger param) {
    const auto* control = builtinData<RectControlData>(self, kRectControlClass);
    // Out-of-range params, and objects for which builtinData finds no RectControl data, read as 0
    // rather than failing.
    return control && param >= 0 && param < 4 ? control->bounds[param] : 0;
}

void controlSet(REALobject self, RBInteger param, RBInteger value) {
    auto* control = builtinData<RectControlData>(self, kRectControlClass);
    // Writes outside slots 0..3 are ignored.
    if (control && param >= 0 && param < 4) control->bounds[param] = value;
}

ExceptionData* exceptionOf(REALobject self) {
    return builtinData<ExceptionData>(self, kRuntimeExceptionClass);
}

// Drops the exception's lock on its message and clears the pointer, so a later pass here does not
// unlock the same string again.
void exceptionDestructor(REALobject self) {
    if (ExceptionData* exception = exceptionOf(self)) {
        Runtime::current()->strings.unlock(exception->message);
        exception->message = nullptr;
    }
}

REALstring exceptionMessage(REALobject self, RBInteger) {
    const ExceptionData* exception = exceptionOf(self);
    // Without data or a message, a fresh empty string is returned. Otherwise the stored message is
    // locked once more, so the caller receives a reference of its own while the exception keeps
    // its lock.
    if (!exception || !exception->message) return newUtf8String("");
    Runtime::current()->strings.lock(exception->message);
    return exception->message;
}

void exceptionSetMessage(REALobject self, RBInteger, REALstring message) {
    ExceptionData* exception = exceptionOf(self);
    if (!exception) return;
    // The new string is locked before the old one is unlocked, so assigning the message it already
    // holds does not release it in between.
    Runtime::current()->strings.lock(message);
    Runtime::current()->strings.unlock(exception->message);
    exception->message = message;
}

RBInteger exceptionErrorNumber(REALobject self, RBInteger) {
    const ExceptionData* exception = exceptionOf(self);
    return exception ? exception->errorNumber : 0;
}

void exceptionSetErrorNumber(REALobject self, RBInteger, RBInteger value) {
    if (ExceptionData* exception = exceptionOf(self)) exception->errorNumber = value;
}

// The trailing numbers are the param values the shared accessors receive: top 1, width 2, height
// 3. left passes no number; slot 0 in controlGet is left.
REALproperty kRectControlProperties[] = {
    builtinProperty("left", "Integer", bound(controlGet), bound(controlSet)),
    builtinProperty("top", "Integer", bound(controlGet), bound(controlSet), 1),
    builtinProperty("width", "Integer", bound(controlGet), bound(controlSet), 2),
    builtinProperty("height", "Integer", bound(controlGet), bound(controlSet), 3),
};

REALproperty kExceptionProperties[] = {
    builtinProperty("Message", "String", bound(exceptionMessage), bound(exceptionSetMessage)),
    builtinProperty("ErrorNumber", "Integer", bound(exceptionErrorNumber), bound(exceptionSetErrorNumber)),
};

REALclassDefinition kRectControlClass = builtinClass("RectControl", nullptr, sizeof(RectControlData), nullptr, nullptr, kRectControlProperties, countOf(kRectControlProperties), nullptr, 0);

REALclassDefinition kRuntimeExceptionClass = builtinClass("RuntimeException", nullptr, sizeof(ExceptionData), nullptr, exceptionDestructor, kExceptionProperties, countOf(kExceptionProperties), nullptr, 0);

// The exceptions the plugins raise: RuntimeException subclasses without data or members of their own.
REALclassDefinition runtimeExceptionSubclass(const char* name) {
    // Data size 0 and no members: each subclass names RuntimeException as its super class and adds
    // nothing of its own.
    return builtinClass(name, "RuntimeException", 0, nullptr, nullptr, nullptr, 0, nullptr, 0);
}

REALclassDefinition kNilObjectExceptionClass = runtimeExceptionSubclass("NilObjectException");
REALclassDefinition kOutOfBoundsExceptionClass = runtimeExceptionSubclass("OutOfBoundsException");
REALclassDefinition kTypeMismatchExceptionClass = runtimeExceptionSubclass("TypeMismatchException");

}  // namespace

std::vector<REALclassDefinition*> controlAndExceptionClasses() {
    // RuntimeException is listed ahead of the three subclasses that name it as super.
    return {&kRuntimeExceptionClass, &kNilObjectExceptionClass, &kOutOfBoundsExceptionClass,
            &kTypeMismatchExceptionClass, &kRectControlClass};
}

// True when exceptionOf finds RuntimeException data on the object.
bool isRuntimeException(REALobject object) {
    return exceptionOf(object) != nullptr;
}

// Registers every built-in family as plugin "host", in the order of this list, and then the
// framework module. A failed registration is reported through runtime.problem with a "host: "
// prefix, and the remaining ones still go ahead.
void registerBuiltins(Runtime& runtime) {
    for (auto family : {controlAndExceptionClasses, memoryBlockClasses, dateClasses, folderItemClasses,
                        pictureClasses, variantAndArrayClasses}) {
        for (REALclassDefinition* definition : family()) {
            const std::string problem = runtime.registry.registerClass(definition, "host", true);
            if (!problem.empty()) runtime.problem("host: " + problem);
        }
    }
    const std::string problem = runtime.registry.registerFramework(frameworkModule());
    if (!problem.empty()) runtime.problem("host: " + problem);
}

}  // namespace ZEL::ZELHost::detail
