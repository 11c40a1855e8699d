// Host.h: the stand-in host. Loads plugin shared libraries, hands each the resolver of host
// functions (HostSDK/REALplugin.h), records what they register, and calls their bound functions
// through libffi exactly as host code would. Tests and tools drive plugins through this API.
//
//   Host host;
//   if (!host.load("libZELFoundation.so")) { for (auto& p : host.problems()) puts(p.c_str()); }
//   Value aes = host.create("ZELPlgAES", {"secret"});          // Constructor(key as string)
//   aes.set("mode", 2);                                         // property setter, param passed
//   Value out = aes.call("encrypt", {host.memoryBlock(bytes)}); // overload chosen by argument
//   std::vector<std::uint8_t> cipher = out.bytes();
//   Value crc = host.callModule("ZELPlgEncryption", "crc", {block, 10});
//   EXPECT_EQ(host.lastException(), "");                        // nothing raised
//   ... drop the values ...
//   EXPECT_EQ(host.liveInstances(), 0u);                         // nothing leaked
//
// One Host may exist at a time in a process (plugins find the host through process-wide
// functions). Destroying it releases every instance still alive, then unloads the plugins.
//
// Built-in classes, defined with the same records as plugin classes:
//   MemoryBlock   Constructor(bytes as integer), Size as Integer (read-only, -1 when made from an
//                 address), Operator_Convert() as Ptr, Operator_Convert(p as Ptr) (refer to bytes
//                 at an address, size unknown)
//   Date          TotalSeconds as Double (seconds since 1904-01-01 00:00:00), GMTOffset as Double
//                 (hours), Year, Month, Day, Hour, Minute, Second as Integer; a new Date holds the
//                 host's current time (see setCurrentTime)
//   FolderItem    Constructor(path as String,PathType as Integer) (1: file-system path, 2: file://
//                 URL), AbsolutePath, UrlPath (a folder's ends in "/"), Name as String, Exists as
//                 Boolean
//   Picture       Constructor(w as Integer,h as integer), Constructor(w as Integer,h as integer,
//                 depth as integer), Width, Height, Depth as Integer, graphics as Graphics,
//                 FromData(data As MemoryBlock ) As Picture (binary PPM, "P6")
//   Graphics      Handle(Type as Integer) as Integer (type 1: a nonzero handle, else 0)
//   Window        Handle as Integer
//   RectControl   left, top, width, height as Integer
//   RuntimeException with Message as String and ErrorNumber as Integer, and its subclasses
//                 NilObjectException, OutOfBoundsException, TypeMismatchException
//   Variant       Int32Value, Int64Value, IntegerValue, SingleValue, DoubleValue, StringValue,
//                 BooleanValue, OSTypeValue (UInt32), ObjectValue (read-only)
// and the framework functions VarType, Chr, MsgBox and LenB (REALLoadFrameworkMethod).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "REALplugin.h"
#include "Value.h"

namespace ZEL::ZELHost {

namespace detail {
class Runtime;
}

class Host {
  public:
    Host();  // HostError when another Host is alive
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // ---- plugins ---------------------------------------------------------------------------------
    // Opens the library (RTLD_LOCAL), calls its REALPluginMain with the resolver and records what it
    // registers. `path` is a shared library, a ".xojo_plugin" archive (ZIP) or a folder of that
    // layout (<Name>/Build Resources/Linux x86-64/<library>); an archive is unpacked into a private
    // temporary folder first. false when the library cannot be opened, exports no REALPluginMain,
    // reports an interface version other than 10 to 15, or had a record rejected; problems() then
    // says why, naming the class and declaration.
    bool load(const std::string& path);
    // Every load or registration problem so far, oldest first.
    const std::vector<std::string>& problems() const;
    // File names of the loaded plugins, in load order.
    std::vector<std::string> plugins() const;

    // ---- environment -----------------------------------------------------------------------------
    void setDebugMode(bool on);                        // REALInDebugMode; off by default
    void setProjectFolder(const std::string& path);    // REALGetProjectFolder; default: working dir
    void setCurrentTime(double totalSeconds);          // what new Dates hold (seconds since 1904)
    void useSystemClock();                             // new Dates hold the time of day (UTC); default
    const std::vector<std::string>& messages() const;  // texts given to MsgBox, oldest first

    // ---- instances and calls ---------------------------------------------------------------------
    // A new instance: class constructors, then the Constructor overload chosen from the arguments
    // (a class declaring no Constructor, itself or through a superclass, takes no arguments). nil
    // when the Constructor raised an exception.
    Value create(std::string_view className, std::vector<Value> args = {});
    // A new instance with its class constructors only, as REALnewInstance makes it.
    Value newInstance(std::string_view className);
    Value callShared(std::string_view className, std::string_view method, std::vector<Value> args = {});
    Value callModule(std::string_view module, std::string_view method, std::vector<Value> args = {});
    // The shared method (owner a class) or module method (owner a module) whose declaration matches,
    // arguments passed as Value::callExact passes them: for nil or wrong-class arguments where
    // overloads would be ambiguous, e.g. callExact("ZELPlgEncryption",
    // "crc(extends f as folderitem,crcType as integer) as UInt64", {nullptr, 10}).
    Value callExact(std::string_view owner, std::string_view declaration, std::vector<Value> args = {});
    // A shared property of a class (or a superclass), or a property of a module.
    Value getShared(std::string_view owner, std::string_view property);
    void setShared(std::string_view owner, std::string_view property, const Value& value);
    // A class or module constant: Int32 (Int64 when it does not fit), Double, String, Boolean, or
    // the type it is declared with.
    Value constant(std::string_view owner, std::string_view name);

    // ---- building values ---------------------------------------------------------------------------
    // Strings need no host: Value("text") is UTF-8, Value::string(bytes, encoding) any other.
    Value memoryBlock(const std::vector<std::uint8_t>& bytes);  // an owning copy
    Value memoryBlock(const void* bytes, std::size_t size);
    Value memoryBlockAt(void* address);  // refers to the bytes, size -1
    Value folderItem(const std::string& path, std::int32_t pathType = kREALPathTypeNative);
    Value date(double totalSeconds);
    Value variant(const Value& content);      // Int32 -> VarType 2, Int64 -> 3, String -> 8, object -> 9
    Value variantOSType(std::uint32_t code);  // VarType 23
    // An array of the named element type ("Integer", "Double", "String", a class or interface
    // name), holding the given values.
    Value array(std::string_view elementType, std::vector<Value> elements);

    // ---- exceptions ----------------------------------------------------------------------------
    // The class name of the exception the last call raised, "" when it raised none. Every call
    // (create, call, get, set, ...) starts by clearing it.
    std::string lastException() const;
    Value lastExceptionObject() const;
    void clearException();  // releases the host's reference to the last exception

    // ---- accounting ------------------------------------------------------------------------------
    std::size_t liveInstances() const;                            // every class, built-in ones included
    std::size_t liveInstances(std::string_view className) const;  // of exactly that class
    std::size_t liveStrings() const;                              // REALstring records
    std::size_t liveStringData() const;  // REALGetStringData records not yet disposed
    std::size_t lockedPictures() const;  // picture descriptions locked and not unlocked
    // Host-function misuse seen so far: dangling or foreign handles, kind mismatches, unbalanced
    // unlocks. A sound plugin leaves this empty.
    const std::vector<std::string>& violations() const;
    // Names plugins asked the resolver for that this host does not answer, each once (the glue
    // then leaves those calls without effect).
    const std::vector<std::string>& unknownHostFunctions() const;

    // ---- what is registered ----------------------------------------------------------------------
    std::vector<std::string> registrationOrder() const;  // plugin classes, interfaces, modules
    bool isRegistered(std::string_view name) const;      // also built-in classes
    // Everything the plugins registered, as text, or as JSON:
    //   {"registration_order": [names],
    //    "classes": {name: {"plugin", "super" (null for a root), "interfaces", "flags",
    //                       "properties": [{"name", "type", "readonly", "param"}],
    //                       "constructors", "methods", "shared_methods": [declarations],
    //                       "member_flags": {declaration: flags} of every property and method,
    //                       "constants": [{"name", "value"}]}},
    //    "interfaces": {name: {"methods": [declarations]}},
    //    "modules": {name: {"methods": [{"decl", "flags"}], "constants": [{"name", "value"}]}}}
    std::string apiText() const;
    std::string apiJson(int indent = 2) const;

  private:
    std::unique_ptr<detail::Runtime> m_runtime;
};

}  // namespace ZEL::ZELHost
