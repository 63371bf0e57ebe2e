// ToolCommandLine.cpp: one loop over the arguments for every level tool.
#include "tools/levels/ToolCommandLine.hpp"

#include <algorithm>
#include <ostream>

namespace leveltools {
namespace {

// Exit status for a bad command line, kept apart from the 0 that help returns.
constexpr int commandLineFault = 2;

}  // namespace

// An empty result means every argument was taken and the tool may go on; a number is the exit
// status to end with. Options are applied as they are read, so those before a fault have already
// taken effect.
std::optional<int> readToolCommandLine(const std::string& tool, const std::vector<std::string>& arguments,
                                       const std::vector<ToolOption>& options, const std::string& usage,
                                       std::ostream& out, std::ostream& err) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--help" || name == "-h") {
            out << usage;
            return 0;
        }
        const auto option =
            std::find_if(options.begin(), options.end(), [&](const ToolOption& o) { return o.name == name; });
        if (option == options.end()) {
            err << tool << ": unknown option " << name << "\n" << usage;
            return commandLineFault;
        }
        std::string value;
        if (option->takesValue) {
            // An empty value is refused like a missing one. The next argument is taken as the
            // value even if it looks like an option.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                err << tool << ": " << name << " needs a value\n" << usage;
                return commandLineFault;
            }
            // Moving the index here keeps the loop from reading the value as an option name.
            value = arguments[++i];
        }
        if (std::optional<std::string> problem = option->take(value)) {
            err << tool << ": " << *problem << "\n";
            return commandLineFault;
        }
    }
    return std::nullopt;
}

}  // namespace leveltools
