// A text the user gave, echoed in a message to a terminal.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// The text between single quotes, in a form that a shell reads back as the same bytes and
// that a terminal shows without acting on any of them. Printable text, valid UTF-8 beyond
// ASCII included, stays as it is: "abc" gives 'abc'. An embedded single quote becomes '\''.
// Control bytes, control and direction characters and bytes that are no valid UTF-8 leave
// the quotes for a $'...' part with backslash escapes: "a", ESC, "b" gives 'a'$'\033''b',
// and ESC alone ''$'\033'.
std::string QuotedText(std::string_view text);

}  // namespace cli
