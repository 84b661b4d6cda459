// The bits of one trivially copyable value as a value of another type of the same size, as
// std::bit_cast gives them: the standard libraries of some compilers the core is built with
// (emscripten's among them) do not have std::bit_cast yet, while their compilers have the
// built-in it stands on.
#pragma once

#include <type_traits>

namespace calc::x87 {

template <typename To, typename From>
  requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
           std::is_trivially_copyable_v<From>)
constexpr To BitCast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

}  // namespace calc::x87
