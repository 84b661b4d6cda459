// The text under which an error's message is shown to the user.
#pragma once

#include <string>
#include <string_view>

namespace calc {

// The message with a full stop added when it is not empty and its last byte, read unsigned,
// comes after "." (0x2E): letters, digits, "/", ":", ";", "?" and every byte from 0x80 up
// get one; ".", "!", ",", "-", ")", quote marks, spaces and control bytes do not.
std::string WithFullStop(std::string_view message);

}  // namespace calc
