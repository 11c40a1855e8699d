// Registry.h (internal): the registered classes, interfaces and modules. Checks each definition
// record as the host's compiler would (superclass and interfaces known, declarations that parse
// and name known types, no duplicate names or signatures, interfaces implemented) and keeps what
// it accepted.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../Declaration.h"
#include "Types.h"

namespace ZEL::ZELHost::detail {

class Registry {
  public:
    // Each answers "" when the record was accepted, else why it was rejected (naming the record
    // and, where one is at fault, the declaration). `plugin` is the registering plugin's name.
    std::string registerClass(REALclassDefinition* definition, const std::string& plugin, bool builtin);
    std::string registerInterface(REALinterfaceDefinition* definition, const std::string& plugin,
                                  bool builtin);
    std::string registerModule(REALmoduleDefinition* definition, const std::string& plugin, bool builtin);
    // Global structures and enums (type names), and global methods (the module named "").
    std::string registerStructure(REALstructure* definition);
    std::string registerEnum(REALenum* definition);
    std::string registerGlobalMethod(REALmethodDefinition* definition, const std::string& plugin);
    // The host's global functions (VarType, Chr, MsgBox, LenB): a module outside the name space.
    std::string registerFramework(REALmoduleDefinition* definition);
    // The event a class's record was given this identifier for (REALevent::forSystemUse).
    const EventInfo* eventById(RBInteger id) const;
    const TypeAlias* findAlias(std::string_view name) const;

    const Entity* find(std::string_view name) const;
    const ClassInfo* findClass(std::string_view name) const;
    const InterfaceInfo* findInterface(std::string_view name) const;
    const ModuleInfo* findModule(std::string_view name) const;
    const ModuleInfo* framework() const { return m_framework; }
    const ClassInfo* classOfDefinition(const REALclassDefinition* definition) const;

    // A type name as declarations write it; `self` may name itself. Answers "" or the problem.
    std::string resolveType(const TypeName& name, const Entity* self, TypeRef& out) const;
    // A complete method record: parsed, types resolved, defaults converted, call site prepared.
    std::string buildMethod(const REALmethodDefinition& row, MethodKind kind, const Entity* owner,
                            std::unique_ptr<Method>& out) const;

    // The signature a declaration describes, as REALLoadObjectMethod matches it ("" or the problem).
    std::string parseSignature(std::string_view declaration, const Entity* owner, Signature& out) const;
    // Whether a pointer is one of the registered classes or interfaces (a valid REALclassRef).
    bool knows(const void* entity) const;

    // Plugin entities in registration order (built-ins excluded).
    const std::vector<const Entity*>& order() const { return m_order; }
    // Every module (for extension methods).
    std::vector<const ModuleInfo*> modules() const;

  private:
    std::string buildProperty(const REALproperty& row, const Entity* owner, bool shared,
                              std::unique_ptr<Property>& out) const;
    std::string buildProperties(const REALproperty* rows, std::size_t count, const Entity* owner, bool shared,
                                std::vector<std::unique_ptr<Property>>& out) const;
    std::string buildAlias(const char* name, const char* typeName, const char* const* fields,
                           std::size_t fieldCount, bool isEnum, const Entity* owner, TypeAlias& out) const;
    void addAlias(const TypeAlias& alias);
    std::string buildModule(REALmoduleDefinition* definition, const std::string& who, ModuleInfo& module);
    std::string buildConstant(const REALconstant& row, const Entity* owner, Constant& out) const;
    std::string checkNewName(const char* name, const char* what) const;
    void add(std::unique_ptr<Entity> entity);

    std::vector<std::unique_ptr<Entity>> m_entities;
    std::unordered_map<std::string, Entity*> m_byName;  // lower-case names
    std::unordered_map<const REALclassDefinition*, ClassInfo*> m_byDefinition;
    std::vector<const Entity*> m_order;
    std::unordered_map<std::string, TypeAlias> m_aliases;  // lower-case names, qualified and short
    std::vector<const EventInfo*> m_events;                // identifier - 1
    ModuleInfo* m_globals = nullptr;
    std::unique_ptr<ModuleInfo> m_frameworkModule;
    const ModuleInfo* m_framework = nullptr;
};

// The value of a literal as the declared type holds it; "" or the problem.
std::string literalValue(const Literal& literal, const TypeRef& type, Value& out);
// The type a constant without a declared type takes from its literal.
Value literalValueOfOwnType(const Literal& literal);

}  // namespace ZEL::ZELHost::detail
