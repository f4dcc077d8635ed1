#pragma once
// The library of saved tests: one folder per customer under "vnxdata", and the
// folders of the engine and vehicle spec files. Adding, copying, renaming and
// deleting customers, with the program's questions and refusals.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"
#include "core/store/spec_file.h"

namespace vnx::store {

// "Test", "Vehicle" or "Engine".
std::string kindWord(SpecFileKind kind);
// The word for test folders (a preference), "Customer" by default.
std::string customerWord(const shell::AppState& state);

// programFolder/vnxdata as it is spelled on disk.
std::filesystem::path libraryRoot(const shell::AppState& state);
// The folder of a customer (any case; the name is not checked here).
std::filesystem::path customerFolder(const shell::AppState& state, const std::string& customer);
// The folder of engine or vehicle spec files ("Engine"/"XEngine", "Vehicle"/"XVehicle").
std::filesystem::path specFileFolder(const shell::AppState& state, SpecFileKind kind,
                                     bool examples);

// The customer folders, sorted without regard to case. Links and hidden
// folders are not listed.
std::vector<std::string> listCustomers(const shell::AppState& state);

// The customer of the current test: the folder holding it when that is a
// customer folder, else "My-Tests".
std::string currentCustomer(const shell::AppState& state);

bool isExamplesFolder(const std::string& customer);
bool isMyTestsFolder(const std::string& customer);

// The commands of the customer frame. Each asks what it needs through prompts,
// reports the outcome and returns the new customer name (nullopt when nothing
// changed).
std::optional<std::string> addCustomer(shell::AppState& state, common::Prompts& prompts);
std::optional<std::string> copyCustomer(shell::AppState& state, common::Prompts& prompts,
                                        const std::string& customer);
std::optional<std::string> renameCustomer(shell::AppState& state, common::Prompts& prompts,
                                          const std::string& customer);
// Returns true when the folder is gone.
bool deleteCustomer(shell::AppState& state, common::Prompts& prompts, const std::string& customer);

// Makes the folder of a new customer named in the save screen's field: the name
// rule, "already exists", then the folder. Returns the name made.
std::optional<std::string> makeCustomerFolder(shell::AppState& state, common::Prompts& prompts,
                                              const std::string& typed);

}  // namespace vnx::store
