// Where the tests find their data and the built programs. The values live in
// a small generated source file, not on every compile line, so that a build
// in another checkout reuses the compiler cache for every other test file.
#pragma once

extern const char* const kVnxTestDataDir;
extern const char* const kVnxExamplesDir;
extern const char* const kVnxCliBin;
extern const char* const kVnxSimBin;

#define VNX_TEST_DATA_DIR kVnxTestDataDir
#define VNX_EXAMPLES_DIR kVnxExamplesDir
#define VNX_CLI_BIN kVnxCliBin
#define VNX_SIM_BIN kVnxSimBin
