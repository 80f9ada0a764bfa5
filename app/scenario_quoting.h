#pragma once
// How a scenario line holds its arguments. Arguments are separated by spaces or tabs; a
// double-quoted argument may hold spaces, and inside quotes a backslash escapes: \" \\ \n \r \t
// and \xHH (any byte). The recorder quotes what a host or a player sent so that every byte
// sequence (quotes, backslashes, line breaks, invalid UTF-8) reads back exactly, as one argument:
// a record is data, and no text in it can start a line of its own.
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The text as one argument: as it stands when it needs no quoting, else double-quoted and escaped.
std::string scenarioArgument(std::string_view text);

// Splits a line into arguments; throws ScenarioError on an unterminated quote or an unknown
// escape.
std::vector<std::string> splitScenarioLine(const std::string& line);

}  // namespace app
