#pragma once

#include <cstddef>
#include <cstdint>

// libFuzzer's entry point, which each target defines: declared here so that its definition
// has a prototype before it, as the warnings our code is built with ask of every function
// that is not static.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
