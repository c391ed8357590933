# cmake -DINPUT=<rgba file> -DOUTPUT=<cpp file> -P embed_window_icon.cmake
# Writes the C++ source of tidra::default_window_icon(). The input must be
# exactly 4096 bytes (32 x 32 RGBA).
set(expected_bytes 4096)
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "window icon ${INPUT} is missing")
endif()
file(SIZE "${INPUT}" size)
if(NOT size EQUAL expected_bytes)
  message(FATAL_ERROR "window icon ${INPUT} has ${size} bytes; it must be exactly ${expected_bytes} (32x32 RGBA)")
endif()
file(READ "${INPUT}" hex HEX)
set(origin "${INPUT}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${origin}; do not edit.
#include \"core/window_icon.hpp\"

namespace tidra {
namespace {
constexpr std::uint8_t kWindowIcon[kWindowIconBytes] = {
    ${bytes}
};
}  // namespace

std::span<const std::uint8_t, kWindowIconBytes> default_window_icon() { return std::span(kWindowIcon); }

}  // namespace tidra
")
