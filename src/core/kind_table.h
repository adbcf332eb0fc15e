#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vek {

// One row of the kind table: a node kind or operator name and the facts the
// interpreter needs about it. A row's index is its 16-bit code. The library
// layer keeps its statement rows by the same code
// (vek::library::libraryStatementOfCode).
struct KindEntry {
    std::string name;
    bool databaseFunction = false;
    bool treeAccessor = false;
    bool fileOperation = false;
};

// The kind or operator of one node as the interpreter sees it.
struct KindRef {
    std::uint16_t code = 0;
    const KindEntry* row = nullptr;
    const std::string* text = nullptr;

    bool isFileOperation() const;
    bool isDatabaseFunction() const;
    bool isTreeAccessor() const;
};

// The fixed table of the names of core/kind_list.h, built once on first use.
const std::vector<KindEntry>& kindTable();
// Index of the row whose name equals the given one; 0 when none does.
std::uint16_t kindCode(const std::string& name);

}  // namespace vek
