// ApiReport.cpp: the listing of everything the plugins registered.
#include "internal/ApiReport.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace ZEL::ZELHost::detail {

namespace {

using nlohmann::json;

// Maps a Value to the nearest JSON scalar. Nil becomes null, both floating types go through
// asDouble, and the four unsigned widths go through asUInt. Every other type is written as an
// integer when isInteger holds, or else as its describe text.
json valueJson(const Value& value) {
    switch (value.type()) {
        case ValueType::Nil:
            return nullptr;
        case ValueType::Boolean:
            return value.asBool();
        case ValueType::Single:
        case ValueType::Double:
            return value.asDouble();
        case ValueType::String:
            return value.asString();
        case ValueType::UInt64:
        case ValueType::UInt32:
        case ValueType::UInt16:
        case ValueType::UInt8:
            return value.asUInt();
        default:
            return value.isInteger() ? json(value.asInt()) : json(value.describe());
    }
}

// Declaration strings of the methods in their stored order, as a JSON array; an empty vector gives
// [].
json declarations(const std::vector<std::unique_ptr<Method>>& methods) {
    json list = json::array();
    for (const auto& method : methods) list.push_back(method->declaration);
    return list;
}

// Each constant becomes an object with "name" and "value", the value converted by valueJson, in
// stored order.
json constantsJson(const std::vector<Constant>& constants) {
    json list = json::array();
    for (const Constant& constant : constants) {
        list.push_back({{"name", constant.name}, {"value", valueJson(constant.value)}});
    }
    return list;
}

// Builds one class's JSON entry. Interfaces and the super class appear by name only. Properties
// list name, spelled type, param and a readonly flag that is the negation of writable().
json classJson(const ClassInfo& cls) {
    json interfaces = json::array();
    for (const InterfaceInfo* interface : cls.interfaces) interfaces.push_back(interface->name);
    json properties = json::array();
    for (const auto& property : cls.properties) {
        properties.push_back({{"name", property->name},
                              {"type", property->type.spelled},
                              {"readonly", !property->writable()},
                              {"param", property->param}});
    }
    // Flags of properties, constructors, methods and shared methods go into one object keyed by
    // declaration text. When two members share a declaration, the one visited later overwrites the
    // earlier; properties come first, then constructors, methods and shared methods.
    json memberFlags = json::object();
    for (const auto& property : cls.properties) memberFlags[property->declaration] = property->flags;
    for (const auto* members : {&cls.constructors, &cls.methods, &cls.shared})
        for (const auto& method : *members) memberFlags[method->declaration] = method->flags;
    // A class without a super class gets "super": null rather than an omitted key.
    return {{"plugin", cls.plugin},
            {"super", cls.super ? json(cls.super->name) : json(nullptr)},
            {"interfaces", interfaces},
            {"flags", cls.flags},
            {"properties", properties},
            {"constructors", declarations(cls.constructors)},
            {"methods", declarations(cls.methods)},
            {"shared_methods", declarations(cls.shared)},
            {"member_flags", memberFlags},
            {"constants", constantsJson(cls.constants)}};
}

// Unlike classJson, module methods carry their flags inline next to the declaration, under "decl"
// and "flags".
json moduleJson(const ModuleInfo& module) {
    json methods = json::array();
    for (const auto& method : module.methods) {
        methods.push_back({{"decl", method->declaration}, {"flags", method->flags}});
    }
    return {{"methods", methods}, {"constants", constantsJson(module.constants)}};
}

// Strings are shown in double quotes and everything else through describe; a string constant
// Greeting holding hi becomes Greeting = "hi".
std::string constantText(const Constant& constant) {
    const Value& v = constant.value;
    return constant.name + " = " + (v.isString() ? "\"" + v.asString() + "\"" : v.describe());
}

// Writes one class block: a header line with name and plugin, then a line with super, interfaces
// and flags. After that comes one indented line per property, constructor, method, shared method
// and constant, in that group order.
void classText(std::ostream& out, const ClassInfo& cls) {
    out << "class " << cls.name << "  (" << cls.plugin << ")\n";
    out << "  super: " << (cls.super ? cls.super->name : "-") << "  interfaces: ";
    if (cls.interfaces.empty()) out << "-";
    // Interface names are comma-separated; the "-" written above stands in for an empty list.
    for (std::size_t i = 0; i < cls.interfaces.size(); ++i) out << (i ? ", " : "") << cls.interfaces[i]->name;
    out << "  flags: " << cls.flags << "\n";
    for (const auto& property : cls.properties) {
        out << "  property " << property->name << " as " << property->type.spelled << "  [param "
            << property->param << (property->writable() ? "" : ", read-only") << "]\n";
    }
    for (const auto& method : cls.constructors) out << "  constructor " << method->declaration << "\n";
    for (const auto& method : cls.methods) out << "  method " << method->declaration << "\n";
    for (const auto& method : cls.shared) out << "  shared " << method->declaration << "\n";
    for (const Constant& constant : cls.constants) out << "  constant " << constantText(constant) << "\n";
}

}  // namespace

// Plain-text listing in registry order. Each entity writes its own header line followed by
// indented member lines. Entity::kind alone decides which static_cast is taken.
std::string apiText(const Registry& registry) {
    std::ostringstream out;
    for (const Entity* entity : registry.order()) {
        switch (entity->kind) {
            case Entity::Kind::Class:
                classText(out, *static_cast<const ClassInfo*>(entity));
                break;
            case Entity::Kind::Interface:
                out << "interface " << entity->name << "  (" << entity->plugin << ")\n";
                for (const auto& method : static_cast<const InterfaceInfo*>(entity)->methods) {
                    out << "  method " << method->declaration << "\n";
                }
                break;
            case Entity::Kind::Module: {
                const auto* module = static_cast<const ModuleInfo*>(entity);
                out << "module " << module->name << "  (" << module->plugin << ")\n";
                for (const auto& method : module->methods) {
                    // Module methods show their flags inline, while classText prints class methods
                    // as declarations only.
                    out << "  method " << method->declaration << "  [flags " << method->flags << "]\n";
                }
                for (const Constant& constant : module->constants) {
                    out << "  constant " << constantText(constant) << "\n";
                }
                break;
            }
        }
    }
    return out.str();
}

// JSON listing grouped by kind. nlohmann::json objects keep their keys sorted, so
// registration_order carries the names in registry order separately. An entity whose name is
// already used in the same group replaces the earlier entry.
std::string apiJson(const Registry& registry, int indent) {
    json order = json::array();
    json classes = json::object();
    json interfaces = json::object();
    json modules = json::object();
    for (const Entity* entity : registry.order()) {
        order.push_back(entity->name);
        switch (entity->kind) {
            case Entity::Kind::Class:
                classes[entity->name] = classJson(*static_cast<const ClassInfo*>(entity));
                break;
            case Entity::Kind::Interface:
                interfaces[entity->name] = {
                    {"methods", declarations(static_cast<const InterfaceInfo*>(entity)->methods)}};
                break;
            case Entity::Kind::Module:
                modules[entity->name] = moduleJson(*static_cast<const ModuleInfo*>(entity));
                break;
        }
    }
    const json api = {{"registration_order", order},
                      {"classes", classes},
                      {"interfaces", interfaces},
                      {"modules", modules}};
    // With error_handler_t::replace, invalid UTF-8 in any string is written as U+FFFD instead of
    // throwing. ensure_ascii is false, so other non-ASCII text is emitted as UTF-8. A negative
    // indent gives the compact one-line form.
    return api.dump(indent, ' ', false, json::error_handler_t::replace);
}

}  // namespace ZEL::ZELHost::detail
