// ToolCommandLine.hpp: the command line of the level tools: --help, options with a value, flags, and the errors.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace leveltools {

struct ToolOption {
    /// As typed: "--scene".
    std::string name;
    /// False for a flag ("--first"): it takes no value, and `take` gets an empty one.
    bool takesValue = true;
    /// Takes the option's value; returns what is wrong with it, if anything (the tool's name is put before it).
    std::function<std::optional<std::string>(const std::string& value)> take;
};

/// Reads the arguments after the program's name. --help or -h prints `usage` on `out` and gives 0. An unknown
/// option or an option without a value (or with an empty one) prints what is wrong and the usage on `err`, a
/// value `take` refuses prints its message there; both after the tool's name, and both give 2. Nothing: the tool
/// goes on.
std::optional<int> readToolCommandLine(const std::string& tool, const std::vector<std::string>& arguments,
                                       const std::vector<ToolOption>& options, const std::string& usage,
                                       std::ostream& out, std::ostream& err);

}  // namespace leveltools
