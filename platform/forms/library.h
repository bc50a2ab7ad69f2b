// The library file loader: reads a forms library (setup.vvd, its format described at
// the top of data/setup.vvd) and builds a menu tree by name, binding callbacks and data
// buffers by exact, case-sensitive name. A name that is not found leaves its callback
// or buffer unset; a buffer whose fields do not fill exactly its size is a load error.
#pragma once

#include <string>
#include <string_view>

#include "platform/forms/forms.h"

namespace merida::forms {

struct Library;

// What an open or a load gives, with why it failed ("" when it did not): for the
// developer, in English, never shown on the screen (texts.h).
struct OpenedLibrary {
    Library* library = nullptr;
    std::string error;
};
struct LoadedMenu {
    Menu* menu = nullptr;
    std::string error;
};

// Opens and parses a library file (host path); no library when it cannot be read.
// A file that cannot be parsed opens (its error says why), and every load from it fails.
OpenedLibrary openLibrary(const std::string& hostPath);
// Same from text in memory (tests); a parse error comes with each load.
Library* openLibraryText(std::string_view utf8);
void closeLibrary(Library* lib);

// Builds the menu tree named `name` with every sub-menu and form it reaches, all at
// once. functions must be sorted by name in byte order; data ends with a null name.
// No menu on failure, and the error says why.
LoadedMenu loadMenu(Library* lib, std::string_view name, const FunctionEntry* functions, const DataEntry* data);
// Frees a tree made by loadMenu with its forms.
void freeMenuTree(Menu* root);

// Exact lookup in a sorted function table (binary search, byte order); null if absent.
Callback findFunction(const FunctionEntry* table, std::string_view name);

}  // namespace merida::forms
