// Types.cpp: comparisons of declared types and signatures, and the class chain.
#include "internal/Types.h"

#include "Declaration.h"

namespace ZEL::ZELHost::detail {

// Boolean does not count as an integer here.
bool isIntegerPrim(Prim prim) {
    switch (prim) {
        case Prim::Int8:
        case Prim::Int16:
        case Prim::Int32:
        case Prim::Int64:
        case Prim::UInt8:
        case Prim::UInt16:
        case Prim::UInt32:
        case Prim::UInt64:
            return true;
        default:
            return false;
    }
}

bool isFloatingPrim(Prim prim) {
    return prim == Prim::Single || prim == Prim::Double;
}

// Variant counts as a reference kind alongside Object.
bool isReferencePrim(Prim prim) {
    return prim == Prim::Object || prim == Prim::Variant;
}

// The four string kinds all map to String, and Variant maps to Object like Object itself. A value
// outside the enumeration falls through to Nil.
ValueType valueTypeOf(Prim prim) {
    switch (prim) {
        case Prim::Int8:
            return ValueType::Int8;
        case Prim::Int16:
            return ValueType::Int16;
        case Prim::Int32:
            return ValueType::Int32;
        case Prim::Int64:
            return ValueType::Int64;
        case Prim::UInt8:
            return ValueType::UInt8;
        case Prim::UInt16:
            return ValueType::UInt16;
        case Prim::UInt32:
            return ValueType::UInt32;
        case Prim::UInt64:
            return ValueType::UInt64;
        case Prim::Single:
            return ValueType::Single;
        case Prim::Double:
            return ValueType::Double;
        case Prim::Boolean:
            return ValueType::Boolean;
        case Prim::String:
        case Prim::CString:
        case Prim::WString:
        case Prim::PString:
            return ValueType::String;
        case Prim::Ptr:
            return ValueType::Ptr;
        case Prim::Variant:
        case Prim::Object:
            return ValueType::Object;
    }
    return ValueType::Nil;
}

bool sameType(const TypeRef& a, const TypeRef& b) {
    // The entity is compared by address, so two references match only when they name the same
    // registered entity.
    return a.prim == b.prim && a.isArray == b.isArray && a.entity == b.entity;
}

bool sameParameters(const Signature& a, const Signature& b) {
    // Names go through sameName, and parameter types are compared in order. Parameter names and
    // the result are not looked at.
    if (!sameName(a.name, b.name) || a.params.size() != b.params.size()) return false;
    for (std::size_t i = 0; i < a.params.size(); ++i) {
        if (!sameType(a.params[i].type, b.params[i].type)) return false;
    }
    return true;
}

bool sameSignature(const Signature& a, const Signature& b) {
    // The results must either both be absent or both be present and of the same type.
    if (!sameParameters(a, b) || a.result.has_value() != b.result.has_value()) return false;
    return !a.result || sameType(*a.result, *b.result);
}

bool ClassInfo::derivesFrom(const ClassInfo* other) const {
    return distanceTo(other) >= 0;
}

int ClassInfo::distanceTo(const ClassInfo* other) const {
    int steps = 0;
    // Counts steps up the super chain: 0 for the class itself, 1 for its direct superclass, and -1
    // when other is not in the chain, a null other included.
    for (const ClassInfo* c = this; c; c = c->super, ++steps) {
        if (c == other) return steps;
    }
    return -1;
}

bool ClassInfo::implements(const InterfaceInfo* interface) const {
    // Only interfaces listed directly on the class or an ancestor match, compared by address.
    for (const ClassInfo* c = this; c; c = c->super) {
        for (const InterfaceInfo* i : c->interfaces) {
            if (i == interface) return true;
        }
    }
    return false;
}

bool ClassInfo::isA(const Entity* classOrInterface) const {
    // A null entity, or one that is neither a class nor an interface, gives false.
    if (!classOrInterface) return false;
    if (classOrInterface->kind == Kind::Class) {
        return derivesFrom(static_cast<const ClassInfo*>(classOrInterface));
    }
    if (classOrInterface->kind == Kind::Interface) {
        return implements(static_cast<const InterfaceInfo*>(classOrInterface));
    }
    return false;
}

namespace {

void collect(const std::vector<std::unique_ptr<Method>>& members, std::string_view name,
             std::vector<const Method*>& found) {
    for (const auto& member : members) {
        if (!sameName(member->sig.name, name)) continue;
        // Callers walk from the most derived class upward, so a member whose parameters match one
        // already found counts as overridden and is dropped. The same holds for duplicates within
        // one class.
        bool overridden = false;
        // Conversions differ by result type alone; everything else by its parameters.
        const bool conversion = sameName(name, "Operator_Convert");
        for (const Method* seen : found) {
            // For a conversion the comparison includes the result, so two conversions to different
            // types both survive.
            overridden = overridden || (conversion ? sameSignature(seen->sig, member->sig)
                                                   : sameParameters(seen->sig, member->sig));
        }
        if (!overridden) found.push_back(member.get());
    }
}

}  // namespace

const Property* ClassInfo::findProperty(std::string_view name) const {
    // The nearest class in the chain wins when several declare the same name.
    for (const ClassInfo* c = this; c; c = c->super) {
        for (const auto& property : c->properties) {
            if (sameName(property->name, name)) return property.get();
        }
    }
    return nullptr;
}

const Property* ClassInfo::findSharedProperty(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->super) {
        for (const auto& property : c->sharedProperties) {
            if (sameName(property->name, name)) return property.get();
        }
    }
    return nullptr;
}

const EventInfo* ClassInfo::findEvent(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->super) {
        for (const auto& event : c->events) {
            if (sameName(event->sig.name, name)) return event.get();
        }
    }
    return nullptr;
}

std::vector<const Method*> ClassInfo::findMethods(std::string_view name) const {
    std::vector<const Method*> found;
    // collect appends across levels into one list, so its override check also sees the members
    // already found in subclasses.
    for (const ClassInfo* c = this; c; c = c->super) collect(c->methods, name, found);
    return found;
}

std::vector<const Method*> ClassInfo::findShared(std::string_view name) const {
    std::vector<const Method*> found;
    for (const ClassInfo* c = this; c; c = c->super) collect(c->shared, name, found);
    return found;
}

std::vector<const Method*> ClassInfo::findConstructors() const {
    std::vector<const Method*> found;
    // Stops at the first class in the chain that declares any constructor, so a class inherits
    // constructors only when it declares none.
    for (const ClassInfo* c = this; c && found.empty(); c = c->super) {
        for (const auto& constructor : c->constructors) found.push_back(constructor.get());
    }
    return found;
}

const Method* ClassInfo::findBySignature(const Signature& sig) const {
    for (const ClassInfo* c = this; c; c = c->super) {
        // Constructors are searched before methods at each level, and the whole signature, result
        // included, must match.
        for (const auto* list : {&c->constructors, &c->methods}) {
            for (const auto& member : *list) {
                if (sameSignature(member->sig, sig)) return member.get();
            }
        }
    }
    return nullptr;
}

}  // namespace ZEL::ZELHost::detail
