// zel: the everyday jobs of the ZEL plugins (encrypt, decrypt, digest, checksum) from the command
// line, done through the stand-in host by calling the plugin classes as host code calls them.
// Exit codes: 0 success, 1 the operation failed, 2 a usage error.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include "Zel.h"

namespace zel {

namespace {

bool g_quiet = false;

// A write to standard output failed with `error`.
[[noreturn]] void writeError(int error) {
    if (error == EPIPE) endWithSignal(SIGPIPE);
    failed("write error" + (error != 0 ? ": " + reason(error) : ""));
}

}  // namespace

void usageError(const std::string& message) {
    throw Failure(kUsage, message);
}
void failed(const std::string& message) {
    throw Failure(kFailed, message);
}
void warn(const std::string& message) {
    if (!g_quiet) std::cerr << "zel: warning: " << message << "\n";
}
bool quiet() {
    return g_quiet;
}
void setQuiet(bool on) {
    g_quiet = on;
}

std::string reason() {
    return reason(errno);
}
std::string reason(int error) {
    return std::strerror(error);
}

void writeOut(const std::string& text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        writeError(errno);
}

void flushOut() {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) writeError(errno);
}

std::string exitCodesHelp(const std::string& failure) {
    return "Exit codes: 0 success; 1 " + failure + "; 2 a usage error (bad options or names).\n";
}

}  // namespace zel

namespace {

// zel's version, and for each plugin built with it (all of them loaded) its version constant, where
// its module publishes one, and the file it was loaded from.
int printVersion() {
    using namespace zel;
    std::string text = std::string("zel ") + ZEL_VERSION + "\n";
    Session session(deliveredPlugins());
    const struct {
        const char* name;
        const char* plugin;
        const char* module;  // the module holding pluginVersionStr, if any
    } plugins[] = {{"ZELFoundation", "base plugin", "ZELPlgBase"},
                   {"ZELCipherKit", "encryption plugin", "ZELPlgEncryption"},
                   {"ZELMediaKit", "media plugin", nullptr}};
    for (const std::string& name : deliveredPlugins()) {
        std::string line = name;
        for (const auto& plugin : plugins) {
            if (name != plugin.name) continue;
            line = plugin.plugin;
            if (plugin.module != nullptr)
                line += " " + session.host().constant(plugin.module, "pluginVersionStr").asString() + " (" +
                        plugin.module + ".pluginVersionStr)";
            else
                line += " (it publishes no version constant)";
        }
        text += line + ", " + pluginPath(name) + "\n";
    }
    writeOut(text);
    return kSuccess;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zel;
    guardAgainstInterrupts();
    CLI::App app{
        "zel: encrypt, decrypt, digest and checksum files with the ZEL plugins, loaded into the stand-in "
        "host and called as host code calls them"};
    app.fallthrough();  // -q after the command name too
    bool quietFlag = false;
    app.add_flag("-q", quietFlag, "Quiet: no warnings and no progress line");
    bool version = false;
    app.add_flag("--version", version, "Print the versions of zel and its plugins");
    app.require_subcommand(0, 1);
    app.footer(
        "zel COMMAND --help explains a command and its exit codes. Exit codes: 0 success, 1 the operation "
        "failed (with the system's reason or the plugin's status), 2 a usage error.\n");
    std::vector<Command> commands;
    for (auto add : {addCipherCommands, addDigestCommands, addInfoCommands, addProbeCommands}) {
        for (Command& command : add(app)) commands.push_back(std::move(command));
    }
    try {
        app.parse(argc, argv);
        if (!version && app.get_subcommands().empty()) throw CLI::RequiredError("A subcommand");
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) return app.exit(error);  // --help
        std::cerr << "zel: " << error.what() << "\nRun with --help for more information.\n";
        return kUsage;
    }
    setQuiet(quietFlag);
    try {
        int result = kUsage;
        if (version) {
            result = printVersion();
        } else {
            for (const Command& command : commands) {
                if (command.app->parsed()) result = command.run();
            }
        }
        flushOut();
        return result;
    } catch (const Failure& failure) {
        std::cerr << "zel: " << failure.what() << "\n";
        return failure.exitCode();
    } catch (const ZEL::ZELHost::HostError& error) {
        std::cerr << "zel: the host refused a call: " << error.what() << "\n";
        return kFailed;
    } catch (const std::exception& error) {  // caught, so that temporary files are cleaned up
        std::cerr << "zel: " << error.what() << "\n";
        return kFailed;
    }
}
